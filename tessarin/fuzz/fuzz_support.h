// Shared set-up of the text program's fuzz targets: the log and standard
// output go to a sink emptied for every input (the readers log a lot), and
// each input is handed to the reader as a file, since the readers take paths.
#ifndef TESSARIN_FUZZ_FUZZ_SUPPORT_H
#define TESSARIN_FUZZ_FUZZ_SUPPORT_H

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <set>

#include "hv_utils/hv_exception.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/inputs/ts_if_profile.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/inputs/ts_origin.h"

namespace halvorn {
namespace fuzz {

// Runs one load; a refusal (the reader's own error) is an ordinary answer.
template <typename Load>
void Try(Load load) {
    try {
        load();
    } catch (const HV_Exception&) {
    }
}

inline std::ostringstream& Sink() {
    static std::ostringstream sink;
    static const bool ready = [] {
        HV_Logger::_stream = &sink;
        std::cout.rdbuf(sink.rdbuf());
        return true;
    }();
    (void)ready;
    return sink;
}

// The input written to a file of this process named with `suffix` (readers
// choose by extension); answers its path.
inline std::string WriteInput(const std::uint8_t* data, std::size_t size, const std::string& suffix) {
    Sink().str(std::string());
    // A file in memory where the machine has one: rewriting a disk file for
    // every input spent a fifth of a run in the file system.
    static const std::string dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const std::string path = dir + "/ts_fuzz_" + std::to_string(::getpid()) + suffix;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// Reads every text of the file as a run does (the type from the extension);
// the program's own exceptions end the read.
inline void ReadInputFile(const std::string& path) {
    try {
        TS_InputFile file(TS_IFProfile(), path, "input", {});
        while (TS_InputText* text = file.NextIndex()) {
            // Origins and documents belong to the engine in a run.
            std::set<TS_Origin*> origins;
            std::set<TS_Document*> documents;
            for (TS_InputString* s : text->_strings) {
                origins.insert(s->_origin);
                documents.insert(s->_document);
                s->_origin = nullptr;
                s->_document = nullptr;
            }
            for (TS_Origin* o : origins) delete o;
            for (TS_Document* d : documents) delete d;
        }
    } catch (const HV_Exception&) {
    }
}

}  // namespace fuzz
}  // namespace halvorn

#endif
