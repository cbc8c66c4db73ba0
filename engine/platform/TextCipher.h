#pragma once
// The save file's cipher: DES in CBC mode with PKCS#7 padding, key and
// initialisation vector from the build settings, wrapped in standard Base64 with
// "=" padding and no line breaks. Every call starts afresh from the same vector,
// so equal texts give equal ciphertexts.

#include <string>

class SaveCipher {
public:
    // Base64 of the encryption of the UTF-8 bytes of str.
    static std::string Encrypt(const std::string& str);
    // The text that Encrypt turned into str; empty (and an error logged) when str is
    // not sound Base64 of a ciphertext made with our key.
    static std::string Decrypt(const std::string& str);
    // Like Decrypt, without logging: false and the reason in error when str is unsound.
    static bool TryDecrypt(const std::string& str, std::string& text, std::string& error);
};
