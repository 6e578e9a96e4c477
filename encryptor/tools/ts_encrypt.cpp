// ts_encrypt encrypt|decrypt <input> <output>
// Encrypts or decrypts a support file with the key and initialisation vector
// of the settings TESSARIN_KEY and TESSARIN_IV. The output is written beside
// its final name and renamed into place when complete.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "encryptor/ts_encryptor.h"
#include "hv_utils/hv_exception.h"
#include "hv_utils/hv_file.h"

using halvorn::HV_Exception;
using halvorn::HV_File;
using halvorn::HV_String;
using halvorn::TS_Encryptor;

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "encrypt") != 0 && std::strcmp(argv[1], "decrypt") != 0)) {
        std::cerr << "usage: ts_encrypt encrypt|decrypt <input> <output>" << std::endl;
        return 2;
    }
    const bool encrypt = std::strcmp(argv[1], "encrypt") == 0;
    const HV_String input(argv[2]);
    const HV_String output(argv[3]);
    const HV_String temporary = output + ".tmp";
    try {
        TS_Encryptor::ReadKeySettings();
        if (const char* missing = TS_Encryptor::MissingKeySetting()) {
            std::cerr << "ts_encrypt: the setting " << missing << " is not set" << std::endl;
            return 1;
        }
        HV_File in(input, HV_File::HV_READ, true);
        {
            HV_File out(temporary, HV_File::HV_WRITE, true);
            if (encrypt) {
                TS_Encryptor::EncryptFile(in, out, TS_Encryptor::Key(), TS_Encryptor::IV());
            } else {
                unsigned char* raw = nullptr;
                const unsigned n =
                    TS_Encryptor::DecryptFile(in, &raw, TS_Encryptor::Key(), TS_Encryptor::IV());
                std::unique_ptr<unsigned char[]> buffer(raw);
                out.Write(reinterpret_cast<const char*>(buffer.get()), n);
                out.Close();
            }
            if (out.Stream().fail()) throw HV_Exception(__LINE__, __FILE__, "Failed to write %s\n", temporary.c_str());
        }
        if (std::rename(temporary.c_str(), output.c_str()) != 0)
            throw HV_Exception(__LINE__, __FILE__, "Failed to rename %s to %s\n", temporary.c_str(), output.c_str());
    } catch (const HV_Exception& e) {
        std::remove(temporary.c_str());
        std::cerr << "ts_encrypt: " << e.FormattedDescription() << std::endl;
        return 1;
    } catch (const std::exception& e) {
        std::remove(temporary.c_str());
        std::cerr << "ts_encrypt: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
