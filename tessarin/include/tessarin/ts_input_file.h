// One input file of a run. Only what the documents of a file need is here so
// far: the path, which names the file's document node.
#ifndef TESSARIN_TS_INPUT_FILE_H
#define TESSARIN_TS_INPUT_FILE_H

#include "hv_utils/hv_string.h"
#include "tessarin/ts_base.h"

namespace halvorn {

class TS_InputFile : public TS_Base {
public:
    explicit TS_InputFile(const HV_String& path) : _path(path) {}
    ~TS_InputFile() override = default;

    // The file's path, unchanged.
    const HV_String& Path() const { return _path; }

private:
    HV_String _path;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_INPUT_FILE_H
