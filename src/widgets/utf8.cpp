/*
 * Measures, steps through, filters and capitalises UTF-8 text, with no state kept between calls.
 * Positions are byte offsets, while counts and indices are in code points. The counting and
 * stepping functions look only at whether a byte is a continuation byte, so they match real
 * characters on well-formed text such as clean_text() returns. clean_text() itself decodes each
 * sequence in full.
 */
#include "widgets/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace batu::widgets {

namespace {

constexpr unsigned char CONTINUATION_MASK = 0xc0;
constexpr unsigned char CONTINUATION = 0x80;

bool continuation(char c) { return (static_cast<unsigned char>(c) & CONTINUATION_MASK) == CONTINUATION; }

// Length of the well-formed sequence starting at `at`, 0 when broken.
size_t sequence_length(std::string_view s, size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    size_t length = 0;
    uint32_t code = 0;
    if (lead < 0x80) return 1;
    // c0 and c1 could only lead overlong forms of ASCII, so two-byte sequences need no check
    // further down.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as broken.
    if (at + length > s.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if (!continuation(s[at + i])) return 0;
        // Each continuation byte adds six bits: ş is c5 9f, so 5 << 6 | 0x1f gives 0x15f.
        code = (code << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3f);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not text.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) return 0;
    return length;
}

// Lower and capital forms of the Turkish letters outside ASCII.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> TURKISH_CAPITALS = {{
    {"i", "İ"}, {"ı", "I"}, {"ğ", "Ğ"}, {"ü", "Ü"}, {"ş", "Ş"}, {"ö", "Ö"}, {"ç", "Ç"},
}};

}  // namespace

size_t count_chars(std::string_view utf8) {
    size_t count = 0;
    for (char c : utf8)
        if (!continuation(c)) ++count;
    return count;
}

size_t previous_char(std::string_view utf8, size_t at) {
    at = std::min(at, utf8.size());
    if (at == 0) return 0;
    // Stepping back one byte first means a boundary gives the character before it, not itself.
    --at;
    while (at > 0 && continuation(utf8[at])) --at;
    return at;
}

size_t next_char(std::string_view utf8, size_t at) {
    if (at >= utf8.size()) return utf8.size();
    ++at;
    while (at < utf8.size() && continuation(utf8[at])) ++at;
    return at;
}

size_t char_offset(std::string_view utf8, size_t index) {
    size_t at = 0;
    for (size_t i = 0; i < index && at < utf8.size(); ++i) at = next_char(utf8, at);
    return at;
}

std::string clean_text(std::string_view utf8, bool keep_line_breaks) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const size_t length = sequence_length(utf8, at);
        if (length == 0) {
            // Skips a single byte, so that text after a broken lead survives: c5 41 loses c5 and
            // keeps A.
            ++at;
            continue;
        }
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const bool control = length == 1 && (lead < 0x20 || lead == 0x7f);
        if (!control || (keep_line_breaks && lead == '\n')) out.append(utf8.substr(at, length));
        at += length;
    }
    return out;
}

std::string turkish_upper(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 2);
    for (size_t at = 0; at < utf8.size();) {
        const size_t end = next_char(utf8, at);
        const std::string_view letter = utf8.substr(at, end - at);
        std::string_view capital = letter;
        // The table goes first, so i becomes İ; capital then differs from letter, and the ASCII
        // branch, which would give I, is not taken.
        for (const auto& [lower, upper] : TURKISH_CAPITALS)
            if (letter == lower) capital = upper;
        if (capital == letter && letter.size() == 1 && letter[0] >= 'a' && letter[0] <= 'z') {
            out.push_back(char(letter[0] - 'a' + 'A'));
        } else {
            out.append(capital);
        }
        at = end;
    }
    return out;
}

}  // namespace batu::widgets
