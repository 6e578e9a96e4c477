#include "kelvra/streams/stream_manager.h"

#include <fstream>
#include <iostream>
#include <locale>
#include <memory>
#include <stdexcept>

#include "kelvra/io/open_failure.h"
#include "kelvra/io/output_file.h"
#include "kelvra/kvr_exception.h"

namespace velk {

namespace {

const char* const WRITE_FAILED = "Could not write the file: ";

// Prints a failure that cannot be thrown and hands it to the manager.
void reportUnthrowable(IStreamManager* manager, const std::string& message) noexcept
{
    try {
        std::cerr << message << std::endl;
        if (manager != nullptr) manager->recordWriteFailure(message);
    } catch (...) {
        // Nothing more can be done from a destructor.
    }
}

}  // namespace

bool IStreamManager::StreamId::operator<(const StreamId& other) const
{
    if (type != other.type) return static_cast<int>(type) < static_cast<int>(other.type);
    return name.compare(other.name) < 0;
}

namespace {

// A file of the manager: written through a temporary file or in place, with
// the system's reason for a failed write; `reported` once flushStream has
// recorded its failure, so that the failure is not told again at its close.
class ManagedFile : public kvr::io::OutputFileStream {
public:
    using kvr::io::OutputFileStream::OutputFileStream;
    bool reported = false;
};

}  // namespace

bool IStreamManager::flushStream(const StreamId& id)
{
    std::ostream* stream = getStream(id);
    stream->flush();
    if (!stream->fail()) return true;
    recordWriteFailure(WRITE_FAILED + id.name);
    return false;
}

std::string StreamManager::closeAndDelete(const StreamId& id, std::ostream* stream, bool complete, bool& reported)
{
    reported = false;
    std::unique_ptr<std::ostream> owned(stream);
    if (!owned) return std::string();
    if (auto* file = dynamic_cast<ManagedFile*>(owned.get())) {
        reported = file->reported;
        file->flush();
        const bool streamOk = !file->fail();
        if (!complete || !streamOk) {
            const int error = file->file().error();
            file->file().abandon();
            return complete ? kvr::io::nameWithReason(id.name, error) : std::string();
        }
        return file->file().commit() ? std::string() : kvr::io::nameWithReason(id.name, file->file().error());
    }
    owned->flush();
    bool ok = !owned->fail();
    // Closing a file writes what is still buffered; that write can fail too.
    if (auto* file = dynamic_cast<std::filebuf*>(owned->rdbuf()))
        if (file->is_open() && file->close() == nullptr) ok = false;
    return ok ? std::string() : id.name;
}

void StreamManager::clear()
{
    std::string failed;
    std::map<StreamId, std::ostream*> closing;
    closing.swap(streams);
    for (auto& entry : closing) {
        bool reported = false;
        const std::string failure = closeAndDelete(entry.first, entry.second, true, reported);
        // A failure flushStream recorded was told already.
        if (!failure.empty() && !reported) failed += (failed.empty() ? "" : ", ") + failure;
    }
    if (!failed.empty()) throw kvr_exception(WRITE_FAILED + failed);
}

bool StreamManager::isStream(const StreamId& id) const
{
    return streams.find(id) != streams.end();
}

std::ostream* StreamManager::createStream(const StreamId& id)
{
    return create(id, false);
}

std::ostream* StreamManager::createStreamInPlace(const StreamId& id)
{
    return create(id, true);
}

void StreamManager::abandonStream(const StreamId& id)
{
    const auto it = streams.find(id);
    if (it == streams.end()) throw kvr_exception("Stream does not exist: " + id.name);
    std::ostream* stream = it->second;
    streams.erase(it);
    bool reported = false;
    closeAndDelete(id, stream, false, reported);
}

void StreamManager::finishStream(const StreamId& id)
{
    std::ostream* stream = getStream(id);
    stream->flush();
    // The file is written out and its descriptor and buffer let go; its
    // failure, if any, is told when it is completed.
    if (auto* file = dynamic_cast<ManagedFile*>(stream)) file->file().close();
}

bool StreamManager::flushStream(const StreamId& id)
{
    std::ostream* stream = getStream(id);
    stream->flush();
    if (!stream->fail()) return true;
    auto* file = dynamic_cast<ManagedFile*>(stream);
    if (file == nullptr) return IStreamManager::flushStream(id);
    if (!file->reported) recordWriteFailure(kvr::io::writeFailureText(id.name, file->file().error()));
    file->reported = true;
    return false;
}

std::ostream* StreamManager::create(const StreamId& id, bool inPlace)
{
    if (isStream(id)) throw kvr_exception("Stream already exists: " + id.name);
    allocatingInPlace = inPlace;
    std::unique_ptr<std::ostream> stream;
    try {
        stream.reset(allocateStream(id));
    } catch (...) {
        allocatingInPlace = false;
        throw;
    }
    allocatingInPlace = false;
    if (!stream || stream->rdstate() == std::ios_base::failbit) throw kvr::io::cannotOpenForWriting(id.name);
    // A stream whose open failed is not kept.
    kvr::stream::checkState(*stream, id.name);
    std::ostream* raw = stream.get();
    streams.emplace(id, raw);
    stream.release();
    formatStream(id.type, *raw);
    return raw;
}

std::ostream* StreamManager::getStream(const StreamId& id)
{
    const auto it = streams.find(id);
    if (it == streams.end()) throw kvr_exception("Stream does not exist: " + id.name);
    return it->second;
}

void StreamManager::removeStream(const StreamId& id)
{
    const auto it = streams.find(id);
    if (it == streams.end()) throw kvr_exception("Stream does not exist: " + id.name);
    std::ostream* stream = it->second;
    streams.erase(it);
    bool reported = false;
    const std::string failure = closeAndDelete(id, stream, true, reported);
    if (!failure.empty()) throw kvr_exception(WRITE_FAILED + failure);
}

void StreamManager::getStreamVector(std::vector<StreamEntry>& out) const
{
    out.clear();
    out.reserve(streams.size());
    for (const auto& entry : streams) out.emplace_back(entry.first, entry.second);
}

void StreamManager::formatStream(kvr::EFileType type, std::ostream& stream)
{
    kvr::stream::formatDecimalStream(getDecimalPrecision(), getDecimalFormat(), stream);
    if (type == kvr::HTML) {
        std::locale environment = std::locale::classic();
        try {
            environment = std::locale("");
        } catch (const std::runtime_error&) {
            // The environment names a locale this system cannot make.
        }
        stream.imbue(environment);
    }
}

void StreamManager::recordWriteFailure(const std::string& message)
{
    writeFailures.push_back(message);
}

std::ostream* StreamManager::allocateStream(const StreamId& id)
{
    // A device or pipe is written in place too: renaming over it would
    // replace it (the file decides).
    const bool inPlace = !temporaryFiles || allocatingInPlace;
    return new ManagedFile(id.name, inPlace ? kvr::io::OutputFile::IN_PLACE : kvr::io::OutputFile::REPLACE);
}

StreamManager::~StreamManager()
{
    try {
        clear();
    } catch (const std::exception& error) {
        reportUnthrowable(this, error.what());
    }
}

// ---------------------------------------------------------------------------

AutoStream::AutoStream(IStreamManager& manager, kvr::EFileType type, const std::string& name)
    : manager(manager), id(type, name), stream(manager.createStream(id))
{
}

AutoStream::~AutoStream()
{
    try {
        manager.removeStream(id);
    } catch (const std::exception& error) {
        reportUnthrowable(&manager, error.what());
    }
}

}  // namespace velk
