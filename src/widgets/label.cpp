/*
 * Keeps one cleaned text and breaks it into lines for a given width, storing the lines with the
 * width they were made for. Measuring the height and placing both go through wrapped(), which
 * reuses the stored lines while the width stays the same. Drawing does no wrapping: it shows the
 * lines the last wrap left, so a layout has to come between a change of text or style and the next
 * draw.
 */
#include "widgets/label.h"

#include <algorithm>
#include <cmath>

#include "widgets/utf8.h"

namespace batu::widgets {

Label::Label(std::string text, TextStyle style) : text_(clean_text(text, true)), style_(style) {}

void Label::set_text(std::string text) {
    text = clean_text(text, true);
    if (text == text_) return;
    text_ = std::move(text);
    // -1 stands for no wrap, so the next wrapped() breaks the text anew; until then lines_ still
    // holds the old lines.
    wrapped_width_ = -1;
}

void Label::set_style(TextStyle style) {
    style_ = style;
    wrapped_width_ = -1;
}

const std::vector<std::string>& Label::wrapped(platform::Canvas& canvas, float width) const {
    if (width != wrapped_width_) {
        // An empty label (a status line with nothing to say yet) takes no room.
        lines_ = text_.empty() ? std::vector<std::string>{} : wrap_text(canvas, text_, style_.size, style_.weight, width);
        wrapped_width_ = width;
    }
    return lines_;
}

float Label::natural_width(platform::Canvas& canvas) const {
    float widest = 0;
    size_t at = 0;
    const std::string_view text = text_;
    // With "ab\ncd" the start goes 0, 3, 6 and stops beyond the size of 5.
    while (at <= text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        widest = std::max(widest, canvas.measure_text(text.substr(at, end - at), style_.size, style_.weight));
        at = end + 1;
    }
    // Measured widths are rounded to raster pixels; a hair more keeps the
    // line from breaking when it is given exactly this width.
    return std::max(width.min, std::ceil(widest) + 1);
}

float Label::natural_height(platform::Canvas& canvas, float width) const {
    return std::max(height.min, float(wrapped(canvas, width).size()) * line_height(style_.size));
}

void Label::place(platform::Canvas& canvas, Rect rect) {
    Widget::place(canvas, rect);
    wrapped(canvas, rect.w);
}

void Label::draw(const DrawState& state) const {
    const Color color = style_.color.value_or(state.theme.cream);
    const float step = line_height(style_.size);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Rect line{rect().x, rect().y + float(i) * step, rect().w, step};
        if (line.overlaps(state.visible)) draw_line(state.canvas, line, lines_[i], style_, color);
    }
}

}  // namespace batu::widgets
