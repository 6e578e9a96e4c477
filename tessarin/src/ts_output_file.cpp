#include "tessarin/ts_output_file.h"

#include "hv_utils/hv_file.h"

namespace halvorn {

namespace {

TS_UFile::TS_Mode_e OpenMode(bool replace) { return replace ? TS_UFile::TS_WRITE : TS_UFile::TS_APPEND; }

}  // namespace

HV_String TS_OutputFile::TemporaryPath(const HV_String& path) { return path + ".tmp"; }

TS_OutputFile::TS_OutputFile(const HV_String& path, const TS_OutputConceptTypes::TS_ConceptType_e& conceptType,
                             bool replace)
    : _file(replace ? TemporaryPath(path) : path, OpenMode(replace)),
      _concept_type(conceptType),
      _path(path),
      _replace(replace) {}

TS_OutputFile::~TS_OutputFile() {
    if (_replace && !_committed) _file.Delete();
}

TS_DynetFile::~TS_DynetFile() = default;

HV_String TS_OutputFile::FileName() const {
    if (_path.empty()) return HV_String();
    return HV_FileUtils::ParseFileName(_path);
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
}

}  // namespace halvorn
