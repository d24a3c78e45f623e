// A rich text for reading: bold headings, paragraphs of runs that may be
// bold or coloured, blank lines and simple rows of cells. It ignores the
// pointer, so inside a scroll area a drag anywhere on it scrolls.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "widgets/text.h"

namespace batu::widgets {

struct Run {
    std::string text;
    bool bold = false;
    std::optional<Color> color;
};

struct Cell {
    std::string text;
    float share = 1;  // of the row's width, against the other cells' shares
    Align align = Align::start;
    bool bold = false;
    std::optional<Color> color;
};

class RichText : public Widget {
public:
    explicit RichText(float size = TEXT_SIZE);

    void heading(std::string text, std::optional<Color> color = std::nullopt);
    void paragraph(std::vector<Run> runs);
    void paragraph(std::string text) { paragraph(std::vector<Run>{{std::move(text)}}); }
    void blank_line();
    void row(std::vector<Cell> cells);
    void clear();
    // Everything it says, one block to a line: for checking the words.
    std::string plain_text() const;
    float size() const { return size_; }

    float natural_width(platform::Canvas& canvas) const override;
    float natural_height(platform::Canvas& canvas, float width) const override;
    void place(platform::Canvas& canvas, Rect rect) override;
    void draw(const DrawState& state) const override;
    void forget_measures() override { laid_out_width_ = -1; }

private:
    enum class Kind : uint8_t { heading, paragraph, blank, row };
    struct Block {
        Kind kind = Kind::paragraph;
        std::vector<Run> runs;
        std::vector<Cell> cells;
    };
    // A stretch of one line in one style, where layout put it.
    struct Piece {
        float x = 0;  // from the left edge
        std::string text;
        bool bold = false;
        std::optional<Color> color;
    };
    using Line = std::vector<Piece>;

    void add(Block block);
    const std::vector<Line>& laid_out(platform::Canvas& canvas, float width) const;
    void lay_out_runs(platform::Canvas& canvas, const std::vector<Run>& runs, float width,
                      std::vector<Line>& lines) const;
    void lay_out_row(platform::Canvas& canvas, const std::vector<Cell>& cells, float width,
                     std::vector<Line>& lines) const;

    float size_;
    std::vector<Block> blocks_;
    // The last layout, kept until the content or the width changes.
    mutable std::vector<Line> lines_;
    mutable float laid_out_width_ = -1;
};

}  // namespace batu::widgets
