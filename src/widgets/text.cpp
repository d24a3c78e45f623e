/*
 * Fits text to a width by measuring it on the canvas, either by wrapping it into lines or by
 * cutting it short with an ellipsis, and draws a single line inside a box. Wrapping splits at line
 * breaks first, then at spaces, and inside a word only when the word alone is too wide. Drawing
 * neither wraps nor shortens, so callers fit the text beforehand.
 */
#include "widgets/text.h"

#include "widgets/utf8.h"

namespace batu::widgets {

namespace {

constexpr std::string_view ELLIPSIS = "…";

// Breaks one word wider than `width` into pieces that fit, at least one
// character each; all but the last go to `lines`, the last is returned.
std::string break_word(platform::Canvas& canvas, std::string_view word, float size, platform::FontWeight weight,
                       float width, std::vector<std::string>& lines) {
    std::string piece;
    for (size_t at = 0; at < word.size();) {
        const size_t end = next_char(word, at);
        std::string longer = piece;
        longer.append(word.substr(at, end - at));
        // A piece takes its first character without regard to the width. Otherwise a width smaller
        // than one character would push empty pieces.
        if (!piece.empty() && canvas.measure_text(longer, size, weight) > width) {
            lines.push_back(piece);
            piece.assign(word.substr(at, end - at));
        } else {
            piece = std::move(longer);
        }
        at = end;
    }
    return piece;
}

void wrap_paragraph(platform::Canvas& canvas, std::string_view paragraph, float size, platform::FontWeight weight,
                    float width, std::vector<std::string>& lines) {
    std::string line;
    size_t at = 0;
    while (at <= paragraph.size()) {
        size_t end = paragraph.find(' ', at);
        if (end == std::string_view::npos) end = paragraph.size();
        const std::string_view word = paragraph.substr(at, end - at);
        at = end + 1;
        // Leading, trailing and repeated spaces give empty words, which are dropped: "a  b" comes
        // out as "a b".
        if (word.empty()) continue;
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (canvas.measure_text(candidate, size, weight) <= width) {
            line = std::move(candidate);
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        // The last piece of a broken word becomes the open line, so the following word may still
        // join it.
        line = canvas.measure_text(word, size, weight) <= width ? std::string(word)
                                                                : break_word(canvas, word, size, weight, width, lines);
    }
    // Pushed even when empty, so "a\n\nb" keeps its blank middle line and an empty text gives one
    // empty line. Callers can count on at least one line.
    lines.push_back(line);
}

}  // namespace

std::vector<std::string> wrap_text(platform::Canvas& canvas, std::string_view text, float size,
                                   platform::FontWeight weight, float width) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (true) {
        const size_t end = text.find('\n', at);
        wrap_paragraph(canvas, text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at),
                       size, weight, width, lines);
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return lines;
}

std::string fit_text(platform::Canvas& canvas, std::string_view text, float size, platform::FontWeight weight,
                     float width) {
    if (canvas.measure_text(text, size, weight) <= width) return std::string(text);
    // Binary search over character counts: the shortened text grows with them.
    size_t low = 0, high = count_chars(text);
    while (low < high) {
        // Rounded up so that the search ends: with low 3 and high 4 the middle is 4, and either
        // outcome closes the gap. Rounded down it would be 3, and a fitting text would leave low
        // at 3 for good.
        const size_t middle = (low + high + 1) / 2;
        std::string candidate(text.substr(0, char_offset(text, middle)));
        candidate.append(ELLIPSIS);
        if (canvas.measure_text(candidate, size, weight) <= width) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    // When no character fits beside the ellipsis, low is 0 and the ellipsis is returned alone,
    // even if it is wider than the width asked for.
    std::string shortened(text.substr(0, char_offset(text, low)));
    return shortened.append(ELLIPSIS);
}

void draw_line(platform::Canvas& canvas, Rect box, std::string_view text, const TextStyle& style, Color color) {
    if (text.empty()) return;
    float x = box.x;
    if (style.align != Align::start) {
        // Text wider than the box makes this negative: centred text then sticks out on both sides,
        // and end-aligned text on the left.
        const float spare = box.w - canvas.measure_text(text, style.size, style.weight);
        x += style.align == Align::center ? spare / 2 : spare;
    }
    // The line is centred in the height of the box, then moved down to the baseline, the height at
    // which the canvas is given text.
    const float top = box.y + (box.h - line_height(style.size)) / 2;
    canvas.text({x, top + baseline_below_top(style.size)}, text, style.size, color, style.weight);
}

}  // namespace batu::widgets
