// The velk program: runs one analysis script from the command line. The
// batch driver does the work; this entry point wires it to the console
// progress listener, a file stream manager and the report factory, and
// returns the driver's exit status.

#include <iostream>

#include "kelvra/kvr_exception.h"
#include "kelvra/progress.h"
#include "kelvra/random_init.h"
#include "kelvra/streams/stream_manager.h"
#include "velk/driver/velk_driver.h"
#include "velk/reports/report_factory.h"

namespace {

// Seeds the process-wide generator from the clock once, before main.
CRandomInit randinit;

}  // namespace

int main(int argc, char** argv)
{
    kvr::OutOfMemoryHandler outOfMemoryHandler;
    CVelkDriver driver;
    velk::CProgress progress(&std::cout);
    velk::StreamManager streamManager;
    streamManager.setDecimalPrecision(4);
    streamManager.setDecimalFormat(kvr::stream::FIXED);
    velk::ReportFactory reportFactory;

    driver.progressMonitor = &progress;
    driver.streamManager = &streamManager;
    driver.reportFactory = &reportFactory;

    return driver.run(argc, argv);
}
