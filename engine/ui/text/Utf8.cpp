#include "engine/ui/text/TextEngine.h"

namespace {

constexpr char32_t Replacement = 0xFFFD;

// How many bytes a sequence starting with lead has, and the range its second byte
// must fall in (which rules out overlong forms, surrogates and values past U+10FFFF).
struct LeadInfo {
    int length;
    unsigned char secondMin;
    unsigned char secondMax;
};

LeadInfo InfoFor(unsigned char lead) {
    if (lead < 0x80) return {1, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

void DecodeUtf8(const std::string& utf8, std::vector<char32_t>& codepoints, std::vector<int>& offsets) {
    codepoints.clear();
    offsets.clear();
    const int size = static_cast<int>(utf8.size());
    int at = 0;
    while (at < size) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const LeadInfo info = InfoFor(lead);
        offsets.push_back(at);
        if (info.length == 1) {
            codepoints.push_back(lead);
            ++at;
            continue;
        }
        if (info.length == 0) {
            codepoints.push_back(Replacement);
            ++at;
            continue;
        }

        // A broken sequence becomes one replacement for its valid beginning; the
        // byte that broke it starts the next character.
        char32_t value = lead & (0xFF >> (info.length + 1));
        int used = 1;
        while (used < info.length && at + used < size) {
            const auto next = static_cast<unsigned char>(utf8[at + used]);
            const unsigned char low = used == 1 ? info.secondMin : 0x80;
            const unsigned char high = used == 1 ? info.secondMax : 0xBF;
            if (next < low || next > high) {
                break;
            }
            value = (value << 6) | (next & 0x3F);
            ++used;
        }
        codepoints.push_back(used == info.length ? value : Replacement);
        at += used;
    }
}
