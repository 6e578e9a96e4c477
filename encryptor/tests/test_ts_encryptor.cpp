#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "encryptor/ts_encryptor.h"
#include "hv_utils/hv_exception.h"

using halvorn::HV_Exception;
using halvorn::HV_String;
using halvorn::TS_Encryptor;

namespace {

std::string FromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// NIST SP 800-38A, appendix F.3.17 (CFB128-AES256.Encrypt).
const std::string kKeyHex = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
const std::string kIVHex = "000102030405060708090a0b0c0d0e0f";
const std::string kPlainHex =
    "6bc1bee22e409f96e93d7e117393172a"
    "ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef"
    "f69f2445df4f9b17ad2b417be66c3710";
const std::string kCipherHex =
    "dc7e84bfda79164b7ecd8486985d3860"
    "39ffed143b28b1c832113c6331e5407b"
    "df10132415e54b92a13ed0a8267ae2f9"
    "75a385741ab9cef82031623d55b1e471";

std::vector<unsigned char> Buffer(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(TSEncryptor, NistCfb128Aes256Vectors) {
    // Made with explicit lengths: the IV begins with a zero byte.
    const HV_String key(FromHex(kKeyHex));
    const HV_String iv(FromHex(kIVHex));
    ASSERT_EQ(key.std::string::size(), 32u);
    ASSERT_EQ(iv.std::string::size(), 16u);

    std::vector<unsigned char> data = Buffer(FromHex(kPlainHex));
    TS_Encryptor::Encrypt(data.data(), static_cast<unsigned>(data.size()), key, iv);
    EXPECT_EQ(std::string(data.begin(), data.end()), FromHex(kCipherHex));
    TS_Encryptor::Decrypt(data.data(), static_cast<unsigned>(data.size()), key, iv);
    EXPECT_EQ(std::string(data.begin(), data.end()), FromHex(kPlainHex));

    // A partial block: same length out, the first ciphertext bytes, no padding.
    std::vector<unsigned char> part = Buffer(FromHex(kPlainHex).substr(0, 15));
    TS_Encryptor::Encrypt(part.data(), 15, key, iv);
    ASSERT_EQ(part.size(), 15u);
    EXPECT_EQ(std::string(part.begin(), part.end()), FromHex(kCipherHex).substr(0, 15));
    TS_Encryptor::Decrypt(part.data(), 15, key, iv);
    EXPECT_EQ(std::string(part.begin(), part.end()), FromHex(kPlainHex).substr(0, 15));
}

TEST(TSEncryptor, IVCharactersAfterTheSixteenthChangeNothing) {
    const HV_String key("0123456789ABCDEF0123456789ABCDEF");
    const std::string plain = "some support file text, longer than one block";
    std::vector<unsigned char> a = Buffer(plain), b = Buffer(plain);
    TS_Encryptor::Encrypt(a.data(), static_cast<unsigned>(a.size()), key, HV_String("FEDCBA9876543210AAAA"));
    TS_Encryptor::Encrypt(b.data(), static_cast<unsigned>(b.size()), key, HV_String("FEDCBA9876543210ZZZZZZZZ"));
    EXPECT_EQ(a, b);
    EXPECT_NE(std::string(a.begin(), a.end()), plain);
}

TEST(TSEncryptor, BadKeyAndIVLengthsAreRefusedWithoutTheValue) {
    unsigned char byte = 'x';
    const HV_String iv("0123456789abcdef");
    for (const char* key : {"", "short", "0123456789abcdef0", "0123456789abcdef0123456789abcdef0"}) {
        try {
            TS_Encryptor::Encrypt(&byte, 1, HV_String(key), iv);
            ADD_FAILURE() << "accepted a key of " << std::string(key).size() << " characters";
        } catch (const HV_Exception& e) {
            EXPECT_NE(e.FormattedDescription().find("16, 24 or 32"), std::string::npos);
            if (*key) {
                EXPECT_EQ(e.FormattedDescription().find(key), std::string::npos);
            }
        }
    }
    EXPECT_THROW(TS_Encryptor::Decrypt(&byte, 1, HV_String("0123456789abcdef"), HV_String("0123456789abcde")),
                 HV_Exception);
    // AES-128 and AES-192 keys are valid.
    TS_Encryptor::Encrypt(&byte, 1, HV_String("0123456789abcdef"), iv);
    TS_Encryptor::Encrypt(&byte, 1, HV_String("0123456789abcdef01234567"), iv);
}

TEST(TSEncryptor, KeySettingsComeFromTheEnvironment) {
    ::setenv("TESSARIN_KEY", "0123456789ABCDEF0123456789ABCDEF", 1);
    ::setenv("TESSARIN_IV", "FEDCBA9876543210FEDCBA9876543210", 1);
    TS_Encryptor::ReadKeySettings();
    EXPECT_EQ(TS_Encryptor::MissingKeySetting(), nullptr);
    EXPECT_EQ(TS_Encryptor::Key(), "0123456789ABCDEF0123456789ABCDEF");

    ::unsetenv("TESSARIN_IV");
    TS_Encryptor::ReadKeySettings();
    EXPECT_STREQ(TS_Encryptor::MissingKeySetting(), "TESSARIN_IV");
    ::unsetenv("TESSARIN_KEY");
    TS_Encryptor::ReadKeySettings();
    EXPECT_STREQ(TS_Encryptor::MissingKeySetting(), "TESSARIN_KEY");

    ::setenv("TESSARIN_KEY", "tooshort", 1);
    try {
        TS_Encryptor::ReadKeySettings();
        ADD_FAILURE() << "a short key was accepted";
    } catch (const HV_Exception& e) {
        EXPECT_NE(e.FormattedDescription().find("TESSARIN_KEY"), std::string::npos);
        EXPECT_EQ(e.FormattedDescription().find("tooshort"), std::string::npos);
    }
    EXPECT_STREQ(TS_Encryptor::MissingKeySetting(), "TESSARIN_KEY");
    ::unsetenv("TESSARIN_KEY");
    TS_Encryptor::ReadKeySettings();
}

}  // namespace
