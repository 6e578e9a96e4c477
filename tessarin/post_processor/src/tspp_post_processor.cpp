#include "post_processor/tspp_post_processor.h"

#include <limits>
#include <string>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/ts_exception.h"
#include "tessarin/ts_output_file.h"
#include "tessarin/ts_ufile.h"
#include "tessarin/ts_ufile_loader.h"

namespace halvorn {

std::vector<HV_String> TSPP_Settings::_ts_format_files;

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

std::uint64_t HashUnits(std::uint64_t hash, const TS_UString& text) {
    for (int32_t i = 0; i < text.length(); ++i) {
        hash ^= static_cast<std::uint64_t>(text.charAt(i));
        hash *= kFnvPrime;
    }
    return hash;
}

}  // namespace

std::uint64_t TSPP_UniqueConceptHash::operator()(const TSPP_UniqueConcept* concept) const {
    return HashUnits(HashUnits(kFnvOffset, *concept->_first), *concept->_second);
}

bool TSPP_UniqueConceptCompare::operator()(const TSPP_UniqueConcept* a, const TSPP_UniqueConcept* b) const {
    return *a->_first == *b->_first && *a->_second == *b->_second;
}

std::ostream& operator<<(std::ostream& out, const TSPP_UniqueConcept& concept) {
    return out << *concept._first << " ontology: " << *concept._second;
}

std::int64_t TSPP_Count(const TS_UString& field) {
    const std::string text = static_cast<std::string>(field);
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Kept within an int's range, as a count of one line always is.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value <= kLimit) value = value * 10 + (text[i] - '0');
    if (value > kLimit) value = kLimit + (negative ? 1 : 0);
    return negative ? -value : value;
}

// ---- one table ----

TSPP_TSFormatFile::~TSPP_TSFormatFile() {
    for (Line* line : _lines) {
        for (TS_UString* field : line->_fields) delete field;
        delete line;
    }
}

void TSPP_TSFormatFile::LoadLine(TS_UString& line, std::vector<TS_UString*>& fields) {
    TS_UString::Tokenize(line, fields, TS_UString("\t"), std::vector<TS_UString>(), true);
    if (!fields.empty()) fields.back()->trim();
}

void TSPP_TSFormatFile::LoadFile(const HV_String& path) {
    _path = path;
    HV_File file(path, HV_File::HV_READ, false);
    TS_UString text;
    TS_UFileLoader::Load(file, text, false);
    file.Close();
    // A line runs up to and including its line feed; only a last line may lack one.
    const int32_t length = text.length();
    int32_t start = 0;
    while (start < length) {
        int32_t end = text.indexOf(char16_t(u'\n'), start);
        const int32_t next = end < 0 ? length : end + 1;
        auto* line = new Line();
        _lines.push_back(line);
        TS_UString content(icu::UnicodeString(text, start, next - start));
        line->_text = TS_UString(icu::UnicodeString(text, start, (end < 0 ? length : end) - start));
        LoadLine(content, line->_fields);
        start = next;
    }
}

void TSPP_TSFormatFile::WriteFile(TSPP_UniqueConceptSet& concepts) {
    TS_UFile file(TS_OutputFile::TemporaryPath(_path), TS_UFile::TS_WRITE);
    try {
        const TS_UString tab("\t");
        for (const Line* line : _lines) {
            if (!Summed(*line)) {
                file.Write(line->_text, true);
                continue;
            }
            const TSPP_UniqueConcept probe(line->_fields[0], line->_fields[1]);
            const auto found = concepts.find(&probe);
            if (found == concepts.end()) {
                *HV_Logger::_stream << "ERROR!!  Can't find corpus frequencies for:" << probe << std::endl;
                file.Write(line->_text, true);
                continue;
            }
            TS_UString out;
            for (const TS_UString* field : line->_fields) {
                out += *field;
                out += tab;
            }
            out += TS_UString(std::to_string((*found)->_total));
            file.Write(out, true);
        }
        file.Rename(_path);
    } catch (...) {
        file.Delete();
        throw;
    }
}

// ---- the corpus ----

TSPP_TSFormatCorpus::TSPP_TSFormatCorpus() { _concepts.max_load_factor(1.0f); }

TSPP_TSFormatCorpus::~TSPP_TSFormatCorpus() {
    for (TSPP_TSFormatFile* file : _files) delete file;
    _files.clear();
    for (const TSPP_UniqueConcept* concept : _concepts) delete concept;
    _concepts.clear();
}

void TSPP_TSFormatCorpus::LoadFiles() {
    for (const HV_String& path : TSPP_Settings::_ts_format_files) {
        *HV_Logger::_stream << "Loading TSFormat File:" << path << std::endl;
        auto* file = new TSPP_TSFormatFile();
        _files.push_back(file);
        file->LoadFile(path);
    }
}

void TSPP_TSFormatCorpus::BuildCorpusSums() {
    for (const TSPP_TSFormatFile* file : _files) {
        for (const TSPP_TSFormatFile::Line* line : file->_lines) {
            if (!TSPP_TSFormatFile::Summed(*line)) continue;
            const TSPP_UniqueConcept probe(line->_fields[0], line->_fields[1]);
            auto found = _concepts.find(&probe);
            if (found == _concepts.end())
                found = _concepts.insert(new TSPP_UniqueConcept(line->_fields[0], line->_fields[1])).first;
            const_cast<TSPP_UniqueConcept*>(*found)->_total +=
                TSPP_Count(*line->_fields[TSPP_TSFormatFile::kCountField]);
        }
    }
}

void TSPP_TSFormatCorpus::GenerateCorpusSums() {
    *HV_Logger::_stream << "Generating Corpus Sums" << std::endl;
    LoadFiles();
    BuildCorpusSums();
    for (TSPP_TSFormatFile* file : _files) file->WriteFile(_concepts);
}

void TSPP_Engine::Run() {
    TSPP_TSFormatCorpus corpus;
    corpus.GenerateCorpusSums();
}

void TS_PostProcessor::Run() {
    *HV_Logger::_stream << " ------------- Running Post Processor -------------- " << std::endl;
    TSPP_Engine engine;
    engine.Run();
}

}  // namespace halvorn
