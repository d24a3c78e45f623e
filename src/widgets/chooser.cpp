/*
 * Keeps a list of entries with one selected, and handles both the closed field and the open list's
 * geometry, scrolling and drawing. The selected entry and the highlighted one are separate: moving
 * the highlight changes nothing until choose is called. Taps and keys ask Ui to open the list, and
 * the list functions take the anchor rectangle from their caller. selected_ stays a valid index
 * whenever there are entries, and is 0 when there are none.
 */
#include "widgets/chooser.h"

#include <algorithm>
#include <array>

#include "widgets/button.h"
#include "widgets/ui.h"

namespace batu::widgets {

namespace {
constexpr float TEXT_INSET = 14;
constexpr float MARK_ROOM = 34;
constexpr float MARK_SIZE = 7;
constexpr float LIST_GAP = 4;
constexpr float LIST_PADDING = 4;
constexpr float LIST_RADIUS = 10;
constexpr float SCROLL_MARK_WIDTH = 4;
}  // namespace

void draw_drop_mark(platform::Canvas& canvas, Vec2 c, float size, Color color) {
    // The point c is the middle of the mark: size 7 gives a triangle 14 wide and 7 high.
    const std::array<Vec2, 3> points = {Vec2{c.x - size, c.y - size / 2}, Vec2{c.x + size, c.y - size / 2},
                                        Vec2{c.x, c.y + size / 2}};
    canvas.polygon(points, color);
}

Chooser::Chooser(std::vector<std::string> entries, size_t selected, std::function<void(size_t)> on_change)
    : on_change(std::move(on_change)) {
    height = Size::natural(CHOOSER_HEIGHT);
    set_entries(std::move(entries), selected);
}

void Chooser::set_entries(std::vector<std::string> entries, size_t selected) {
    entries_ = std::move(entries);
    // Must follow the assignment above, because the index is clamped against the new entries.
    set_selected(selected);
    list_offset_ = 0;
}

void Chooser::set_selected(size_t index) {
    // With 3 entries, index 9 becomes 2. The empty case is split off because size() - 1 would
    // wrap.
    selected_ = entries_.empty() ? 0 : std::min(index, entries_.size() - 1);
    highlighted_ = selected_;
}

float Chooser::natural_width(platform::Canvas& canvas) const {
    float widest = 0;
    // Taking the widest of all entries keeps the width steady when the selection changes.
    for (const std::string& entry : entries_) widest = std::max(widest, canvas.measure_text(entry, text_size));
    return std::max(width.min, widest + TEXT_INSET + MARK_ROOM);
}

float Chooser::natural_height(platform::Canvas&, float) const { return std::max(height.min, CHOOSER_HEIGHT); }

void Chooser::draw(const DrawState& state) const {
    if (!rect().overlaps(state.visible)) return;
    const Theme& theme = state.theme;
    draw_body(state, *this, state.hovered == id() ? theme.button_hover() : theme.button(), theme.accent);
    const Rect text_box{rect().x + TEXT_INSET, rect().y, rect().w - TEXT_INSET - MARK_ROOM, rect().h};
    const TextStyle style{.size = text_size};
    if (!entries_.empty())
        draw_line(state.canvas, text_box, fit_text(state.canvas, entries_[selected_], text_size, style.weight, text_box.w),
                  style, theme.cream);
    draw_drop_mark(state.canvas, {rect().right() - MARK_ROOM / 2, rect().y + rect().h / 2}, MARK_SIZE, theme.gold);
}

Rect Chooser::list_rect(Rect anchor) const {
    const size_t shown = std::min(entries_.size(), LIST_VISIBLE_ENTRIES);
    // Ten entries show six, so the height is 6 * 40 + 2 * 4 = 248. Opening upward from an anchor
    // at y 500 puts the top at 500 - 4 - 248 = 248, and never above the canvas.
    const float h = float(shown) * LIST_ENTRY_HEIGHT + 2 * LIST_PADDING;
    const float below = anchor.bottom() + LIST_GAP;
    const float y = below + h <= float(platform::CANVAS_HEIGHT) ? below : std::max(0.0f, anchor.y - LIST_GAP - h);
    return {anchor.x, y, anchor.w, h};
}

std::optional<size_t> Chooser::entry_at(Rect anchor, Vec2 point) const {
    const Rect list = list_rect(anchor);
    const Rect entries{list.x, list.y + LIST_PADDING, list.w, list.h - 2 * LIST_PADDING};
    if (!entries.contains(point)) return std::nullopt;
    // The contains test has ruled out points above the entries, so the cast never sees a negative
    // value from them. A point 50 below the top at offset 80 gives 130 / 40, entry 3.
    const auto index = size_t((point.y - entries.y + list_offset_) / LIST_ENTRY_HEIGHT);
    if (index >= entries_.size()) return std::nullopt;
    return index;
}

float Chooser::max_list_offset() const {
    const size_t shown = std::min(entries_.size(), LIST_VISIBLE_ENTRIES);
    return float(entries_.size() - shown) * LIST_ENTRY_HEIGHT;
}

void Chooser::open_list() {
    highlighted_ = selected_;
    list_offset_ = 0;
    // Works from the offset just reset: with entry 8 of ten selected, its bottom edge is at 360
    // and the view is 240, so the list opens at offset 120.
    reveal_highlight();
}

void Chooser::scroll_list(float pixels) { list_offset_ = std::clamp(list_offset_ + pixels, 0.0f, max_list_offset()); }

void Chooser::move_highlight(int by) {
    if (entries_.empty()) return;
    // The sum is done in int so that stepping up from entry 0 clamps instead of wrapping. The
    // early return matters too, as an empty list would give clamp an upper bound of -1.
    highlighted_ = size_t(std::clamp(int(highlighted_) + by, 0, int(entries_.size()) - 1));
    reveal_highlight();
}

void Chooser::reveal_highlight() {
    const float top = float(highlighted_) * LIST_ENTRY_HEIGHT;
    const float view = float(std::min(entries_.size(), LIST_VISIBLE_ENTRIES)) * LIST_ENTRY_HEIGHT;
    if (top < list_offset_) list_offset_ = top;
    if (top + LIST_ENTRY_HEIGHT > list_offset_ + view) list_offset_ = top + LIST_ENTRY_HEIGHT - view;
    list_offset_ = std::clamp(list_offset_, 0.0f, max_list_offset());
}

void Chooser::choose(Ui& ui, size_t index) {
    if (index >= entries_.size()) return;
    // Compared before set_selected overwrites selected_. Choosing the current entry again notifies
    // nobody.
    const bool changed = index != selected_;
    set_selected(index);
    // The lambda holds its own copy of on_change, so replacing the member later does not alter
    // this notification.
    if (changed && on_change) ui.later([notify = on_change, index] { notify(index); });
}

void Chooser::draw_list(const DrawState& state, Rect anchor) const {
    const Theme& theme = state.theme;
    const Rect list = list_rect(anchor);
    state.canvas.rounded_box(list, LIST_RADIUS, theme.panel(), theme.gold, 2);
    const TextStyle style{.size = text_size};
    const float top = list.y + LIST_PADDING;
    // Entries scrolled partly out of the list show cut at its inner edge.
    const Rect inside{list.x, top, list.w, list.h - 2 * LIST_PADDING};
    state.canvas.push_clip(inside);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Rect entry{list.x + LIST_PADDING, top + float(i) * LIST_ENTRY_HEIGHT - list_offset_,
                         list.w - 2 * LIST_PADDING, LIST_ENTRY_HEIGHT};
        if (!entry.overlaps(inside)) continue;
        if (i == highlighted_) state.canvas.rounded_box(entry, LIST_RADIUS - 4, theme.button_hover(), theme.accent, 1);
        // The text starts at list.x + 14, in line with the text of the closed chooser.
        const Rect text_box{entry.x + TEXT_INSET - LIST_PADDING, entry.y, entry.w - TEXT_INSET - SCROLL_MARK_WIDTH * 2,
                            entry.h};
        draw_line(state.canvas, text_box, fit_text(state.canvas, entries_[i], text_size, style.weight, text_box.w),
                  style, i == selected_ ? theme.gold : theme.cream);
    }
    state.canvas.pop_clip();
    // No overflow means no mark, and no division by zero below. Ten entries give a view of 240 and
    // a share of 240 / 400, so a thumb of 144; at offset 80 of 160 it sits 48 down, half of its 96
    // of travel.
    if (max_list_offset() > 0) {
        const float view = list.h - 2 * LIST_PADDING;
        const float share = view / (view + max_list_offset());
        const float thumb_h = view * share;
        const float thumb_y = top + (view - thumb_h) * (list_offset_ / max_list_offset());
        state.canvas.rounded_box({list.right() - SCROLL_MARK_WIDTH - 3, thumb_y, SCROLL_MARK_WIDTH, thumb_h},
                                 SCROLL_MARK_WIDTH / 2, theme.accent, theme.accent, 1);
    }
}

void Chooser::tap(Ui& ui, bool) { ui.open_list(*this); }

KeyUse Chooser::key(Ui& ui, platform::Key key) {
    using platform::Key;
    switch (key) {
        case Key::enter:
        case Key::keypad_enter:
        case Key::space: ui.open_list(*this); return KeyUse::used;
        case Key::left: choose(ui, selected_ == 0 ? 0 : selected_ - 1); return KeyUse::used;
        // Past the last entry the index equals size(), which choose ignores, so stepping stops
        // there without wrapping round.
        case Key::right: choose(ui, selected_ + 1); return KeyUse::used;
        default: return KeyUse::ignored;
    }
}

}  // namespace batu::widgets
