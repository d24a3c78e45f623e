/*
 * Collects blocks of text and turns them into lines of placed pieces, one list of lines for the
 * whole text. Adding or clearing blocks only marks the layout stale; the next height query or
 * placing rebuilds it through laid_out(), which sends runs to a word wrapper and rows to a cell
 * splitter. Every line has the same height, so the total height is the line count times that
 * height, and drawing finds a line's position from its index alone. Drawing reads the stored lines
 * as they are, so placing must come first after a change.
 */
#include "widgets/rich_text.h"

#include <algorithm>
#include <cmath>

#include "widgets/utf8.h"

namespace batu::widgets {

namespace {

using platform::FontWeight;

constexpr float CELL_PADDING = 6;
constexpr float NATURAL_WIDTH = 610;

FontWeight weight_of(bool bold) { return bold ? FontWeight::bold : FontWeight::regular; }

bool is_space(char c) { return c == ' ' || c == '\t'; }

// A word of a run, and whether white space came before it.
struct Word {
    std::string text;
    bool bold = false;
    std::optional<Color> color;
    bool spaced = false;
};

// The white space flag lives outside the loop over runs, so it carries from one run to the next.
// Runs "Hello " and "world" give a spaced second word, while "Hello" and "," give an unspaced one
// that stays against the word before it. White space ahead of the first word is dropped.
std::vector<Word> words_of(const std::vector<Run>& runs) {
    std::vector<Word> words;
    bool spaced = false;
    for (const Run& run : runs) {
        const std::string text = clean_text(run.text);
        size_t at = 0;
        while (at < text.size()) {
            if (is_space(text[at])) {
                spaced = true;
                ++at;
                continue;
            }
            size_t end = at;
            while (end < text.size() && !is_space(text[end])) ++end;
            words.push_back({text.substr(at, end - at), run.bold, run.color, spaced && !words.empty()});
            spaced = false;
            at = end;
        }
    }
    return words;
}

}  // namespace

RichText::RichText(float size) : size_(size) {}

void RichText::add(Block block) {
    blocks_.push_back(std::move(block));
    laid_out_width_ = -1;
}

void RichText::heading(std::string text, std::optional<Color> color) {
    // A heading is laid out like a paragraph of one bold run; the kind itself changes nothing in
    // the layout.
    add({Kind::heading, {{std::move(text), true, color}}, {}});
}

void RichText::paragraph(std::vector<Run> runs) { add({Kind::paragraph, std::move(runs), {}}); }

void RichText::blank_line() { add({Kind::blank, {}, {}}); }

void RichText::row(std::vector<Cell> cells) { add({Kind::row, {}, std::move(cells)}); }

void RichText::clear() {
    blocks_.clear();
    laid_out_width_ = -1;
}

std::string RichText::plain_text() const {
    std::string text;
    for (const Block& block : blocks_) {
        for (const Run& run : block.runs) text += run.text;
        for (size_t i = 0; i < block.cells.size(); ++i) text += (i > 0 ? "\t" : "") + block.cells[i].text;
        text += '\n';
    }
    return text;
}

void RichText::lay_out_runs(platform::Canvas& canvas, const std::vector<Run>& runs, float width,
                            std::vector<Line>& lines) const {
    Line line;
    float x = 0;
    for (const Word& word : words_of(runs)) {
        const FontWeight weight = weight_of(word.bold);
        const float w = canvas.measure_text(word.text, size_, weight);
        float space = word.spaced ? canvas.measure_text(" ", size_, weight) : 0;
        // With a width of 100, a line filled to 60, a space of 5 and a word of 40 need 105, so the
        // word opens the next line. An empty line skips this test, or a word that is too wide
        // would leave a blank line before it.
        if (!line.empty() && x + space + w > width) {
            lines.push_back(std::move(line));
            // A moved-from vector has no promised content, so it is cleared before it is filled
            // again.
            line.clear();
            x = 0;
        }
        if (line.empty()) {
            // The space that led to a break is not carried to the start of the new line.
            space = 0;
            if (w > width) {
                // A word wider than the whole line is broken where it must be.
                std::vector<std::string> pieces = wrap_text(canvas, word.text, size_, weight, width);
                // All pieces but the last become finished lines. The last stays open with x at its
                // width, so the next word can follow it on the same line. wrap_text gives at least
                // one line, which is what makes back() valid here.
                for (size_t i = 0; i + 1 < pieces.size(); ++i)
                    lines.push_back({Piece{0, std::move(pieces[i]), word.bold, word.color}});
                x = canvas.measure_text(pieces.back(), size_, weight);
                line.push_back({0, std::move(pieces.back()), word.bold, word.color});
                continue;
            }
        }
        Piece* last = line.empty() ? nullptr : &line.back();
        if (last && last->bold == word.bold && last->color == word.color) {
            // One string per style on a line: fewer strings to draw and cache.
            if (space > 0) last->text += ' ';
            last->text += word.text;
        } else {
            // A change of style opens a new piece, and the space before it becomes part of its
            // position instead of its text.
            line.push_back({x + space, word.text, word.bold, word.color});
        }
        x += space + w;
    }
    // Pushed even when empty, so a paragraph without words still takes one line.
    lines.push_back(std::move(line));
}

void RichText::lay_out_row(platform::Canvas& canvas, const std::vector<Cell>& cells, float width,
                           std::vector<Line>& lines) const {
    float shares = 0;
    // Negative shares count as zero here and below. Shares of 1 and 2 in a width of 600 give cells
    // of 200 and 400, with 188 and 388 left for text after the padding. If the shares add up to
    // zero, every cell gets no width and the division is skipped.
    for (const Cell& cell : cells) shares += std::max(0.0f, cell.share);
    Line line;
    float x = 0;
    for (const Cell& cell : cells) {
        const float cell_w = shares > 0 ? width * std::max(0.0f, cell.share) / shares : 0;
        const FontWeight weight = weight_of(cell.bold);
        const float room = std::max(0.0f, cell_w - 2 * CELL_PADDING);
        std::string text = fit_text(canvas, clean_text(cell.text), size_, weight, room);
        const float spare = room - canvas.measure_text(text, size_, weight);
        const float shift = cell.align == Align::center ? spare / 2 : cell.align == Align::end ? spare : 0;
        // The spare room is negative when even the ellipsis is wider than the cell; holding the
        // shift at zero keeps such text from starting left of the padding.
        line.push_back({x + CELL_PADDING + std::max(0.0f, shift), std::move(text), cell.bold, cell.color});
        x += cell_w;
    }
    lines.push_back(std::move(line));
}

// The layout depends on the width, the blocks and the measured fonts. Only the width is compared
// here, so whatever changes the others has to reset laid_out_width_.
const std::vector<RichText::Line>& RichText::laid_out(platform::Canvas& canvas, float width) const {
    if (width == laid_out_width_) return lines_;
    lines_.clear();
    for (const Block& block : blocks_) {
        switch (block.kind) {
            case Kind::heading:
            case Kind::paragraph: lay_out_runs(canvas, block.runs, width, lines_); break;
            case Kind::blank: lines_.emplace_back(); break;
            case Kind::row: lay_out_row(canvas, block.cells, width, lines_); break;
        }
    }
    laid_out_width_ = width;
    return lines_;
}

// A fixed reading width rather than a measured one: long paragraphs do not ask for more, and the
// text wraps to what it is given.
float RichText::natural_width(platform::Canvas&) const { return std::max(width.min, NATURAL_WIDTH); }

float RichText::natural_height(platform::Canvas& canvas, float width) const {
    return std::max(height.min, float(laid_out(canvas, width).size()) * line_height(size_));
}

void RichText::place(platform::Canvas& canvas, Rect rect) {
    Widget::place(canvas, rect);
    laid_out(canvas, rect.w);
}

void RichText::draw(const DrawState& state) const {
    const float step = line_height(size_);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Rect box{rect().x, rect().y + float(i) * step, rect().w, step};
        if (!box.overlaps(state.visible)) continue;
        for (const Piece& piece : lines_[i]) {
            const TextStyle style{.size = size_, .weight = weight_of(piece.bold)};
            draw_line(state.canvas, {box.x + piece.x, box.y, box.w - piece.x, step}, piece.text, style,
                      piece.color.value_or(state.theme.cream));
        }
    }
}

}  // namespace batu::widgets
