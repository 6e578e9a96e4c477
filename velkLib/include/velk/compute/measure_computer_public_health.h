#pragma once
// MeasureComputerPublicHealth: the last computer a measure cache asks. It
// serves "densityPublicHealth", the pooled density of a public-health
// organisation's four standard networks ("Information Exchange",
// "Knowledge", "Resources Available", "Task Assigned"), by asking a main
// computer of its own for "density" over those graphs.

#include "velk/compute/measure_computer_base.h"
#include "velk/compute/measure_computer_main.h"
#include "velk/measures/measure.h"

class CMeasureScript;

class MeasureComputerPublicHealth : public MeasureComputer {
public:
    // Serves the measures of the catalogue's report entry "publicHealth";
    // throws "Unrecognized report id = publicHealth" when there is none. The
    // catalogue must outlive the computer.
    explicit MeasureComputerPublicHealth(const CMeasureScript& catalogue);
    MeasureComputerPublicHealth(const MeasureComputerPublicHealth&) = default;
    MeasureComputerPublicHealth& operator=(const MeasureComputerPublicHealth&) = default;
    ~MeasureComputerPublicHealth() override = default;

    // 1 for exactly "densityPublicHealth", else 2; creates nothing.
    int createDerivedData(INetCache& cache, const MeasureKey& key) override;
    int computeMeasure(const INetCache& cache, const MeasureKey& key, Result& result) const override;

    // The four graphs the density is taken over, by identifier alone.
    const velk::Measure::Input& getDensityInput() const { return densityInput; }

private:
    velk::Measure::Input densityInput;
    // Has no loggers: the inner "density" computation is not reported.
    MeasureComputerMain computerMain;
};
