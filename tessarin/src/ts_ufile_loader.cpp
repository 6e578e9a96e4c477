#include "tessarin/ts_ufile_loader.h"

#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "encryptor/ts_encryptor.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/ts_unicode_converter.h"

namespace halvorn {

TS_LineTooLongException::TS_LineTooLongException(unsigned line, const char* file, const HV_String& path,
                                                 std::uint64_t bound, std::uint64_t offset)
    : TS_Exception(line, file, "%s: the line at byte offset %llu is longer than %llu bytes\n", path.c_str(),
                   static_cast<unsigned long long>(offset), static_cast<unsigned long long>(bound)) {}

void TS_UFileLoader::Load(const HV_String& path, TS_UString& target, bool encrypted) {
    HV_File file(path, HV_File::HV_READ, encrypted);
    Load(file, target, encrypted);
    file.Close();
}

void TS_UFileLoader::Load(HV_File& file, TS_UString& target, bool encrypted) {
    HV_LogLine log;
    try {
        const std::uint64_t size = file.Size();
        if (size == 0) {
            log << file.Path() << " is empty" << std::endl;
            return;
        }
        if (size > kMaxBytes)
            throw TS_Exception(__LINE__, __FILE__, "%s is larger than %llu bytes and cannot be loaded\n",
                               file.Path().c_str(), static_cast<unsigned long long>(kMaxBytes));
        log << "Loading Unicode file: " << file.Path() << " size: " << size << std::endl;

        std::unique_ptr<unsigned char[]> buffer;
        unsigned count = 0;
        if (encrypted) {
            if (const char* missing = TS_Encryptor::MissingKeySetting())
                throw TS_Exception(__LINE__, __FILE__,
                                   "%s is encrypted but the setting %s is not set\n", file.Path().c_str(),
                                   missing);
            unsigned char* raw = nullptr;
            count = TS_Encryptor::DecryptFile(file, &raw, TS_Encryptor::Key(), TS_Encryptor::IV());
            buffer.reset(raw);
        } else {
            buffer.reset(new unsigned char[size]());
            file.Stream().read(reinterpret_cast<char*>(buffer.get()), static_cast<std::streamsize>(size));
            count = static_cast<unsigned>(file.GCount());
        }
        log << count << " read from file" << "  file status good=" << (file.Good() ? 1 : 0)
            << " file status eof=" << (file.Eof() ? 1 : 0) << " file status bad=" << (file.Bad() ? 1 : 0)
            << " file status fail=" << (file.Fail() ? 1 : 0) << std::endl;
        TS_UnicodeConverter::ConvertToUnicode(target, reinterpret_cast<const char*>(buffer.get()), count,
                                              file.Path());
    } catch (const TS_Exception& e) {
        log << "Exception UFileLoader::Load :" << e;
        throw;
    } catch (const HV_Exception& e) {
        // The encryptor's errors (short read, bad key length) keep their text.
        log << "Exception UFileLoader::Load :" << e;
        throw;
    } catch (...) {
        log << "Unknown exception caught UFileLoader::Load" << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception caught");
    }
}

void TS_UFileLoader::LoadLine(HV_File& file, TS_UString& target, unsigned bufferSize, std::uint64_t bound) {
    LoadLine(file, target, nullptr, bufferSize, bound);
}

void TS_UFileLoader::LoadLine(HV_File& file, TS_UString& target, char* buffer, unsigned bufferSize,
                              std::uint64_t bound) {
    if (bound > kMaxBytes) bound = kMaxBytes;
    std::fstream& in = file.Stream();
    std::string line;
    bool taken = false;
    if (in.good()) {
        const std::streamoff offset = in.tellg();
        std::streambuf* source = in.rdbuf();
        for (;;) {
            const int c = source->sbumpc();
            if (c == std::char_traits<char>::eof()) {
                in.setstate(std::ios_base::eofbit);
                break;
            }
            taken = true;
            if (c == '\n') break;
            // Never read past the bound: a file without line feeds stops here.
            if (line.size() >= bound) {
                in.setstate(std::ios_base::failbit);
                throw TS_LineTooLongException(__LINE__, __FILE__, file.Path(), bound,
                                              offset < 0 ? 0 : static_cast<std::uint64_t>(offset));
            }
            line.push_back(static_cast<char>(c));
        }
    }
    if (!taken) {
        HV_LogLine() << "Failed to read a line from " << file.Path() << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "0 bytes Read. Load Line Failure \n");
    }
    if (buffer != nullptr && bufferSize > 0 && line.size() < bufferSize) {
        std::memcpy(buffer, line.data(), line.size());
        buffer[line.size()] = '\0';
    }
    TS_UnicodeConverter::ConvertToUnicode(target, line.data(), static_cast<unsigned>(line.size()), file.Path());
}

}  // namespace halvorn
