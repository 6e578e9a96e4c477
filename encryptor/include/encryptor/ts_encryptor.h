// AES in CFB mode with full-block (16-byte) feedback over whole support
// files: no header, no padding, the ciphertext is as long as the plain text.
// The key and initialisation vector are settings, read once from the
// environment (TESSARIN_KEY, TESSARIN_IV) and never written anywhere.
#ifndef ENCRYPTOR_TS_ENCRYPTOR_H
#define ENCRYPTOR_TS_ENCRYPTOR_H

#include <cstdint>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_string.h"

namespace halvorn {

class TS_Encryptor {
public:
    // Names of the two settings.
    static constexpr const char* kKeyVariable = "TESSARIN_KEY";
    static constexpr const char* kIVVariable = "TESSARIN_IV";
    // Largest buffer read whole (the Unicode conversion takes int32 lengths).
    static constexpr std::uint64_t kMaxBufferBytes = 2147483647u;

    // Reads both settings from the environment and stores them, or their
    // absence, for the whole process. Call on the main thread while no other
    // thread loads files. A value of the wrong length throws HV_Exception
    // naming the variable (never the value) and leaves that setting absent.
    static void ReadKeySettings();
    // The variable that is not set ("TESSARIN_KEY" first), or null when both are.
    static const char* MissingKeySetting();
    // The stored values; empty when absent.
    static const HV_String& Key();
    static const HV_String& IV();

    // Logs "UnEncrypting Unicode file: <path>", reads the whole file, logs
    // "<n> bytes read ", decrypts in place and hands the buffer (new[]) over.
    static unsigned DecryptFile(HV_File& file, unsigned char** out, const HV_String& key,
                                const HV_String& iv);
    // Reads the whole file into a zero-filled buffer (new[]) of its size and
    // returns that size; an empty file logs "<path> is empty" and throws.
    static unsigned ReadBufferFromFile(HV_File& file, unsigned char** out);
    // In place. The key's bytes are the AES key (16, 24 or 32 of them); the
    // first 16 bytes of the IV are used (at least 16 are needed). Lengths
    // are the strings' sizes, so zero bytes inside count.
    static void Decrypt(unsigned char* bytes, unsigned length, const HV_String& key, const HV_String& iv);
    static void Encrypt(unsigned char* bytes, unsigned length, const HV_String& key, const HV_String& iv);
    // Logs "Encrypting Unicode file: <path>", encrypts the whole plain file
    // into the open output file and closes that file.
    static void EncryptFile(HV_File& plain, HV_File& encrypted, const HV_String& key, const HV_String& iv);

    // Throws HV_Exception (naming `what`, not the value) for a bad length.
    static void CheckKey(const HV_String& key, const char* what);
    static void CheckIV(const HV_String& iv, const char* what);
};

}  // namespace halvorn

#endif  // ENCRYPTOR_TS_ENCRYPTOR_H
