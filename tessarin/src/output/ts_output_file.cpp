#include "tessarin/output/ts_output_file.h"

#include <unistd.h>

#include <set>

#include "hv_utils/hv_file.h"
#include "post_processor/tspp_post_processor.h"

namespace halvorn {

namespace {

TS_UFile::TS_Mode_e OpenMode(bool replace) { return replace ? TS_UFile::TS_WRITE : TS_UFile::TS_APPEND; }

struct TemporaryFiles {
    std::mutex mutex;
    // Several holders may write one path in turn; each registers it once.
    std::multiset<HV_String> paths;
};

// Never destroyed: a signal may come while the process runs its exit.
TemporaryFiles& Registry() {
    static TemporaryFiles* registry = new TemporaryFiles();
    return *registry;
}

}  // namespace

TS_TemporaryFile::TS_TemporaryFile(const HV_String& path) : _path(path), _making(Registry().mutex) {
    TemporaryFiles& registry = Registry();
    // What is there now, when no holder of this process writes it, was left
    // by a run that was killed: it is replaced, whatever it is.
    if (registry.paths.count(_path) == 0) ::unlink(_path.c_str());
    registry.paths.insert(_path);
}

TS_TemporaryFile::~TS_TemporaryFile() {
    if (!_making.owns_lock()) _making.lock();
    TemporaryFiles& registry = Registry();
    const auto found = registry.paths.find(_path);
    if (found != registry.paths.end()) registry.paths.erase(found);
}

void TS_TemporaryFile::Created() {
    if (_making.owns_lock()) _making.unlock();
}

void TS_TemporaryFile::RemoveAll() {
    TemporaryFiles& registry = Registry();
    registry.mutex.lock();
    for (const HV_String& path : registry.paths) ::unlink(path.c_str());
}

HV_String TS_OutputFile::TemporaryPath(const HV_String& path) { return path + ".tmp"; }

TS_OutputFile::TS_OutputFile(const HV_String& path, const TS_OutputConceptTypes::TS_ConceptType_e& conceptType,
                             bool replace)
    : _temporary(replace ? std::make_unique<TS_TemporaryFile>(TemporaryPath(path)) : nullptr),
      _file(replace ? TemporaryPath(path) : path, OpenMode(replace)),
      _concept_type(conceptType),
      _path(path),
      _replace(replace),
      _header_due(replace),
      _first_row_due(replace) {
    if (_temporary) _temporary->Created();
}

TS_OutputFile::~TS_OutputFile() {
    if (_replace && !_committed) _file.Delete();
}

TS_DynetFile::~TS_DynetFile() = default;

HV_String TS_OutputFile::FileName() const {
    if (_path.empty()) return HV_String();
    return HV_FileUtils::ParseFileName(_path);
}

TSPP_TableSums& TS_OutputFile::CorpusSums() {
    if (!_corpus_sums) _corpus_sums = std::make_unique<TSPP_TableSums>();
    return *_corpus_sums;
}

void TS_OutputFile::Finish() {
    if (!_committed) _file.Close();
}

void TS_OutputFile::Commit() {
    if (_committed) return;
    // An appending holder's rows are in place once its file is closed; a
    // failed last write fails the commit either way.
    if (_replace)
        _file.Rename(_path);
    else
        _file.Close();
    _committed = true;
    // The sums of a replaced table stand for the whole file; an appended
    // one's rows follow rows no sums stand for.
    if (_corpus_sums) {
        if (_replace)
            TSPP_WrittenSums::Publish(_path, *_corpus_sums);
        else
            TSPP_WrittenSums::Spoil();
    }
}

void TS_OutputFile::Withdraw() {
    if (_committed && _replace) ::unlink(_path.c_str());
}

}  // namespace halvorn
