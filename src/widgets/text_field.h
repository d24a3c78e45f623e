// A one-line text field: a placeholder while empty, a caret, typing from
// text-input events or the on-screen keyboard, editing by characters (so a
// Turkish letter is removed whole), Enter to submit, and a masked mode that
// shows one dot per character. Its limits are a number of characters and,
// optionally, a number of UTF-8 bytes, for a server that counts bytes.
//
// A selection runs from an anchor to the caret: Shift with Left/Right/Home/End
// or a mouse drag makes it, Ctrl+A selects everything, and typing, a paste,
// Backspace or Delete replace or remove it. Ctrl+C and Ctrl+X copy and cut it,
// except from a masked field, whose text never leaves it.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "widgets/text.h"

namespace batu::widgets {

enum class KeyboardKind : uint8_t { text, password };

inline constexpr size_t FIELD_MAX_CHARS = 254;

class TextField : public Widget {
public:
    explicit TextField(std::string placeholder = {}, bool masked = false);

    const std::string& text() const { return text_; }
    // Replaces the text (cut to the limits) and puts the caret at its end.
    void set_text(std::string_view text);
    const std::string& placeholder() const { return placeholder_; }
    void set_placeholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
    bool masked() const { return masked_; }
    void set_masked(bool masked) { masked_ = masked; }
    // What the field shows: the text, or a dot per character when masked.
    std::string shown_text() const;
    // The caret, as a byte offset into text().
    size_t caret() const { return caret_; }
    // The selection as byte offsets [start, end) into text(); empty when none.
    size_t selection_start() const { return std::min(anchor_, caret_); }
    size_t selection_end() const { return std::max(anchor_, caret_); }
    bool has_selection() const { return anchor_ != caret_; }
    std::string selected_text() const;
    void select_all();
    KeyboardKind keyboard_kind() const { return masked_ ? KeyboardKind::password : KeyboardKind::text; }

    size_t max_chars = FIELD_MAX_CHARS;
    size_t max_bytes = 0;  // 0: no limit in bytes
    float text_size = TEXT_SIZE;
    std::function<void()> on_submit;
    std::function<void(const std::string&)> on_change;

    float natural_width(platform::Canvas& canvas) const override;
    float natural_height(platform::Canvas& canvas, float width) const override;
    void draw(const DrawState& state) const override;
    // The text (or the placeholder) set in `inner`, the caret with it while
    // `with_caret`: the field draws itself with it, the on-screen keyboard's strip too.
    void draw_content(const DrawState& state, Rect inner, bool with_caret) const;

    bool focusable() const override { return true; }
    PointerRole pointer_role() const override { return PointerRole::tap; }
    void tap(Ui& ui, bool by_touch) override;
    KeyUse key(Ui& ui, platform::Key key) override;
    void type(Ui& ui, std::string_view text) override;
    // Ctrl with A (select all), C (copy), X (cut) or V (paste).
    void shortcut(Ui& ui, platform::Key key);
    // The mouse at canvas `x` over the field as last drawn: the caret goes to
    // the nearest character boundary, the anchor with it unless `extend`.
    void point_at(float x, bool extend);
    void forget_measures() override { edges_size_ = -1; }

private:
    // Inserts as much of `text` as the limits allow; whether anything went in.
    bool insert(std::string_view text);
    // Removes the selected text; whether there was any.
    bool erase_selection();
    void move_caret(size_t to, bool extend);
    void changed(Ui& ui);
    // Where each character boundary of shown_text() lies, from its start.
    const std::vector<float>& edges(platform::Canvas& canvas) const;
    // The first character shown in `room`: the start, or as far on as the caret needs.
    size_t first_shown(const std::vector<float>& edges, float room) const;
    size_t caret_char() const;

    std::string placeholder_;
    std::string text_;
    bool masked_ = false;
    size_t caret_ = 0;
    size_t anchor_ = 0;

    // Measures of the shown text, kept until it changes.
    mutable std::vector<float> edges_;
    mutable std::string edges_of_;
    mutable float edges_size_ = -1;
    // Where the field last drew its text, for the mouse.
    mutable float drawn_left_ = 0;
    mutable size_t drawn_first_ = 0;
};

}  // namespace batu::widgets
