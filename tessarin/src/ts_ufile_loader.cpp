/*
 * Reads files into Unicode strings, whole or one line at a time. LoadWhole reads or decrypts all
 * bytes and passes them to a callback, which is where Load and LoadInput differ. LoadLine converts
 * the raw bytes that ReadLineBytes takes from the stream. For input text, the charset is settled
 * by a UTF-8 tally and a check for a byte-order mark, and only if both fail by a guess from a
 * sample, which the user is told about.
 */
#include "tessarin/ts_ufile_loader.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "encryptor/ts_encryptor.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/ts_input_file.h"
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

namespace {

// Reads the whole file, decrypted when `encrypted`, and hands its bytes to
// `decode`; an empty file is logged and gives nothing to decode.
template <class Decode>
void LoadWhole(HV_File& file, bool encrypted, Decode decode) {
    HV_LogLine log;
    try {
        const std::uint64_t size = file.Size();
        if (size == 0) {
            log << file.Path() << " is empty" << std::endl;
            return;
        }
        // Also keeps the narrowing of byte counts to unsigned below valid, as long as kMaxBytes
        // fits in an unsigned.
        if (size > TS_UFileLoader::kMaxBytes)
            throw TS_Exception(__LINE__, __FILE__, "%s is larger than %llu bytes and cannot be loaded\n",
                               file.Path().c_str(), static_cast<unsigned long long>(TS_UFileLoader::kMaxBytes));
        log << "Loading Unicode file: " << file.Path() << " size: " << size << std::endl;

        std::unique_ptr<unsigned char[]> buffer;
        unsigned count = 0;
        if (encrypted) {
            // Checked before decrypting, so the error can name the setting that is absent.
            if (const char* missing = TS_Encryptor::MissingKeySetting())
                throw TS_Exception(__LINE__, __FILE__,
                                   "%s is encrypted but the setting %s is not set\n", file.Path().c_str(),
                                   missing);
            unsigned char* raw = nullptr;
            count = TS_Encryptor::DecryptFile(file, &raw, TS_Encryptor::Key(), TS_Encryptor::IV());
            // The buffer is freed with delete[], so DecryptFile has to allocate it with new[].
            buffer.reset(raw);
        } else {
            buffer.reset(new unsigned char[size]());
            file.Stream().read(reinterpret_cast<char*>(buffer.get()), static_cast<std::streamsize>(size));
            // The count is what was really read, which can be less than the size; the rest of the
            // buffer stays zero.
            count = static_cast<unsigned>(file.GCount());
        }
        log << count << " read from file" << "  file status good=" << (file.Good() ? 1 : 0)
            << " file status eof=" << (file.Eof() ? 1 : 0) << " file status bad=" << (file.Bad() ? 1 : 0)
            << " file status fail=" << (file.Fail() ? 1 : 0) << std::endl;
        // The buffer lives only until this call returns, so decode must copy what it wants to
        // keep.
        decode(reinterpret_cast<const char*>(buffer.get()), count);
    } catch (const TS_Exception& e) {
        log << "Exception UFileLoader::Load :" << e;
        // Rethrown as it is, so the caller still sees the exact exception type.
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

}  // namespace

void TS_UFileLoader::Load(HV_File& file, TS_UString& target, bool encrypted) {
    LoadWhole(file, encrypted, [&](const char* bytes, unsigned count) {
        TS_UnicodeConverter::ConvertToUnicode(target, bytes, count, file.Path());
    });
}

// Passes no raw buffer, so bufferSize has no effect here.
std::size_t TS_UFileLoader::LoadLine(HV_File& file, TS_UString& target, unsigned bufferSize, std::uint64_t bound,
                                     const HV_String& charset) {
    return LoadLine(file, target, nullptr, bufferSize, bound, charset);
}

// Returns whether any byte was consumed, line feed included: an empty line gives true with an
// empty string, the end of the file gives false. A last line without a line feed is still
// returned, and a carriage return stays in the line.
bool TS_UFileLoader::ReadLineBytes(HV_File& file, std::string& line, std::uint64_t bound, bool cut, bool* wasCut) {
    if (bound > kMaxBytes) bound = kMaxBytes;
    if (wasCut != nullptr) *wasCut = false;
    line.clear();
    std::fstream& in = file.Stream();
    if (!in.good()) return false;
    // Noted before reading so that the error can say where the line began; a failed tellg is
    // reported as offset 0.
    const std::streamoff offset = in.tellg();
    std::streambuf* source = in.rdbuf();
    bool taken = false;
    bool over = false;
    for (;;) {
        const int c = source->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // Reading straight from the stream buffer does not set the stream's state, so the end
            // is marked by hand; the next call then stops at the good() test.
            in.setstate(std::ios_base::eofbit);
            break;
        }
        taken = true;
        // Tested before the bound, so a line of exactly the bound passes: with a bound of 5,
        // "abcde" fits and "abcdef" is too long.
        if (c == '\n') break;
        if (over) continue;  // the rest of a cut line is skipped, not kept
        // Never read past the bound: a file without line feeds stops here.
        if (line.size() >= bound) {
            if (!cut) {
                // The stream now stands in the middle of a line; marking it failed stops a later
                // call from returning the remainder as a line.
                in.setstate(std::ios_base::failbit);
                throw TS_LineTooLongException(__LINE__, __FILE__, file.Path(), bound,
                                              offset < 0 ? 0 : static_cast<std::uint64_t>(offset));
            }
            // The line keeps its first bound bytes, and reading goes on to the line feed so that
            // the next call starts at a fresh line.
            over = true;
            if (wasCut != nullptr) *wasCut = true;
            continue;
        }
        line.push_back(static_cast<char>(c));
    }
    return taken;
}

std::size_t TS_UFileLoader::LoadLine(HV_File& file, TS_UString& target, char* buffer, unsigned bufferSize,
                                     std::uint64_t bound, const HV_String& charset) {
    std::string line;
    if (!ReadLineBytes(file, line, bound, false, nullptr)) {
        // The end of the file counts as a failure here, so callers looping over lines must test
        // for it first.
        HV_LogLine() << "Failed to read a line from " << file.Path() << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "0 bytes Read. Load Line Failure \n");
    }
    // Filled only when the line and its closing zero both fit: a buffer of 5 takes "abcd", while
    // "abcde" leaves it unchanged. The target gets the line in either case.
    if (buffer != nullptr && bufferSize > 0 && line.size() < bufferSize) {
        std::memcpy(buffer, line.data(), line.size());
        buffer[line.size()] = '\0';
    }
    TS_UnicodeConverter::ConvertToUnicode(target, line.data(), static_cast<unsigned>(line.size()), file.Path(),
                                          charset);
    // Counts bytes without the line feed, not characters.
    return line.size();
}

namespace {

// Whether the bytes start with a Unicode byte-order mark.
bool HasMark(const char* bytes, std::size_t length) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t size = 0;
    // A mark can only be at the start, so eight bytes are enough, and the cap keeps the length
    // within int32_t.
    const char* mark = ucnv_detectUnicodeSignature(bytes, static_cast<int32_t>(std::min<std::size_t>(length, 8)),
                                                   &size, &status);
    return U_SUCCESS(status) && mark != nullptr && size > 0;
}

HV_String ChosenCharset(const char* sample, std::size_t sampleLength, const TS_Utf8Tally& tally,
                        const HV_String& path) {
    // For UTF-8 or marked text no charset is named and the user hears nothing.
    if (tally.IsUtf8() || HasMark(sample, sampleLength)) return HV_String();
    const HV_String charset = TS_UnicodeConverter::SingleByteCharset(sample, static_cast<unsigned>(sampleLength));
    TS_InputFileManager::TellUser(path + " is not UTF-8 text: it is read as " + charset);
    return charset;
}

}  // namespace

// A file that cannot be opened gives an empty name and no error.
HV_String TS_UFileLoader::InputCharset(const HV_String& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in.is_open()) return HV_String();
    std::string sample(kRecordSampleBytes, '\0');
    in.read(&sample[0], static_cast<std::streamsize>(sample.size()));
    // Drops the padding of a short read, whose zero bytes would otherwise be tallied and sampled
    // as text.
    sample.resize(static_cast<std::size_t>(in.gcount()));
    // The whole file is checked, in pieces, so a stray byte far down a long
    // file is not taken for the charset of it all; the detector sees only
    // the first piece.
    TS_Utf8Tally tally;
    tally.Feed(sample.data(), sample.size());
    std::string piece(kRecordSampleBytes, '\0');
    // A file shorter than the sample has already put the stream in a failed state, so the loop is
    // skipped. One tally takes all pieces because a character may straddle two of them.
    while (in) {
        in.read(&piece[0], static_cast<std::streamsize>(piece.size()));
        tally.Feed(piece.data(), static_cast<std::size_t>(in.gcount()));
    }
    // Closes the tally after the last piece, before ChosenCharset asks for its result.
    tally.Finish();
    return ChosenCharset(sample.data(), sample.size(), tally, path);
}

void TS_UFileLoader::LoadInput(const HV_String& path, TS_UString& target, bool records) {
    HV_File file(path, HV_File::HV_READ, true);
    LoadWhole(file, false, [&](const char* bytes, unsigned count) {
        // The text ends at a zero byte, so only the bytes before it count.
        const void* zero = std::memchr(bytes, 0, count);
        const std::size_t text =
            zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : count;
        // Only a zero byte near the start is reported, and never for records; one further down
        // goes unmentioned.
        if (!records && zero != nullptr && text < kZeroByteWindow)
            TS_InputFileManager::TellUser(path + " holds a zero byte at offset " + HV_String(std::to_string(text)) +
                                          ", so it may not be text: its text ends there");
        TS_Utf8Tally tally;
        tally.Feed(bytes, text);
        tally.Finish();
        // For records the detector gets the same sample size as in InputCharset, so both base
        // their guess on the same leading bytes unless a zero byte cuts the text sooner.
        const std::size_t sample = records ? std::min<std::size_t>(text, kRecordSampleBytes) : text;
        TS_UnicodeConverter::ConvertToUnicode(target, bytes, count, path, ChosenCharset(bytes, sample, tally, path));
    });
}

}  // namespace halvorn
