// The quick JSON reader gives nlohmann's own tree, value kind for value kind,
// and leaves whatever it does not take to nlohmann's parser.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/JsonText.h"
#include "engine/platform/Paths.h"
#include "support/TestWorld.h"

namespace {

// Equal as trees and in every value's kind: 1 (unsigned), -1 (signed), 1.0
// (floating) and the sign of a zero all count.
bool SameTree(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type()) {
        return false;
    }
    switch (a.type()) {
    case nlohmann::json::value_t::discarded:
        return true; // both not JSON (nlohmann never calls two of them equal)
    case nlohmann::json::value_t::object: {
        if (a.size() != b.size()) {
            return false;
        }
        for (auto it = a.begin(); it != a.end(); ++it) {
            const auto other = b.find(it.key());
            if (other == b.end() || !SameTree(*it, *other)) {
                return false;
            }
        }
        return true;
    }
    case nlohmann::json::value_t::array:
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!SameTree(a[i], b[i])) {
                return false;
            }
        }
        return true;
    case nlohmann::json::value_t::number_float: {
        const double x = a.get<double>();
        const double y = b.get<double>();
        return std::memcmp(&x, &y, sizeof(x)) == 0;
    }
    default:
        return a == b;
    }
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(JsonText, TextsGiveNlohmannsTreeOrItsVerdict) {
    struct Case {
        const char* text;
        bool quick; // taken by the quick reader
    };
    const Case cases[] = {
        {R"({"name": "Road_001", "layer": 9, "active": true, "tag": null})", true},
        {"[0, -0, 1, -1, 123456789012345678, -123456789012345678]", true},
        {"[0.5, -0.0, 1e3, 1E-3, 2.5e+2, 0.1, 3.14159265358979, 1.7976931348623157e308, 5e-324]", true},
        {R"({"a": 1, "a": [2], "b": {}, "c": []})", true},
        {R"(["tab\there", "quote\" slash\/ back\\", "\b\f\n\r"])", true},
        {" \t\r\n{ \"deep\" : [ [ [ { } ] ] ] } \n", true},
        // Left to nlohmann: its own reading.
        {R"(["\u00e9\ud83d\ude00"])", false},
        {"[\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf\"]", true},
        {"\xef\xbb\xbf{\"bom\": 1}", false},
        {"[18446744073709551615, -9223372036854775808, 1234567890123456789012]", false},
        {"[1e999]", false},
        // Not JSON: discarded either way.
        {"", false},
        {"   ", false},
        {"[1, 2,]", false},
        {R"({"a": 1,})", false},
        {"[01]", false},
        {"[1.]", false},
        {"[.5]", false},
        {"[-]", false},
        {"[+1]", false},
        {"[1] x", false},
        {R"({"a" 1})", false},
        {R"({a: 1})", false},
        {"[tru]", false},
        {"[nul]", false},
        {"[\"open]", false},
        {"[\"bad \\x escape\"]", false},
        {"[\"raw\ttab\"]", false},
        {"[\"\xff\"]", false},
        {"[\"\xc0\xaf\"]", false},         // an overlong slash
        {"[\"\xe0\x80\xaf\"]", false},     // the same in three bytes
        {"[\"\xed\xa0\x80\"]", false},     // a surrogate
        {"[\"\xf4\x90\x80\x80\"]", false}, // past U+10FFFF
        {"[\"\xc3\"]", false},             // cut short
        {"[\"\xe2\x82\"]", false},
        {"// a comment\n[1]", false},
        {"{\"a\": [1, 2}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        const nlohmann::json theirs = nlohmann::json::parse(text, nullptr, false);
        EXPECT_TRUE(SameTree(JsonText::Parse(text), theirs));
        nlohmann::json quick;
        EXPECT_EQ(JsonText::ReadPlain(text, quick), c.quick);
        if (c.quick) {
            EXPECT_TRUE(SameTree(quick, theirs));
        }
    }
    // Nesting deeper than the quick reader goes is still read.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    nlohmann::json quick;
    EXPECT_FALSE(JsonText::ReadPlain(deep, quick));
    EXPECT_TRUE(SameTree(JsonText::Parse(deep), nlohmann::json::parse(deep)));
}

// Every shipped prefab and scene is read quickly, into nlohmann's very tree.
TEST(JsonText, EveryShippedPrefabAndSceneIsReadQuicklyIntoTheSameTree) {
    TestWorld world;
    int read = 0;
    for (const std::string& root : {Paths::ResourcesPath(), Paths::ContentPath() + "/Scenes"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".prefab" && extension != ".scene") {
                continue;
            }
            SCOPED_TRACE(entry.path().filename().string());
            const std::string text = ReadAll(entry.path());
            const nlohmann::json theirs = nlohmann::json::parse(text, nullptr, false);
            ASSERT_FALSE(theirs.is_discarded());
            nlohmann::json quick;
            EXPECT_TRUE(JsonText::ReadPlain(text, quick));
            EXPECT_TRUE(SameTree(quick, theirs));
            ++read;
        }
    }
    EXPECT_GT(read, 50);
}
