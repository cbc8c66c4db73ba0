/*
 * Pins down the text cipher of the save file: DES in CBC mode, padded to whole blocks and written
 * as Base64 on one line. Sizes and round trips come first, then refusals, then an exchange with
 * the openssl command in both directions. On failure Encrypt and Decrypt return an empty string
 * and log one error, while TryDecrypt returns false and hands the reason to its caller.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/GameTools.h"
#include "engine/platform/TextCipher.h"
#include "engine/Log.h"
#include "DataTestFolder.h"

namespace {

std::string Hex(const std::string& text) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    // The bytes have to be unsigned: a negative char would shift to a negative index. The letter
    // A, 0x41, becomes "41".
    for (const unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

bool HasOpenssl() { return std::system("openssl version > /dev/null 2>&1") == 0; }

// Builds the command up to its file names, which the caller appends. OpenSSL 3 keeps DES in its
// legacy provider, and naming that one switches off the automatic loading of the default provider,
// so both are named. -A keeps the Base64 on one line, and -K with -iv passes the raw key and
// vector instead of deriving them from a password.
std::string OpensslCommand(const std::string& direction) {
    return "openssl enc " + direction + " -des-cbc -provider legacy -provider default -base64 -A -K " +
           Hex(GAME_SAVE_KEY) + " -iv " + Hex(GAME_SAVE_IV);
}

} // namespace

TEST(SaveCipherTest, EncryptsToStandardBase64OfWholeBlocks) {
    const std::string plain = "{\n    \"levelID\": 1\n}";
    const std::string cipher = GameTools::Encrypt(plain);

    // 21 bytes pad to 24, which is 32 Base64 letters without line breaks.
    EXPECT_EQ(cipher.size(), 32u);
    EXPECT_EQ(cipher.find('\n'), std::string::npos);
    EXPECT_EQ(GameTools::Decrypt(cipher), plain);
    // The cipher restarts from the same vector: equal texts, equal ciphertexts.
    EXPECT_EQ(GameTools::Encrypt(plain), cipher);
}

TEST(SaveCipherTest, PadsAWholeBlockWhenTheTextFillsItsBlocks) {
    const std::string eight = "12345678";
    // Eight bytes fill a block, yet a whole block of padding follows, since otherwise the last
    // text byte could be taken for padding. The 16 bytes leave one over after five groups of
    // three, which gives the "==".
    const std::string cipher = GameTools::Encrypt(eight);
    EXPECT_EQ(cipher.size(), 24u); // 16 bytes, padded with "==" at the end
    EXPECT_EQ(cipher.substr(22), "==");
    EXPECT_EQ(GameTools::Decrypt(cipher), eight);
    // Even an empty text becomes one block of padding, so its ciphertext is not empty and an empty
    // input can be refused below.
    EXPECT_EQ(GameTools::Decrypt(GameTools::Encrypt("")), "");
}

TEST(SaveCipherTest, RefusesUnsoundTextWithoutCrashing) {
    // The 19 bytes pad to 24, which is 32 letters. Eight letters hold 6 bytes, 31 letters are no
    // multiple of four, and the 20 letters of the last case hold 15 bytes, so none of these cuts
    // leaves whole blocks.
    const std::string sound = GameTools::Encrypt("the player's record");
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"truncated to a part of a block", sound.substr(0, 8)},
        {"not Base64", "this is not base64 text!"},
        {"wrongly padded", sound.substr(0, sound.size() - 1)},
        {"padding inside", "QUJD=EFH"},
        {"line break inside", sound.substr(0, 4) + "\n" + sound.substr(4)},
        {"one block short", sound.substr(0, sound.size() - 12)},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::string text = "unchanged";
        std::string error;
        EXPECT_FALSE(GameTools::TryDecrypt(testCase.text, text, error));
        EXPECT_FALSE(error.empty());
        // The capture starts after TryDecrypt, so the one error counted belongs to Decrypt.
        LogCapture capture;
        EXPECT_EQ(GameTools::Decrypt(testCase.text), "");
        EXPECT_EQ(capture.CountErrors(), 1);
    }
}

TEST(SaveCipherTest, AKeyOrVectorOfTheWrongSizeEncryptsNothing) {
    // DES takes a key and a vector of 8 bytes. Each of the two ciphers has one wrong part, 7 bytes
    // or 9, so both checks are reached.
    const TextCipher shortKey("7-bytes", GAME_SAVE_IV);
    const TextCipher longVector(GAME_SAVE_KEY, "nine-byte");
    for (const TextCipher* cipher : {&shortKey, &longVector}) {
        LogCapture capture;
        EXPECT_EQ(cipher->Encrypt("text"), "");
        EXPECT_EQ(capture.CountErrors(), 1);
        std::string text;
        std::string error;
        EXPECT_FALSE(cipher->TryDecrypt(GameTools::Encrypt("text"), text, error));
        EXPECT_NE(error.find("8 bytes"), std::string::npos) << error;
    }
    // The same key and vector as the game's give the game's text.
    EXPECT_EQ(TextCipher(GAME_SAVE_KEY, GAME_SAVE_IV).Encrypt("text"), GameTools::Encrypt("text"));
}

class SaveCipherOpensslTest : public DataTestFolder {};

TEST_F(SaveCipherOpensslTest, OpensslDecryptsOurTextAndWeDecryptItsText) {
    if (!HasOpenssl()) {
        GTEST_SKIP() << "openssl is not installed";
    }
    const std::string plain = "{\n    \"playerName\": \"Ünïcødé, Player\"\n}";
    const auto plainFile = folder / "plain.txt";
    const auto ourFile = folder / "ours.b64";
    const auto backFile = folder / "back.txt";
    const auto theirFile = folder / "theirs.b64";
    WriteFile(plainFile, plain);
    WriteFile(ourFile, GameTools::Encrypt(plain));

    ASSERT_EQ(std::system((OpensslCommand("-d") + " -in " + ourFile.string() + " -out " + backFile.string()).c_str()), 0);
    EXPECT_EQ(ReadFile(backFile), plain);

    ASSERT_EQ(std::system((OpensslCommand("-e") + " -in " + plainFile.string() + " -out " + theirFile.string()).c_str()), 0);
    std::string theirs = ReadFile(theirFile);
    // Decrypt refuses line breaks, so line ends that openssl may add are taken off first.
    while (!theirs.empty() && (theirs.back() == '\n' || theirs.back() == '\r')) {
        theirs.pop_back();
    }
    // Equal ciphertexts can be expected because the key, vector and padding are fixed and no
    // random salt is mixed in.
    EXPECT_EQ(theirs, GameTools::Encrypt(plain));
    EXPECT_EQ(GameTools::Decrypt(theirs), plain);
}
