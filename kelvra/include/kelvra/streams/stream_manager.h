#pragma once
// The stream manager: reports ask it for output streams by file type and name,
// write to them and hand them back. It owns every stream it creates, applies
// the run's decimal setting to new streams, gives HTML streams the
// environment's locale, and detects failed writes when a stream is closed,
// naming the system's reason ("Could not write the file: o/x.csv (No space
// left on device)"). With writeThroughTemporaryFiles, the file manager writes
// a file through a temporary file beside it (beside the final target of a
// symbolic link), renamed over it when the stream is closed without a failed
// write, so that an earlier file stays as it was until then (and for good
// when the stream is abandoned); a log, which must be readable while the run
// goes on, is created in place.

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/file_types.h"

namespace velk {

class IStreamManager {
public:
    struct StreamId {
        StreamId(kvr::EFileType type, const std::string& name) : type(type), name(name) {}
        kvr::EFileType type;
        std::string name;  // for file streams the path of the file

        // By type, then by name byte for byte (a prefix first).
        bool operator<(const StreamId& other) const;
        bool operator==(const StreamId& other) const { return type == other.type && name == other.name; }
    };
    using StreamEntry = std::pair<StreamId, std::ostream*>;

    // Closes and deletes every stream; throws "Could not write the file: "
    // with the names of the streams whose writes failed.
    virtual void clear() = 0;
    virtual bool isStream(const StreamId& id) const = 0;
    // Throws "Stream already exists: ", or "Could not open the file: " (the
    // failed stream is not kept).
    virtual std::ostream* createStream(const StreamId& id) = 0;
    // Throws "Stream does not exist: ".
    virtual std::ostream* getStream(const StreamId& id) = 0;
    // Closes and deletes the stream; throws "Stream does not exist: ", or
    // "Could not write the file: " when a write to it failed (the stream is
    // removed all the same).
    virtual void removeStream(const StreamId& id) = 0;
    // As createStream, for a stream written where it stands from the start.
    virtual std::ostream* createStreamInPlace(const StreamId& id) { return createStream(id); }
    // Deletes the stream without completing its file: an earlier file of its
    // name stays as it was where the manager writes through temporary files.
    // Throws "Stream does not exist: ".
    virtual void abandonStream(const StreamId& id) { removeStream(id); }
    // Writes the stream's file out and closes it, the stream staying
    // registered: removeStream then puts the file in place (and throws when a
    // write failed), abandonStream drops it. Nothing more may be written to
    // it. Throws "Stream does not exist: ".
    virtual void finishStream(const StreamId& id) { getStream(id)->flush(); }
    // Writes out what the stream holds; when a write to it has failed, the
    // failure is recorded (once) and the answer is false. Throws "Stream does
    // not exist: ".
    virtual bool flushStream(const StreamId& id);
    // Replaces `out` by every stream in id order; the manager keeps ownership.
    virtual void getStreamVector(std::vector<StreamEntry>& out) const = 0;
    virtual void setDecimalPrecision(int precision) = 0;
    virtual int getDecimalPrecision() const = 0;
    virtual void setDecimalFormat(kvr::stream::EDecimalFormat format) = 0;
    virtual kvr::stream::EDecimalFormat getDecimalFormat() const = 0;
    virtual void formatStream(kvr::EFileType type, std::ostream& stream) = 0;
    virtual ~IStreamManager() = default;

    // Failures found where no exception may leave (destructors) are printed
    // and remembered here; a run checks them before it reports success.
    virtual void recordWriteFailure(const std::string& message) = 0;
    virtual const std::vector<std::string>& getWriteFailures() const = 0;
    bool hasWriteFailures() const { return !getWriteFailures().empty(); }
};

// The file-based manager; `allocateStream` is the one point subclasses change.
class StreamManager : public IStreamManager {
public:
    StreamManager() = default;
    StreamManager(const StreamManager&) = delete;
    StreamManager& operator=(const StreamManager&) = delete;

    void clear() override;
    bool isStream(const StreamId& id) const override;
    std::ostream* createStream(const StreamId& id) override;
    std::ostream* getStream(const StreamId& id) override;
    void removeStream(const StreamId& id) override;
    std::ostream* createStreamInPlace(const StreamId& id) override;
    void abandonStream(const StreamId& id) override;
    void finishStream(const StreamId& id) override;
    bool flushStream(const StreamId& id) override;
    void getStreamVector(std::vector<StreamEntry>& out) const override;
    void setDecimalPrecision(int precision) override { decimalPrecision = precision; }
    int getDecimalPrecision() const override { return decimalPrecision; }
    void setDecimalFormat(kvr::stream::EDecimalFormat format) override { decimalFormat = format; }
    kvr::stream::EDecimalFormat getDecimalFormat() const override { return decimalFormat; }
    // The decimal setting; HTML streams also get the environment's locale (the
    // classic one when the environment names none that can be made).
    void formatStream(kvr::EFileType type, std::ostream& stream) override;
    // Never throws: a failure is printed and remembered.
    ~StreamManager() override;

    void recordWriteFailure(const std::string& message) override;
    const std::vector<std::string>& getWriteFailures() const override { return writeFailures; }

    // Off by default: every file is written where it stands.
    void setWriteThroughTemporaryFiles(bool on) { temporaryFiles = on; }

protected:
    // A new output file stream for the id's name, not yet checked; with
    // writeThroughTemporaryFiles on a temporary file beside it, renamed over
    // it at a successful close (a device or pipe, and a stream created in
    // place, are written directly). An existing file written directly is
    // truncated. Subclasses may return any output stream.
    virtual std::ostream* allocateStream(const StreamId& id);

private:
    // Flushes, closes a file stream and deletes it, a temporary file renamed
    // into place when nothing failed and `complete` holds (removed
    // otherwise). Empty when nothing failed, else the name with the system's
    // reason ("o/x.csv (File too large)"); `reported` tells a failure that
    // flushStream recorded already.
    static std::string closeAndDelete(const StreamId& id, std::ostream* stream, bool complete, bool& reported);
    std::ostream* create(const StreamId& id, bool inPlace);

    bool temporaryFiles = false;
    bool allocatingInPlace = false;

    std::map<StreamId, std::ostream*> streams;
    int decimalPrecision = 4;
    kvr::stream::EDecimalFormat decimalFormat = kvr::stream::FIXED;
    std::vector<std::string> writeFailures;
};

// Ties one managed stream to a scope: created in the constructor, removed in
// the destructor (a failure there is printed and recorded by the manager).
class AutoStream {
public:
    AutoStream(IStreamManager& manager, kvr::EFileType type, const std::string& name);
    virtual ~AutoStream();
    AutoStream(const AutoStream&) = delete;
    AutoStream& operator=(const AutoStream&) = delete;

    IStreamManager& manager;
    IStreamManager::StreamId id;
    std::ostream* stream;
};

}  // namespace velk
