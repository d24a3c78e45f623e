// A one-line text field: a placeholder while empty, a caret, typing from
// text-input events or the on-screen keyboard, editing by characters (so a
// Turkish letter is removed whole), Enter to submit, and a masked mode that
// shows one dot per character. Its limits are a number of characters and,
// optionally, a number of UTF-8 bytes, for a server that counts bytes.
#pragma once

#include <functional>
#include <string>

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

private:
    // Inserts as much of `text` as the limits allow; whether anything went in.
    bool insert(std::string_view text);
    void changed(Ui& ui);

    std::string placeholder_;
    std::string text_;
    bool masked_ = false;
    size_t caret_ = 0;
};

}  // namespace batu::widgets
