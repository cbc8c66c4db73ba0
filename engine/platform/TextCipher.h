#pragma once
// Text encryption for stored files: DES in CBC mode with PKCS#7 padding, wrapped
// in standard Base64 with "=" padding and no line breaks. Every call starts
// afresh from the same initialisation vector, so equal texts give equal
// ciphertexts. The key and the vector belong to the caller (the game keeps its
// own as build settings).

#include <cstddef>
#include <string>

class TextCipher {
public:
    // DES keys and blocks are 8 bytes.
    static constexpr std::size_t KeySize = 8;

    // key and iv are taken as bytes and must be KeySize long each; a cipher made
    // with others logs once per call and encrypts to nothing.
    TextCipher(std::string key, std::string iv);

    // Base64 of the encryption of the bytes of text.
    std::string Encrypt(const std::string& text) const;
    // The text that Encrypt turned into base64; empty (and an error logged) when
    // base64 is not sound Base64 of a ciphertext made with this key.
    std::string Decrypt(const std::string& base64) const;
    // Like Decrypt, without logging: false and the reason in error when base64 is unsound.
    bool TryDecrypt(const std::string& base64, std::string& text, std::string& error) const;

private:
    std::string key;
    std::string iv;
};
