/*
 * Describes the on-screen keyboard as rows of key shapes and turns them into rectangles on the
 * canvas. Layout is not stored: area, keys, key_at and draw each rebuild it from kind_ and
 * symbols_, so drawing and touch agree as long as those two are unchanged between calls. The shift
 * and symbol flags live here, but no function below acts on a key; key_at only reports which one
 * was touched and typed gives its text.
 */
#include "widgets/keyboard.h"

#include <array>
#include <string_view>

#include "widgets/chooser.h"
#include "widgets/utf8.h"

namespace batu::widgets {

namespace {

using Action = OnScreenKeyboard::Action;

constexpr float MARGIN = 8;
constexpr float GAP = 6;
constexpr float KEY_HEIGHT = 44;
constexpr float STRIP_HEIGHT = 46;
constexpr float UNITS_PER_ROW = 12;
constexpr float KEY_RADIUS = 8;
constexpr float KEY_TEXT_SIZE = 22;
constexpr float LABEL_TEXT_SIZE = 17;
constexpr float STRIP_INSET = 14;

struct KeyShape {
    Action action;
    // A view into text owned elsewhere; the rows below use string literals, which outlive it.
    std::string_view text;
    float units = 1;
};

using Row = std::vector<KeyShape>;

Row typing_row(std::string_view letters) {
    Row row;
    for (size_t at = 0; at < letters.size();) {
        // Steps by whole UTF-8 characters, since letters such as ğ and ş take two bytes and must
        // not be split over two keys.
        const size_t end = next_char(letters, at);
        row.push_back({Action::type, letters.substr(at, end - at)});
        at = end;
    }
    return row;
}

Row with_ends(KeyShape first, Row middle, KeyShape last) {
    middle.insert(middle.begin(), first);
    middle.push_back(last);
    return middle;
}

// The units add up to 12, so this row fills the full width on both pages. Texts of the page switch
// are labels, not input, and the keys with empty text get a drawn mark instead.
Row bottom_row(bool symbols) {
    return {{symbols ? Action::letters : Action::symbols, symbols ? "abc" : "123", 2},
            {Action::type, "@"},
            {Action::space, "", 5},
            {Action::type, "."},
            {Action::enter, "", 2},
            {Action::hide, ""}};
}

std::vector<Row> rows_for(KeyboardKind kind, bool symbols) {
    const KeyShape backspace{Action::backspace, "", 1.5f};
    // The symbols page is the same four rows for each kind. A password keyboard has five letter
    // rows, because digits are added on top, so it changes height when the page is switched.
    if (symbols) {
        return {typing_row("1234567890"), typing_row("-_/:;()&\"'"),
                with_ends({Action::type, "#"}, typing_row("%+=?!*,"), {Action::backspace, "", 2}),
                bottom_row(true)};
    }
    std::vector<Row> rows;
    if (kind == KeyboardKind::password) rows.push_back(typing_row("1234567890"));
    rows.push_back(typing_row("qwertyuıopğü"));
    rows.push_back(typing_row("asdfghjklşi"));
    rows.push_back(with_ends({Action::shift, "", 1.5f}, typing_row("zxcvbnmöç"), backspace));
    rows.push_back(bottom_row(false));
    return rows;
}

// Twelve unit keys and the eleven gaps between them fill the canvas inside its margins; a canvas
// 1282 wide would give units of 100.
float unit_width() { return (float(platform::CANVAS_WIDTH) - 2 * MARGIN - (UNITS_PER_ROW - 1) * GAP) / UNITS_PER_ROW; }

// A wide key also covers the gaps it replaces: with units of 100, a 2-unit key is 206 wide, just
// like two keys and their gap. Rows with the same unit total therefore line up at both ends, even
// with 1.5-unit keys.
float key_width(float units) { return units * unit_width() + (units - 1) * GAP; }

void draw_shift_mark(platform::Canvas& canvas, Vec2 c, bool on, Color color) {
    const std::array<Vec2, 7> arrow = {Vec2{c.x, c.y - 11},    Vec2{c.x + 10, c.y},     Vec2{c.x + 4, c.y},
                                       Vec2{c.x + 4, c.y + 9}, Vec2{c.x - 4, c.y + 9}, Vec2{c.x - 4, c.y},
                                       Vec2{c.x - 10, c.y}};
    if (on) {
        canvas.polygon(arrow, color);
    } else {
        canvas.polyline(arrow, 2, color, true);
    }
}

void draw_backspace_mark(platform::Canvas& canvas, Vec2 c, Color color) {
    const std::array<Vec2, 5> body = {Vec2{c.x - 14, c.y}, Vec2{c.x - 6, c.y - 9}, Vec2{c.x + 13, c.y - 9},
                                      Vec2{c.x + 13, c.y + 9}, Vec2{c.x - 6, c.y + 9}};
    canvas.polyline(body, 2, color, true);
    canvas.line({c.x - 1, c.y - 4}, {c.x + 7, c.y + 4}, 2, color);
    canvas.line({c.x - 1, c.y + 4}, {c.x + 7, c.y - 4}, 2, color);
}

void draw_enter_mark(platform::Canvas& canvas, Vec2 c, Color color) {
    const std::array<Vec2, 3> path = {Vec2{c.x + 12, c.y - 9}, Vec2{c.x + 12, c.y + 3}, Vec2{c.x - 10, c.y + 3}};
    canvas.polyline(path, 2.5f, color);
    const std::array<Vec2, 3> head = {Vec2{c.x - 15, c.y + 3}, Vec2{c.x - 7, c.y - 3}, Vec2{c.x - 7, c.y + 9}};
    canvas.polygon(head, color);
}

}  // namespace

void OnScreenKeyboard::show(KeyboardKind kind) {
    // Tested before the members are updated. Showing the same kind again while visible keeps shift
    // and the symbols page, so a repeated call does not disturb typing.
    if (!visible_ || kind != kind_) {
        shifted_ = false;
        symbols_ = false;
    }
    visible_ = true;
    kind_ = kind;
}

void OnScreenKeyboard::hide() {
    visible_ = false;
    shifted_ = false;
    symbols_ = false;
}

Rect OnScreenKeyboard::area() const {
    const float rows = float(rows_for(kind_, symbols_).size());
    // Four rows take 16 + 46 + 6 + 176 + 18 = 262, five take 312. The bottom edge stays at the
    // canvas bottom, so a change in rows moves the top edge.
    const float h = 2 * MARGIN + STRIP_HEIGHT + GAP + rows * KEY_HEIGHT + (rows - 1) * GAP;
    return {0, float(platform::CANVAS_HEIGHT) - h, float(platform::CANVAS_WIDTH), h};
}

std::vector<OnScreenKeyboard::Key> OnScreenKeyboard::keys() const {
    std::vector<Key> keys;
    float y = area().y + MARGIN + STRIP_HEIGHT + GAP;
    for (const Row& row : rows_for(kind_, symbols_)) {
        // Starts at -GAP to cancel the gap the loop adds after the last key. Without it, shorter
        // rows would sit off center.
        float row_w = -GAP;
        for (const KeyShape& shape : row) row_w += key_width(shape.units) + GAP;
        float x = (float(platform::CANVAS_WIDTH) - row_w) / 2;
        for (const KeyShape& shape : row) {
            const float w = key_width(shape.units);
            keys.push_back({shape.action, std::string(shape.text), {x, y, w, KEY_HEIGHT}});
            x += w + GAP;
        }
        y += KEY_HEIGHT + GAP;
    }
    return keys;
}

// Between keys a touch goes to the nearest key of its row, so the gaps never swallow a tap.
std::optional<OnScreenKeyboard::Key> OnScreenKeyboard::key_at(Vec2 point) const {
    std::optional<Key> nearest;
    float best = 0;
    for (const Key& key : keys()) {
        // Growing each key by 3 makes neighbors that are 6 apart meet in the middle. Touches on
        // the text strip or well beside a short row match no key and give none.
        if (!key.rect.grown(GAP / 2).contains(point)) continue;
        const float dx = point.x - (key.rect.x + key.rect.w / 2), dy = point.y - (key.rect.y + key.rect.h / 2);
        // Squared distance is enough for comparing, so no root is taken.
        const float distance = dx * dx + dy * dy;
        if (!nearest || distance < best) {
            nearest = key;
            best = distance;
        }
    }
    return nearest;
}

// Reads shift without clearing it, so drawing can call it for each letter key and show what a
// touch would type.
std::string OnScreenKeyboard::typed(const Key& key) const { return shifted_ ? turkish_upper(key.text) : key.text; }

void OnScreenKeyboard::draw(const DrawState& state, const TextField& field, std::optional<Key> pressed) const {
    const Theme& theme = state.theme;
    platform::Canvas& canvas = state.canvas;
    const Rect whole = area();
    canvas.rect(whole, theme.panel());
    canvas.rect({whole.x, whole.y, whole.w, 2}, theme.accent);

    const Rect strip{MARGIN, whole.y + MARGIN, whole.w - 2 * MARGIN, STRIP_HEIGHT};
    canvas.rounded_box(strip, KEY_RADIUS, theme.field(), theme.gold, 2);
    // The field's text is repeated in the strip above the keys, where the keyboard itself cannot
    // cover it.
    field.draw_content(state, {strip.x + STRIP_INSET, strip.y, strip.w - 2 * STRIP_INSET, strip.h}, true);

    for (const Key& key : keys()) {
        // keys() builds new objects on each call, so the pressed key is recognized by its
        // rectangle, which differs for each key of a layout.
        const bool down = pressed && pressed->rect == key.rect;
        const bool special = key.action != Action::type && key.action != Action::space;
        Color fill = special ? theme.button() : Theme::mix(theme.ink, theme.cream, 0.14f);
        if (down) fill = theme.button_hover();
        canvas.rounded_box(key.rect, KEY_RADIUS, fill, theme.accent.with_alpha(0.5f), 1);
        const Vec2 c{key.rect.x + key.rect.w / 2, key.rect.y + key.rect.h / 2};
        const TextStyle letter{.size = KEY_TEXT_SIZE, .align = Align::center};
        const TextStyle label{.size = LABEL_TEXT_SIZE, .weight = platform::FontWeight::bold, .align = Align::center};
        switch (key.action) {
            case Action::type: draw_line(canvas, key.rect, typed(key), letter, theme.cream); break;
            case Action::shift: draw_shift_mark(canvas, c, shifted_, theme.gold); break;
            case Action::backspace: draw_backspace_mark(canvas, c, theme.cream); break;
            case Action::symbols:
            case Action::letters: draw_line(canvas, key.rect, key.text, label, theme.cream); break;
            case Action::space:
                canvas.rect({key.rect.x + 40, c.y + 8, key.rect.w - 80, 2}, theme.muted_text());
                break;
            case Action::enter: draw_enter_mark(canvas, c, theme.gold); break;
            case Action::hide: draw_drop_mark(canvas, c, 8, theme.cream); break;
        }
    }
}

}  // namespace batu::widgets
