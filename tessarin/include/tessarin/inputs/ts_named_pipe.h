// Inputs that are named pipes (mkfifo, a shell's <(...)): a pipe can be read
// only once and has no size, while the readers look at a file more than once
// (its charset, its layout, then its records). So a pipe is read once, to
// its end, into a temporary file, and the readers read those bytes as the
// pipe's; every message still names the pipe by the path the user gave.
#ifndef TESSARIN_TS_NAMED_PIPE_H
#define TESSARIN_TS_NAMED_PIPE_H

#include "hv_utils/hv_string.h"

namespace halvorn {

class TS_NamedPipe {
public:
    TS_NamedPipe() = delete;

    // Whether `path` is a named pipe: looked at with stat, never opened.
    static bool Is(const HV_String& path);
    // Reads the named pipe at `path` to its end (waiting for its writer, as
    // any reader of a pipe does) into a temporary file in Folder(), removed
    // from the folder at once and held open for the run, so that nothing is
    // left behind however the run ends. Once for the run: a later call for
    // the same path, from any thread, finds the copy (or the same failure).
    // Throws TS_InputRefusal naming the pipe when it cannot be opened or
    // read, or its bytes cannot be written (a full disk, a file-size limit).
    static void ReadOnce(const HV_String& path);
    // The path a reader opens for the input at `path`: the copy of its
    // bytes once ReadOnce has read it, else `path` itself.
    static HV_String BytesPath(const HV_String& path);
    // Where the copies are made: $TMPDIR when set, else /tmp.
    static HV_String Folder();
};

}  // namespace halvorn

#endif  // TESSARIN_TS_NAMED_PIPE_H
