#include "kelvra/streams/stream_manager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <locale>
#include <memory>
#include <stdexcept>

#include "kelvra/io/open_failure.h"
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

// A file stream on a temporary file that becomes `target` when completed.
class PendingFileStream : public std::ofstream {
public:
    PendingFileStream(std::string target, std::string temporary, std::ios_base::openmode mode)
        : std::ofstream(temporary, mode), target(std::move(target)), temporary(std::move(temporary))
    {
    }
    std::string target;
    std::string temporary;
};

}  // namespace

bool StreamManager::closeAndDelete(std::ostream* stream, bool complete)
{
    std::unique_ptr<std::ostream> owned(stream);
    if (!owned) return true;
    owned->flush();
    bool ok = !owned->fail();
    // Closing a file writes what is still buffered; that write can fail too.
    if (auto* file = dynamic_cast<std::filebuf*>(owned->rdbuf()))
        if (file->is_open() && file->close() == nullptr) ok = false;
    if (auto* pending = dynamic_cast<PendingFileStream*>(owned.get())) {
        if (ok && complete) {
            if (std::rename(pending->temporary.c_str(), pending->target.c_str()) != 0) ok = false;
        }
        if (!ok || !complete) std::remove(pending->temporary.c_str());
    }
    return ok;
}

void StreamManager::clear()
{
    std::string failed;
    std::map<StreamId, std::ostream*> closing;
    closing.swap(streams);
    for (auto& entry : closing) {
        if (!closeAndDelete(entry.second)) failed += (failed.empty() ? "" : ", ") + entry.first.name;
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
    closeAndDelete(stream, false);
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
    if (!closeAndDelete(stream)) throw kvr_exception(WRITE_FAILED + id.name);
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
    const std::ios_base::openmode mode = std::ios::out | std::ios::trunc;
    // A device or pipe is written in place: renaming over it would replace it.
    struct stat info;
    if (!temporaryFiles || allocatingInPlace || (::stat(id.name.c_str(), &info) == 0 && !S_ISREG(info.st_mode)))
        return kvr::stream::createStream<std::ofstream>(id.name, mode);
    static std::atomic<unsigned> counter{0};
    std::string temporary =
        id.name + ".tmp" + std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(counter++);
    return new PendingFileStream(id.name, std::move(temporary), mode);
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
