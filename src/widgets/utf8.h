// Text as players type it: UTF-8, edited and counted by characters (code
// points), so a Turkish letter is one character however many bytes it takes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace batu::widgets {

size_t count_chars(std::string_view utf8);
// Byte offset of the character boundary before / after `at` (clamped to the text).
size_t previous_char(std::string_view utf8, size_t at);
size_t next_char(std::string_view utf8, size_t at);
// Byte offset of the character numbered `index` (the end when past it).
size_t char_offset(std::string_view utf8, size_t index);
// Well-formed UTF-8 only: broken sequences and control characters are dropped,
// line breaks too unless `keep_line_breaks`.
std::string clean_text(std::string_view utf8, bool keep_line_breaks = false);
// Capital letters the Turkish way: i -> İ and ı -> I; other letters of the
// Turkish alphabet and ASCII as usual.
std::string turkish_upper(std::string_view utf8);

}  // namespace batu::widgets
