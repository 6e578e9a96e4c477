// The base of the readers of the program's own files: the file to read,
// opened for reading in text mode when the reader is built on a path.
#ifndef TESSARIN_TS_FILE_PARSER_H
#define TESSARIN_TS_FILE_PARSER_H

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"

namespace halvorn {

class TS_FileParser : public TS_Base {
public:
    // Opens nothing; the path stays empty.
    TS_FileParser() = default;
    // A file that cannot be opened throws the HV_File open error here.
    explicit TS_FileParser(const HV_String& path) : _file(path, HV_File::HV_READ, false) {}
    TS_FileParser(const TS_FileParser&) = delete;
    TS_FileParser& operator=(const TS_FileParser&) = delete;
    ~TS_FileParser() override = default;

    virtual void Parse() = 0;

    const HV_String& Path() const { return _file.Path(); }

protected:
    HV_File _file;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_FILE_PARSER_H
