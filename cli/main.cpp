// The velk program: runs one analysis script from the command line. The
// batch driver does the work; this entry point wires it to the console
// progress listener, a file stream manager and the report factory, and
// returns the driver's exit status.

#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>

#include "kelvra/io/output_file.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/progress.h"
#include "kelvra/random_init.h"
#include "kelvra/streams/stream_manager.h"
#include "velk/driver/velk_driver.h"
#include "velk/reports/framework/report_factory.h"

namespace {

// Seeds the process-wide generator from the clock once, before main.
CRandomInit randinit;

// The folder of this program's own file as the system resolves it (links
// followed), so that a program started through PATH or a link finds what
// lies beside it; the command line's path only when that cannot be read.
std::string executableFolder(CVelkDriver& driver, int argc, char** argv)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
    if (!error && self.has_parent_path()) return self.parent_path().string() + "/";
    return driver.parseExecutablePath(argc, argv);
}

}  // namespace

int main(int argc, char** argv)
{
    // A write past a file-size limit (ulimit -f) then fails with "File too
    // large" and takes the road of a full disk: the output is named and the
    // run ends with 8, instead of the signal ending velk without a word and
    // leaving a temporary file behind. The library leaves the signal alone:
    // a Java host owns its signals.
    std::signal(SIGXFSZ, SIG_IGN);
    // Ctrl-C, a kill or a closed terminal ends velk as before, but first
    // removes the temporary files the run holds, so that a stopped run
    // leaves the earlier files and nothing beside them.
    kvr::io::removeTemporaryFilesOnStop();
    kvr::OutOfMemoryHandler outOfMemoryHandler;
    CVelkDriver driver;
    velk::CProgress progress(&std::cout);
    velk::StreamManager streamManager;
    // A report's files replace an earlier run's only once complete: a run
    // that stops early leaves them as they were.
    streamManager.setWriteThroughTemporaryFiles(true);
    streamManager.setDecimalPrecision(4);
    streamManager.setDecimalFormat(kvr::stream::FIXED);
    velk::ReportFactory reportFactory;
    reportFactory.reportAssetFolder = executableFolder(driver, argc, argv) + "report-assets";

    driver.outputsAreFiles = true;
    driver.progressMonitor = &progress;
    driver.streamManager = &streamManager;
    driver.reportFactory = &reportFactory;

    return driver.run(argc, argv);
}
