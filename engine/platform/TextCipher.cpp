/*
 * Encrypts text to Base64 and back with Nettle's DES in CBC mode. Encrypt pads, encrypts and
 * encodes; TryDecrypt undoes this in reverse and checks the shape at each stage, and Decrypt wraps
 * it with logging. Both directions set up the key and a working copy of the vector for each call,
 * so calls share nothing but the two constant strings.
 */
#include "engine/platform/TextCipher.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include "engine/Log.h"

// KeySize stands for the length of both the key and the vector, so the two Nettle sizes must agree
// with it.
static_assert(TextCipher::KeySize == DES_KEY_SIZE && TextCipher::KeySize == DES_BLOCK_SIZE);

namespace {

// Parity bits are ignored; only a weak key (or one of the wrong size) is refused.
bool SetKey(des_ctx& context, const std::string& key, std::string& error) {
    if (key.size() != DES_KEY_SIZE) {
        error = "the cipher key is not 8 bytes";
        return false;
    }
    // Nettle returns 1 only for a key that is not weak.
    if (des_set_key(&context, reinterpret_cast<const std::uint8_t*>(key.data())) != 1) {
        error = "the cipher key is a weak DES key";
        return false;
    }
    return true;
}

bool SetVector(std::uint8_t (&vector)[DES_BLOCK_SIZE], const std::string& iv, std::string& error) {
    if (iv.size() != DES_BLOCK_SIZE) {
        error = "the cipher's initialisation vector is not 8 bytes";
        return false;
    }
    // CBC overwrites its vector as it goes, so each call works on a copy and the stored iv stays
    // as given.
    std::memcpy(vector, iv.data(), DES_BLOCK_SIZE);
    return true;
}

bool IsBase64Letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Nettle's decoder is lenient (it skips white space and does not insist on
// padding); the save format is strict, so the shape is checked first.
bool IsStrictBase64(const std::string& text) {
    // The empty text is refused here, which also makes the look at the last two characters valid.
    if (text.empty() || text.size() % 4 != 0) {
        return false;
    }
    std::size_t padding = 0;
    if (text[text.size() - 1] == '=') {
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    }
    // Only the last one or two places may hold "=". In "A=A=" the last is taken as padding and the
    // "=" at index 1 is refused.
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (!IsBase64Letter(text[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

TextCipher::TextCipher(std::string cipherKey, std::string cipherIv) : key(std::move(cipherKey)), iv(std::move(cipherIv)) {}

std::string TextCipher::Encrypt(const std::string& str) const {
    des_ctx context;
    std::uint8_t vector[DES_BLOCK_SIZE];
    std::string error;
    if (!SetKey(context, key, error) || !SetVector(vector, iv, error)) {
        Log::Error(error);
        return {};
    }

    // PKCS#7: always at least one byte of padding, up to a whole block.
    const std::size_t padding = DES_BLOCK_SIZE - str.size() % DES_BLOCK_SIZE;
    std::vector<std::uint8_t> plain(str.begin(), str.end());
    plain.insert(plain.end(), padding, static_cast<std::uint8_t>(padding));

    std::vector<std::uint8_t> cipher(plain.size());
    cbc_encrypt(&context, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE, vector, plain.size(),
        cipher.data(), plain.data());

    // Three bytes become four characters, rounded up: one 8-byte block gives 12.
    std::string base64(BASE64_ENCODE_RAW_LENGTH(cipher.size()), '\0');
    base64_encode_raw(base64.data(), cipher.size(), cipher.data());
    return base64;
}

bool TextCipher::TryDecrypt(const std::string& str, std::string& text, std::string& error) const {
    // Cleared first, so every failure below leaves text empty.
    text.clear();
    if (!IsStrictBase64(str)) {
        error = "the text is not Base64";
        return false;
    }

    base64_decode_ctx decoder;
    base64_decode_init(&decoder);
    // The macro gives an upper bound: 12 characters reserve 9 bytes, though one block fills only
    // 8. The decoder stores the true count in cipherLength, and the buffer is cut to it.
    std::vector<std::uint8_t> cipher(BASE64_DECODE_LENGTH(str.size()));
    std::size_t cipherLength = cipher.size();
    if (base64_decode_update(&decoder, &cipherLength, cipher.data(), str.size(), str.data()) != 1 ||
        base64_decode_final(&decoder) != 1) {
        error = "the text is not Base64";
        return false;
    }
    cipher.resize(cipherLength);
    // CBC works on whole blocks only, and a non-empty result is what makes the look at the last
    // plain byte valid.
    if (cipher.empty() || cipher.size() % DES_BLOCK_SIZE != 0) {
        error = "the ciphertext is not a whole number of blocks";
        return false;
    }

    des_ctx context;
    std::uint8_t vector[DES_BLOCK_SIZE];
    if (!SetKey(context, key, error) || !SetVector(vector, iv, error)) {
        return false;
    }
    std::vector<std::uint8_t> plain(cipher.size());
    cbc_decrypt(&context, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, vector, cipher.size(),
        plain.data(), cipher.data());

    // A wrong key almost always shows here as padding that is not PKCS#7.
    const std::uint8_t padding = plain.back();
    // The limit of one block also keeps the start of the loop below from going under zero.
    if (padding == 0 || padding > DES_BLOCK_SIZE) {
        error = "the ciphertext's padding is damaged";
        return false;
    }
    // Every padding byte must carry the count: an ending of 3 3 3 passes, 1 2 3 does not.
    for (std::size_t i = plain.size() - padding; i < plain.size(); ++i) {
        if (plain[i] != padding) {
            error = "the ciphertext's padding is damaged";
            return false;
        }
    }
    text.assign(plain.begin(), plain.end() - padding);
    return true;
}

std::string TextCipher::Decrypt(const std::string& str) const {
    std::string text;
    std::string error;
    if (!TryDecrypt(str, text, error)) {
        Log::Error("the save text cannot be decrypted: " + error);
        return {};
    }
    return text;
}
