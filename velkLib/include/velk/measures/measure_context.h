#pragma once
// Expected mean and standard deviation of four node-level centralities for a
// network of a given size and density: reference functions of the size at
// seven densities, interpolated linearly between the densities (and
// extrapolated beyond them). The single instance is built on first use and
// read-only afterwards, so any number of threads may query it.

#include <string>
#include <vector>

#include "kelvra/statistics/interpolation.h"

namespace velk {

// A function of one variable with up to three coefficients. Cells delete
// their functions through this type, hence the virtual destructor.
class Function {
public:
    virtual ~Function() = default;
    virtual float operator()(float x) const = 0;

    float a = 0;
    float b = 0;
    float c = 0;

protected:
    Function() = default;
    Function(float a_, float b_, float c_) : a(a_), b(b_), c(c_) {}
};

class LinearFunction : public Function {  // a + b x
public:
    LinearFunction(float a, float b) : Function(a, b, 0) {}
    float operator()(float x) const override;
};

class LogFunction : public Function {  // a + b ln x
public:
    LogFunction(float a, float b) : Function(a, b, 0) {}
    float operator()(float x) const override;
};

class InverseFunction : public Function {  // a + b / x
public:
    InverseFunction(float a, float b) : Function(a, b, 0) {}
    float operator()(float x) const override;
};

class InverseLinearFunction : public Function {  // a + b / x + c x
public:
    InverseLinearFunction(float a, float b, float c) : Function(a, b, c) {}
    float operator()(float x) const override;
};

class QuadraticFunction : public Function {  // a + b x + c x^2
public:
    QuadraticFunction(float a, float b, float c) : Function(a, b, c) {}
    float operator()(float x) const override;
};

class LinearPlusLogFunction : public Function {  // a + b x + c ln x
public:
    LinearPlusLogFunction(float a, float b, float c) : Function(a, b, c) {}
    float operator()(float x) const override;
};

// Piecewise-linear through (xs[k], ys[k]), xs ascending.
class InterpolationFunction : public Function {
public:
    InterpolationFunction(const std::vector<float>& xs, const std::vector<float>& ys);
    float operator()(float x) const override;

private:
    std::vector<float> xs;
    std::vector<float> ys;
    CInterpolationT<float> interpolation;
};

// One reference density with its two functions of the network size (owned).
struct ContextCell {
    float density = 0;
    Function* meanFunction = nullptr;
    Function* stddevFunction = nullptr;
    void clear();
};

class MeasureContext {
public:
    explicit MeasureContext(const std::string& id);
    virtual ~MeasureContext();
    MeasureContext(const MeasureContext&) = delete;
    MeasureContext& operator=(const MeasureContext&) = delete;

    virtual void addCell(const ContextCell& cell);
    virtual float getExpectedMean(int size, float density) const;
    virtual float getExpectedStddev(int size, float density) const;
    void clearCells();

    std::string id;
    std::vector<ContextCell> cells;
    CInterpolationT<float> interpolation;

private:
    float expected(int size, float density, Function* ContextCell::*function) const;
};

// Closed formulas: mean = density, stddev = sqrt((1 - density) density / size).
class TotalDegreeCentrality : public MeasureContext {
public:
    TotalDegreeCentrality();
    float getExpectedMean(int size, float density) const override;
    float getExpectedStddev(int size, float density) const override;
};

class EigenvectorCentrality : public MeasureContext {
public:
    EigenvectorCentrality();
};

class BetweennessCentrality : public MeasureContext {
public:
    BetweennessCentrality();
};

class ClosenessCentrality : public MeasureContext {
public:
    ClosenessCentrality();

    // Standard deviation at density 0.05.
    class StddevFunction05 : public Function {
    public:
        StddevFunction05();
        float operator()(float x) const override;

    private:
        LinearFunction small;
        InverseFunction large;
    };
    // Standard deviation at density 0.1.
    class StddevFunction10 : public Function {
    public:
        StddevFunction10();
        float operator()(float x) const override;

    private:
        InterpolationFunction small;
        InverseFunction large;
    };
};

// The random-network context of one measure on one graph.
struct MeasureContextInfo {
    bool hasContext = false;
    int size = 0;  // the graph's rows
    float density = 0;
    float expectedMean = 0;
    float expectedStddev = 0;
};

class MeasureContextSingleton {
public:
    using Contexts = std::vector<MeasureContext*>;

    static MeasureContextSingleton* getInstance();
    // The context whose identifier equals `id` (case-sensitive), or
    // contexts.end().
    Contexts::const_iterator find(const std::string& id) const;

    Contexts contexts;

private:
    MeasureContextSingleton();
    ~MeasureContextSingleton();
    MeasureContextSingleton(const MeasureContextSingleton&) = delete;
    MeasureContextSingleton& operator=(const MeasureContextSingleton&) = delete;
};

}  // namespace velk
