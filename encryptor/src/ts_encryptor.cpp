#include "encryptor/ts_encryptor.h"

#include <crypto++/aes.h>
#include <crypto++/modes.h>

#include <cstdlib>
#include <memory>
#include <ostream>

#include "hv_utils/hv_exception.h"
#include "hv_utils/hv_logger.h"

namespace halvorn {

namespace {

struct KeySettings {
    bool has_key = false;
    bool has_iv = false;
    HV_String key;
    HV_String iv;
};

KeySettings& Settings() {
    static KeySettings settings;
    return settings;
}

const unsigned char* Bytes(const HV_String& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

void TS_Encryptor::CheckKey(const HV_String& key, const char* what) {
    const std::size_t n = key.std::string::size();
    if (n != 16 && n != 24 && n != 32)
        throw HV_Exception(__LINE__, __FILE__, "%s must hold 16, 24 or 32 characters\n", what);
}

void TS_Encryptor::CheckIV(const HV_String& iv, const char* what) {
    if (iv.std::string::size() < CryptoPP::AES::BLOCKSIZE)
        throw HV_Exception(__LINE__, __FILE__, "%s must hold at least 16 characters\n", what);
}

void TS_Encryptor::ReadKeySettings() {
    KeySettings& s = Settings();
    s = KeySettings();
    const char* key = std::getenv(kKeyVariable);
    const char* iv = std::getenv(kIVVariable);
    if (key != nullptr) {
        HV_String value(key);
        CheckKey(value, kKeyVariable);
        s.key = value;
        s.has_key = true;
    }
    if (iv != nullptr) {
        HV_String value(iv);
        CheckIV(value, kIVVariable);
        s.iv = value;
        s.has_iv = true;
    }
}

const char* TS_Encryptor::MissingKeySetting() {
    const KeySettings& s = Settings();
    if (!s.has_key) return kKeyVariable;
    if (!s.has_iv) return kIVVariable;
    return nullptr;
}

const HV_String& TS_Encryptor::Key() { return Settings().key; }
const HV_String& TS_Encryptor::IV() { return Settings().iv; }

unsigned TS_Encryptor::ReadBufferFromFile(HV_File& file, unsigned char** out) {
    const std::uint64_t size = file.Size();
    if (size == 0) {
        HV_LogLine() << file.Path() << " is empty" << std::endl;
        throw HV_Exception(__LINE__, __FILE__, "File to read buffer from is empty");
    }
    if (size > kMaxBufferBytes)
        throw HV_Exception(__LINE__, __FILE__, "%s is larger than %llu bytes and cannot be read\n",
                           file.Path().c_str(), static_cast<unsigned long long>(kMaxBufferBytes));
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]());
    file.Stream().read(reinterpret_cast<char*>(buffer.get()), static_cast<std::streamsize>(size));
    *out = buffer.release();
    return static_cast<unsigned>(size);
}

void TS_Encryptor::Decrypt(unsigned char* bytes, unsigned length, const HV_String& key, const HV_String& iv) {
    CheckKey(key, "The key");
    CheckIV(iv, "The initialisation vector");
    CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption cipher(Bytes(key), key.std::string::size(), Bytes(iv));
    if (length > 0) cipher.ProcessData(bytes, bytes, length);
}

void TS_Encryptor::Encrypt(unsigned char* bytes, unsigned length, const HV_String& key, const HV_String& iv) {
    CheckKey(key, "The key");
    CheckIV(iv, "The initialisation vector");
    CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption cipher(Bytes(key), key.std::string::size(), Bytes(iv));
    if (length > 0) cipher.ProcessData(bytes, bytes, length);
}

unsigned TS_Encryptor::DecryptFile(HV_File& file, unsigned char** out, const HV_String& key,
                                   const HV_String& iv) {
    HV_LogLine() << "UnEncrypting Unicode file: " << file.Path() << std::endl;
    unsigned char* raw = nullptr;
    const unsigned count = ReadBufferFromFile(file, &raw);
    std::unique_ptr<unsigned char[]> buffer(raw);
    HV_LogLine() << count << " bytes read " << std::endl;
    Decrypt(buffer.get(), count, key, iv);
    *out = buffer.release();
    return count;
}

void TS_Encryptor::EncryptFile(HV_File& plain, HV_File& encrypted, const HV_String& key, const HV_String& iv) {
    HV_LogLine() << "Encrypting Unicode file: " << plain.Path() << std::endl;
    unsigned char* raw = nullptr;
    const unsigned count = ReadBufferFromFile(plain, &raw);
    std::unique_ptr<unsigned char[]> buffer(raw);
    Encrypt(buffer.get(), count, key, iv);
    encrypted.Write(reinterpret_cast<const char*>(buffer.get()), count);
    encrypted.Close();
}

}  // namespace halvorn
