// The text program: reads the command line or a settings file, loads the
// support files, maps every input file through the engine pool, prints the
// settings and the run statistics, and exits with the run's status.
#include <openssl/provider.h>
#include <pthread.h>

#include <csignal>
#include <cstdint>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "encryptor/ts_encryptor.h"
#include "hv_utils/hv_exception.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/run/tessarin.h"
#include "tessarin/run/ts_args.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/output/ts_output_file.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/settings/ts_settings_builder.h"
#include "tessarin/settings/ts_settings_constants.h"

namespace {

std::int64_t WallSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

// The signals that end a run from outside (a user's interrupt, a time limit,
// a closed terminal).
sigset_t EndingSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    return signals;
}

// Every thread of the run starts with the ending signals blocked; one thread
// of their own waits for them, so removing the temporary files is ordinary
// code rather than a signal handler. It then ends the process by the same
// signal, with the status the signal gives by default.
void RemoveTemporaryFilesOnEndingSignals() {
    const sigset_t signals = EndingSignals();
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
    try {
        std::thread([signals] {
            int signal = 0;
            if (sigwait(&signals, &signal) != 0) return;  // only for a set it cannot wait on
            halvorn::TS_TemporaryFile::RemoveAll();
            std::signal(signal, SIG_DFL);
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, signal);
            pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
            std::raise(signal);
        }).detach();
    } catch (const std::exception&) {
        // Without the waiting thread the signals keep their default effect.
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    }
}

// The PDF library takes the ciphers of PDF encryption from OpenSSL, which
// keeps RC4 (of RC4 files, and of the password check of AES-128 files) in
// its legacy provider. Loading one provider by name stops the default one
// from loading by itself, so both are loaded, for the whole run.
class CipherProviders {
public:
    explicit CipherProviders(std::ostream& log) {
        for (const char* name : {"legacy", "default"}) {
            OSSL_PROVIDER* provider = OSSL_PROVIDER_load(nullptr, name);
            if (provider != nullptr)
                _loaded.push_back(provider);
            else
                log << "OpenSSL's " << name << " provider could not be loaded; encrypted PDF files may not open"
                    << std::endl;
        }
    }
    ~CipherProviders() {
        for (OSSL_PROVIDER* provider : _loaded) OSSL_PROVIDER_unload(provider);
    }
    CipherProviders(const CipherProviders&) = delete;
    CipherProviders& operator=(const CipherProviders&) = delete;

private:
    std::vector<OSSL_PROVIDER*> _loaded;
};

// A fatal error's one line on standard error (the log has the error in
// full): the line meant for the user, or the error's own words.
void TellFatal(const std::string& line) {
    std::lock_guard<HV_Mutex> guard(HV_Logger::_mtx);
    if (HV_Logger::_error_stream != nullptr) *HV_Logger::_error_stream << line << std::endl;
}

// The error's words for standard error: its formatted text (never the
// template), without the program's prefix, trimmed.
std::string InWords(const std::string& description) {
    static const std::string kPrefix = "<TESSARIN ERROR>:";
    std::string text = description.compare(0, kPrefix.size(), kPrefix) == 0 ? description.substr(kPrefix.size())
                                                                             : description;
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    text = first == std::string::npos ? "the run failed" : text.substr(first, last - first + 1);
    return "<TESSARIN ERROR>: " + text;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace halvorn;
    HV_LogLine log;
    const std::int64_t start = WallSeconds();
    // Under a limit on the size of a file (ulimit -f), a write past it fails
    // with EFBIG, as one on a full disk does, instead of ending the run by
    // SIGXFSZ with its temporary files left and its tables half written.
    std::signal(SIGXFSZ, SIG_IGN);
    RemoveTemporaryFilesOnEndingSignals();
    const CipherProviders providers(log);
    if (argc == 1) {
        PrintHelp();
        return -1;
    }
    std::uint32_t failed = 0;
    int status = 1;
    bool completed = false;
    {
        std::unique_ptr<TS_Args> args;
        std::unique_ptr<Tessarin> driver;
        try {
            // The one read of the key settings, before any file is decrypted.
            TS_Encryptor::ReadKeySettings();
            args.reset(new TS_Args());
            ParseArgs(argc, argv, *args);
            HV_String path(args->_settings_path);
            driver.reset(new Tessarin());
            if (!path.empty()) {
                TS_Settings::Load(path);
                TS_Settings::Initialize();
            } else {
                xercesc::DOMDocument* document = nullptr;
                TS_SettingsBuilder::BuildDefaultSettings(*args, g_default_sf_path, &document);
                TS_Settings::Load(document);
                TS_Settings::Initialize();
            }
            driver->Map();
            TS_Settings::PrintSettings();
            driver->_stats.PrintStats(driver->NFiles());
            failed = driver->NFailedFiles();
            driver.reset();
            args.reset();
            completed = true;
        } catch (const TS_InputRefusal& e) {
            log << "Internal error:" << e;
            TellFatal(e.UserLine());
            status = -1;
        } catch (const TS_Exception& e) {
            log << "Internal error:" << e;
            TellFatal(InWords(e.FormattedDescription()));
            status = -1;
        } catch (const HV_FileFailure& e) {
            log << "Internal error:" << e;
            TellFatal(InWords(e.UserLine()));
            status = -1;
        } catch (const HV_Exception& e) {
            log << "Internal error:" << e;
            TellFatal(InWords(e.FormattedDescription()));
            status = -1;
        } catch (const HV_FatalError& e) {
            // Its messages are already out.
            TellFatal(InWords(""));
            status = e.ExitStatus();
        } catch (const int code) {
            status = code;
        } catch (const std::exception& e) {
            log << "Internal error:" << e.what() << std::endl;
            TellFatal(InWords(e.what()));
            status = -1;
        } catch (...) {
            log << "Internal error:" << "unknown exception" << std::endl;
            TellFatal(InWords(""));
            status = -1;
        }
        // On a failure the driver's destructor stops and joins the engines.
        try {
            driver.reset();
        } catch (...) {
            status = -1;
        }
    }
    TS_Settings::FreeMem();
    TS_SettingsBuilder::Release();
    if (!completed) return status;
    if (failed > 0)
        log << "Exited with errors in " << failed << " input file(s)" << std::endl;
    else
        log << "Exited normally" << std::endl;
    log << "Runtime  " << (WallSeconds() - start) << " seconds" << std::endl;
    return failed > 0 ? -1 : 1;
}
