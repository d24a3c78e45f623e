// A drop-down chooser: shows the chosen entry; a tap (or Enter) opens the
// list of entries over everything else, which scrolls when it is long. A
// tap on an entry chooses it and closes the list; a tap beside the list
// closes it unchanged. While closed, Left/Right step through the entries.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "widgets/text.h"

namespace batu::widgets {

inline constexpr float CHOOSER_HEIGHT = 44;
inline constexpr float CHOOSER_TEXT_SIZE = 20;
inline constexpr float LIST_ENTRY_HEIGHT = 40;
inline constexpr size_t LIST_VISIBLE_ENTRIES = 6;

class Chooser : public Widget {
public:
    Chooser(std::vector<std::string> entries, size_t selected = 0, std::function<void(size_t)> on_change = {});

    const std::vector<std::string>& entries() const { return entries_; }
    void set_entries(std::vector<std::string> entries, size_t selected = 0);
    size_t selected() const { return selected_; }
    // Chooses without telling on_change.
    void set_selected(size_t index);
    std::function<void(size_t)> on_change;
    float text_size = CHOOSER_TEXT_SIZE;

    // The open list, placed below the chooser at `anchor` (where the chooser
    // is on screen), or above it when the screen ends first.
    Rect list_rect(Rect anchor) const;
    // The entry shown at `point` of the list opened at `anchor`, or none.
    std::optional<size_t> entry_at(Rect anchor, Vec2 point) const;
    float list_offset() const { return list_offset_; }
    size_t highlighted() const { return highlighted_; }
    void draw_list(const DrawState& state, Rect anchor) const;

    // Used by the toolkit while the list is open.
    void open_list();
    void scroll_list(float pixels);
    void move_highlight(int by);
    void choose(Ui& ui, size_t index);

    float natural_width(platform::Canvas& canvas) const override;
    float natural_height(platform::Canvas& canvas, float width) const override;
    void draw(const DrawState& state) const override;

    bool focusable() const override { return !entries_.empty(); }
    PointerRole pointer_role() const override { return entries_.empty() ? PointerRole::none : PointerRole::tap; }
    void tap(Ui& ui, bool by_touch) override;
    KeyUse key(Ui& ui, platform::Key key) override;

private:
    float max_list_offset() const;
    void reveal_highlight();

    std::vector<std::string> entries_;
    size_t selected_ = 0;
    size_t highlighted_ = 0;
    float list_offset_ = 0;
};

// Draws the small downward triangle of choosers and lists.
void draw_drop_mark(platform::Canvas& canvas, Vec2 center, float size, Color color);

}  // namespace batu::widgets
