// The on-screen keyboard for touch screens: a Turkish Q layout with its own
// letters (ğ ü ş ı ö ç and dotted/dotless i capitalised the Turkish way), a
// page of digits and signs, and above the keys a strip that shows the field
// being typed into, so the keys never hide it. The password keyboard keeps
// a row of digits over the letters.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "widgets/text_field.h"

namespace batu::widgets {

class OnScreenKeyboard {
public:
    enum class Action : uint8_t { type, shift, backspace, symbols, letters, space, enter, hide };
    struct Key {
        Action action = Action::type;
        std::string text;  // what a typing key types (lower case)
        Rect rect;
    };

    bool visible() const { return visible_; }
    KeyboardKind kind() const { return kind_; }
    void show(KeyboardKind kind);
    void hide();
    bool shifted() const { return shifted_; }
    bool on_symbols() const { return symbols_; }

    // The whole keyboard, strip included, along the bottom of the canvas.
    Rect area() const;
    // The keys as they are now laid out.
    std::vector<Key> keys() const;
    std::optional<Key> key_at(Vec2 point) const;
    // What a typing key types now: capitalised while shifted.
    std::string typed(const Key& key) const;
    // Shift lasts for one letter.
    void after_typing() { shifted_ = false; }
    void toggle_shift() { shifted_ = !shifted_; }
    void show_symbols(bool symbols) { symbols_ = symbols; }

    void draw(const DrawState& state, const TextField& field, std::optional<Key> pressed) const;

private:
    bool visible_ = false;
    KeyboardKind kind_ = KeyboardKind::text;
    bool shifted_ = false;
    bool symbols_ = false;
};

}  // namespace batu::widgets
