// A text wrapped by words to the width it is given.
#pragma once

#include <string>
#include <vector>

#include "widgets/text.h"

namespace batu::widgets {

class Label : public Widget {
public:
    explicit Label(std::string text = {}, TextStyle style = {});

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    const TextStyle& style() const { return style_; }
    void set_style(TextStyle style);
    // The lines as the last layout broke them.
    const std::vector<std::string>& lines() const { return lines_; }

    float natural_width(platform::Canvas& canvas) const override;
    float natural_height(platform::Canvas& canvas, float width) const override;
    void place(platform::Canvas& canvas, Rect rect) override;
    void draw(const DrawState& state) const override;
    void forget_measures() override { wrapped_width_ = -1; }

private:
    const std::vector<std::string>& wrapped(platform::Canvas& canvas, float width) const;

    std::string text_;
    TextStyle style_;
    // Layout asks for the height at the same width several times; the last
    // wrap is kept until the text, the style or the width changes.
    mutable std::vector<std::string> lines_;
    mutable float wrapped_width_ = -1;
};

}  // namespace batu::widgets
