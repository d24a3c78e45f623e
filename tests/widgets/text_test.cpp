// Text as the hub's players meet it: typing with Turkish letters into fields
// with limits, editing by whole characters, masked passwords, the on-screen
// keyboard, and labels that wrap to their width.
#include <gtest/gtest.h>

#include "toolkit.h"
#include "widgets/utf8.h"

namespace batu::widgets {
namespace {

using platform::Key;

// The functions work on byte offsets but move by whole characters. In "aığb" the letters a and ı
// take 1 + 2 bytes, so character 2 starts at byte 3. In "aığ" the letters start at bytes 0, 1 and
// 3, so stepping back from the end at 5, or forward from 1, both land on 3.
TEST(Utf8, CountsEditsAndCleansByCharacters) {
    EXPECT_EQ(count_chars("ğüşıöç"), 6u);
    EXPECT_EQ(std::string("ğüşıöç").size(), 12u);
    EXPECT_EQ(char_offset("aığb", 2), 3u);
    EXPECT_EQ(previous_char("aığ", 5), 3u);
    EXPECT_EQ(next_char("aığ", 1), 3u);
    // Broken sequences, overlong forms and control characters never reach a field.
    EXPECT_EQ(clean_text("a\xc4\tb\xc0\xafç\x01"), "abç");
    // A line break counts as a control character and is dropped without leaving a space, unless
    // the second argument asks to keep it.
    EXPECT_EQ(clean_text("bir\niki"), "biriki");
    EXPECT_EQ(clean_text("bir\niki", true), "bir\niki");
    // The dotted and dotless letters keep their dots: i becomes İ and ı becomes I, which a plain
    // ASCII or default-locale upper-casing would not give.
    EXPECT_EQ(turkish_upper("iığüşöç az"), "İIĞÜŞÖÇ AZ");
}

// A toolkit with one text field that already has the focus, so a test can type at once. It counts
// submits and records the text after each change, in order.
struct Field : Toolkit {
    Handle<TextField> field;
    int submitted = 0;
    std::vector<std::string> changes;

    // The field is drawn before it is clicked because centre() falls back to an empty rectangle
    // while the widget has no place on the screen. The click is a mouse click, which gives the
    // focus. Both callbacks hold this, so a Field must not be moved or copied once built.
    explicit Field(bool masked = false) {
        field = ui.add<TextField>(ui.root(), "Şifre", masked);
        get().on_submit = [this] { ++submitted; };
        get().on_change = [this](const std::string& text) { changes.push_back(text); };
        draw();
        click(centre(field));
    }
    // The handle is looked up on each call and the result is dereferenced unchecked, so the field
    // must still exist in the toolkit.
    TextField& get() { return *ui.get(field); }
};

// Each letter of "ğüşıöç" takes two bytes. A limit of 8 bytes therefore holds four of them, and a
// limit of 7 holds three (6 bytes), because the fourth would need 8. A byte limit of 0 means none.
// Text past a limit is cut rather than refused as a whole: after two runs of 30, only 12 of the 30
// y's fit into 72 characters.
TEST(TextFields, TypedTextKeepsToTheLimitsInCharactersAndBytes) {
    struct Case {
        size_t max_chars;
        size_t max_bytes;
        std::vector<std::string> typed;  // one text-input event each
        std::string expected;
    };
    const Case cases[] = {
        {4, 0, {"ğüşıöç"}, "ğüşı"},
        {4, 0, {"ğ", "ü", "ş", "ı", "ö"}, "ğüşı"},
        {254, 8, {"ğüşıöç"}, "ğüşı"},
        {254, 7, {"ğüşıöç"}, "ğüş"},   // a letter that would cross the byte limit stays out whole
        {254, 7, {"abcdef", "ğ"}, "abcdef"},
        {72, 0, {std::string(30, 'x'), std::string(30, 'x'), std::string(30, 'y')}, std::string(60, 'x') + "yyyyyyyyyyyy"},
        {254, 0, {"a\tb\x01", "\xc4"}, "ab"},
    };
    for (const Case& c : cases) {
        Field f;
        // The limits are set before anything is typed, so they act on each text event as it
        // arrives.
        f.get().max_chars = c.max_chars;
        f.get().max_bytes = c.max_bytes;
        for (const std::string& text : c.typed) f.type(text);
        EXPECT_EQ(f.get().text(), c.expected) << c.max_chars << " chars, " << c.max_bytes << " bytes";
    }
}

// Backspace removes the character before the caret and Delete the one after it. From the end of
// "ağaç", two steps left put the caret between ğ and a, so Backspace gives "aaç" and Delete gives
// "ağç". At either end of the text, or with nothing left in it, the keys do nothing; the fifth
// Backspace on four letters checks that.
TEST(TextFields, KeysEditWholeCharacters) {
    struct Case {
        std::vector<Key> keys;
        std::string expected;
    };
    // Each case starts from "ağaç" with the caret at its end.
    const Case cases[] = {
        {{Key::backspace}, "ağa"},
        {{Key::left, Key::left, Key::backspace}, "aaç"},
        {{Key::left, Key::left, Key::del}, "ağç"},
        {{Key::home, Key::del}, "ğaç"},
        {{Key::home, Key::right, Key::right, Key::backspace}, "aaç"},
        {{Key::home, Key::backspace, Key::end, Key::del}, "ağaç"},
        {{Key::backspace, Key::backspace, Key::backspace, Key::backspace, Key::backspace}, ""},
    };
    for (const Case& c : cases) {
        Field f;
        f.type("ağaç");
        for (Key key : c.keys) f.key(key);
        EXPECT_EQ(f.get().text(), c.expected);
    }

    Field f;
    f.type("ağ");
    f.key(Key::home);
    f.type("ç");
    EXPECT_EQ(f.get().text(), "çağ") << "typing goes in at the caret";
    // One text event makes one change, and moving the caret with Home makes none.
    EXPECT_EQ((std::vector<std::string>{"ağ", "çağ"}), f.changes);
    // The helper sends only the key press and release here, with no text event beside it, so a
    // field that also typed on the key itself would insert a space.
    f.key(Key::space);
    EXPECT_EQ(f.get().text(), "çağ") << "the Space key types only through its text";
    f.key(Key::enter);
    f.key(Key::keypad_enter);
    EXPECT_EQ(f.submitted, 2);
}

// One step of editing: a key (with Shift or Ctrl held) or typed text.
struct Edit {
    // A bare {Key::home} in the case tables sets only this member, so it is a plain key press
    // without a modifier.
    Key key = Key::unknown;
    bool shift = false;
    bool ctrl = false;
    std::string typed;
};

// Designated initialisers must follow the order in which Edit declares its members, so reordering
// those breaks these helpers.
Edit shifted(Key key) { return {.key = key, .shift = true}; }
Edit ctrl(Key key) { return {.key = key, .ctrl = true}; }
Edit typing(std::string text) { return {.typed = std::move(text)}; }

// Typed text takes precedence over the key. An empty string counts as no text, so the step then
// presses its key, which for typing("") is Key::unknown.
void apply(Field& f, const Edit& edit) {
    if (!edit.typed.empty()) {
        f.type(edit.typed);
        return;
    }
    // Shift wins if both flags are set, and left_ctrl is merely the leftover choice when neither
    // is; the checks around the key press keep it from being sent then. The modifier is let go
    // afterwards so that it does not leak into the next step.
    const Key held = edit.shift ? Key::left_shift : Key::left_ctrl;
    if (edit.shift || edit.ctrl) f.hold(held, true);
    f.key(edit.key);
    if (edit.shift || edit.ctrl) f.hold(held, false);
}

// The selection runs from a fixed end to the moving caret. From the end of "çığlık", Shift with
// Left twice selects "ık", and Shift with Right then shrinks it to "k". Typing, Backspace and
// Delete act on the selection as a whole, and nothing stays selected afterwards.
TEST(TextFields, ShiftSelectsByCharactersAndEditsReplaceTheSelection) {
    struct Case {
        std::vector<Edit> edits;
        std::string text;
        std::string selected;
    };
    // Each case starts from "çığlık" with the caret at its end.
    const Case cases[] = {
        {{shifted(Key::left), shifted(Key::left)}, "çığlık", "ık"},
        {{shifted(Key::home)}, "çığlık", "çığlık"},
        {{{Key::home}, shifted(Key::right), shifted(Key::right), shifted(Key::right)}, "çığlık", "çığ"},
        {{{Key::home}, shifted(Key::right), shifted(Key::right), shifted(Key::right), typing("Ş")}, "Şlık", ""},
        {{shifted(Key::left), shifted(Key::left), shifted(Key::right)}, "çığlık", "k"},
        {{shifted(Key::left), shifted(Key::left), {Key::backspace}}, "çığl", ""},
        {{{Key::home}, shifted(Key::right), {Key::del}}, "ığlık", ""},
        {{{Key::home}, shifted(Key::end), {Key::backspace}}, "", ""},
        // An arrow without Shift ends the selection at its own side.
        {{shifted(Key::left), shifted(Key::left), shifted(Key::left), {Key::left}, typing("-")}, "çığ-lık", ""},
        {{{Key::home}, shifted(Key::right), shifted(Key::right), {Key::right}, typing("-")}, "çı-ğlık", ""},
        {{ctrl(Key::a)}, "çığlık", "çığlık"},
        {{ctrl(Key::a), typing("öğe")}, "öğe", ""},
        {{ctrl(Key::a), {Key::del}, typing("ü")}, "ü", ""},
    };
    for (const Case& c : cases) {
        Field f;
        f.type("çığlık");
        for (const Edit& edit : c.edits) apply(f, edit);
        EXPECT_EQ(f.get().text(), c.text);
        EXPECT_EQ(f.get().selected_text(), c.selected) << "from " << c.text;
    }
}

TEST(TextFields, CopyCutAndPasteGoThroughTheClipboardButNeverOutOfAMaskedField) {
    Field f;
    f.type("Gülşen Öztürk");
    // Six steps left from the end cover exactly the six characters of "Öztürk", though they are
    // eight bytes long.
    for (int i = 0; i < 6; ++i) apply(f, shifted(Key::left));
    apply(f, ctrl(Key::c));
    EXPECT_EQ(f.headless.clipboard(), "Öztürk");
    EXPECT_EQ(f.get().text(), "Gülşen Öztürk");
    apply(f, ctrl(Key::x));
    EXPECT_EQ(f.headless.clipboard(), "Öztürk");
    EXPECT_EQ(f.get().text(), "Gülşen ");
    EXPECT_EQ(f.changes.back(), "Gülşen ") << "a cut is a change";
    apply(f, {Key::home});
    apply(f, ctrl(Key::v));
    EXPECT_EQ(f.get().text(), "ÖztürkGülşen ");
    apply(f, ctrl(Key::a));
    // The clipboard is filled directly, as if by another program. The line break is dropped and
    // not turned into a space, which joins the two words.
    f.headless.clipboard("Ayşe\nIşık");
    apply(f, ctrl(Key::v));
    EXPECT_EQ(f.get().text(), "AyşeIşık") << "a paste replaces the selection, on one line";

    Field masked(true);
    masked.type("şifre123");
    // The clipboard starts with a text of its own, so anything copied or cut from the masked field
    // would replace it and be noticed. The cut must leave the field's text alone as well.
    masked.headless.clipboard("önceki");
    apply(masked, ctrl(Key::a));
    apply(masked, ctrl(Key::c));
    apply(masked, ctrl(Key::x));
    EXPECT_EQ(masked.headless.clipboard(), "önceki");
    EXPECT_EQ(masked.get().text(), "şifre123");
    apply(masked, ctrl(Key::v));
    EXPECT_EQ(masked.get().text(), "önceki") << "pasting into a masked field is fine";

    // The limits count what is left once the selection goes.
    Field limited;
    // Four letters fill the 8 bytes. Selecting two of them frees 4 bytes for the paste, so of the
    // 6 bytes in "şşş" two letters go in and the third stays out.
    limited.get().max_bytes = 8;
    limited.type("ğğğğ");
    apply(limited, shifted(Key::left));
    apply(limited, shifted(Key::left));
    limited.headless.clipboard("şşş");
    apply(limited, ctrl(Key::v));
    EXPECT_EQ(limited.get().text(), "ğğşş");
}

TEST(TextFields, AMouseDragSelectsWhatItCrossesAndATouchDoesNot) {
    Field f;
    f.type("ağaç dalı");
    f.draw();
    const Rect r = f.where(f.field.id);
    // The distance from the field's left edge to its text. It must match the inset the field draws
    // with, or all the positions below point beside the letters they mean.
    constexpr float TEXT_LEFT = 12;
    // Gives the point between two letters, at mid-height, by measuring the text that comes before
    // it in the field's own size.
    auto boundary = [&](std::string_view before) {
        return Vec2{r.x + TEXT_LEFT + f.canvas().measure_text(before, f.get().text_size), r.y + r.h / 2};
    };
    f.headless.mouse_move(boundary("a"));
    f.headless.mouse_button(boundary("a"), true);
    f.headless.mouse_move(boundary("ağa"));
    // Two pixels short of the boundary and a little below the middle: the pointer need not be
    // exactly on a gap between letters or on the text's centre line.
    f.headless.mouse_move(boundary("ağaç d") + Vec2{-2, 5});
    f.headless.mouse_button(boundary("ağaç d"), false);
    // The mouse calls above only queue their events; this hands the whole drag to the toolkit in
    // order.
    f.deliver();
    EXPECT_EQ(f.get().selected_text(), "ğaç d");

    f.click(boundary("ağaç "));
    EXPECT_EQ(f.get().selected_text(), "");
    // The caret is a byte offset: "ağaç " has five characters but the caret stands at 7.
    EXPECT_EQ(f.get().caret(), std::string("ağaç ").size()) << "a click puts the caret where it lands";
    f.hold(Key::left_shift, true);
    f.click(boundary("ağaç dalı"));
    f.hold(Key::left_shift, false);
    EXPECT_EQ(f.get().selected_text(), "dalı") << "a click with Shift selects up to it";

    // This drag is made of touch events, unlike the mouse drag above. It also clears the "dalı"
    // that was still selected.
    f.drag(boundary("a"), boundary("ağaç"), 4);
    EXPECT_EQ(f.get().selected_text(), "");
    EXPECT_EQ(f.get().caret(), f.get().text().size()) << "a finger puts the caret at the end";
}

TEST(TextFields, TheSelectionIsHighlightedBehindTheText) {
    Field f;
    f.type("seçili yazı");
    f.get().select_all();
    f.draw();
    const Rect r = f.where(f.field.id);
    const auto selected = f.canvas().read_image();
    // End drops the selection without changing the text, so the highlight is what the two pictures
    // are meant to differ by.
    f.key(Key::end);
    f.draw();
    const auto plain = f.canvas().read_image();
    const float text_right = r.x + 12 + f.canvas().measure_text("seçili yazı", f.get().text_size);
    // Pixels are counted apart under the text and to its right. The few columns around the text's
    // end belong to neither count, which keeps the caret and the highlight's edge out of both.
    int tinted = 0, beyond = 0;
    for (int y = int(r.y) + 4; y < int(r.bottom()) - 4; ++y) {
        for (int x = int(r.x) + 14; x < int(text_right) - 2; ++x) tinted += selected->pixel(x, y) == plain->pixel(x, y) ? 0 : 1;
        for (int x = int(text_right) + 4; x < int(r.right()) - 4; ++x) beyond += selected->pixel(x, y) == plain->pixel(x, y) ? 0 : 1;
    }
    EXPECT_GT(tinted, 500);
    EXPECT_EQ(beyond, 0);
}

TEST(TextFields, TypingNeedsTheFocusAndTurnsTextInputOnWhileFocused) {
    Field f;
    EXPECT_TRUE(f.ui.text_input_on());
    f.type("ok");
    f.click({900, 500});  // beside the field: the focus goes
    EXPECT_FALSE(f.ui.text_input_on());
    f.type("x");
    EXPECT_EQ(f.get().text(), "ok");
}

// The drawn field: its pixels, to compare what two fields show.
std::shared_ptr<platform::Image> draw_field(bool masked, const std::string& text) {
    Field f(masked);
    f.type(text);
    f.click({900, 500});  // no caret in the picture
    f.draw();
    return f.canvas().read_image();
}

TEST(TextFields, MaskedTextShowsOneDotPerCharacter) {
    Field f(true);
    f.type("şifre12");
    EXPECT_EQ(f.get().text(), "şifre12");
    // The text is seven characters in eight bytes, so a dot for each byte would show one too many.
    EXPECT_EQ(f.get().shown_text(), "•••••••");
    EXPECT_EQ(f.get().keyboard_kind(), KeyboardKind::password);

    const auto one = draw_field(true, "şifre12");
    const auto other = draw_field(true, "parola9");
    const auto plain = draw_field(false, "şifre12");
    // Compares only the top left 400 by 60 pixels, and counts a pixel as different on any change
    // of colour.
    auto differing = [](const platform::Image& a, const platform::Image& b) {
        int count = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 400; ++x) count += a.pixel(x, y) == b.pixel(x, y) ? 0 : 1;
        return count;
    };
    EXPECT_EQ(differing(*one, *other), 0) << "two masked texts of one length look the same";
    EXPECT_GT(differing(*one, *plain), 50) << "an unmasked text shows its letters";
}

TEST(TextFields, ALongTextShowsAroundTheCaretInsideTheField) {
    Field f;
    f.get().width = Size::fixed(200);
    f.draw();
    for (int i = 0; i < 3; ++i) f.type("ğüşıöçĞÜŞİÖÇ");
    f.draw();
    const Rect r = f.where(f.field.id);
    const auto picture = f.canvas().read_image();
    // The colour outside the field is sampled at one point to its right, then expected at every
    // pixel checked there.
    const Color backdrop = picture->pixel(int(r.right()) + 30, int(r.y + r.h / 2));
    int inked_inside = 0;
    for (int y = int(r.y) + 4; y < int(r.bottom()) - 4; ++y) {
        for (int x = int(r.right()) + 2; x < int(r.right()) + 80; ++x)
            EXPECT_EQ(picture->pixel(x, y), backdrop) << "nothing beyond the field at " << x << ", " << y;
        // The pixel six in from the right edge of the same row stands for the field's empty
        // background, and whatever differs from it counts as ink. With 36 letters in a field 200
        // wide, ink this far right means the text was shifted to keep its end in view.
        for (int x = int(r.right()) - 40; x < int(r.right()) - 12; ++x)
            inked_inside += picture->pixel(x, y) == picture->pixel(int(r.right()) - 6, y) ? 0 : 1;
    }
    EXPECT_GT(inked_inside, 20) << "the end of the text, where the caret is, shows";
}

TEST(TextFields, OnScreenKeyboardComesWithATouchAndTypesTurkishLetters) {
    Toolkit t;
    const Handle<TextField> name = t.ui.add<TextField>(t.ui.root(), "Kullanıcı adı");
    const Handle<TextField> password = t.ui.add<TextField>(t.ui.root(), "Şifre", true);
    int submitted = 0;
    t.ui.get(name)->on_submit = [&] { ++submitted; };
    t.draw();

    t.click(t.centre(name));
    EXPECT_FALSE(t.ui.keyboard().visible()) << "a mouse click types on the real keyboard";
    EXPECT_TRUE(t.ui.text_input_on());

    t.tap(t.centre(password));
    ASSERT_TRUE(t.ui.keyboard().visible());
    EXPECT_EQ(t.ui.keyboard().kind(), KeyboardKind::password);
    EXPECT_FALSE(t.ui.text_input_on()) << "no system keyboard over ours";

    // Going straight from one field to another keeps the keyboard up and only changes its kind to
    // suit the field.
    t.tap(t.centre(name));
    ASSERT_TRUE(t.ui.keyboard().visible());
    EXPECT_EQ(t.ui.keyboard().kind(), KeyboardKind::text);
    EXPECT_TRUE(t.ui.keyboard().area().y > t.where(password.id).y) << "the keyboard sits low";

    // Finds a key's centre in the current layout. The text matters only for typing keys; the
    // others are found by their action alone. A letter is looked up in lower case even after
    // Shift. A missing key fails the test but still returns a point, so the taps go on.
    auto key_of = [&](OnScreenKeyboard::Action action, const std::string& text = "") {
        for (const auto& key : t.ui.keyboard().keys()) {
            const bool typing = action == OnScreenKeyboard::Action::type;
            if (key.action == action && (!typing || key.text == text))
                return Vec2{key.rect.x + key.rect.w / 2, key.rect.y + key.rect.h / 2};
        }
        ADD_FAILURE() << "no key " << text;
        return Vec2{};
    };
    using Action = OnScreenKeyboard::Action;
    t.draw();
    t.tap(key_of(Action::shift));
    t.tap(key_of(Action::type, "i"));
    t.tap(key_of(Action::type, "ğ"));
    t.tap(key_of(Action::shift));
    t.tap(key_of(Action::type, "ı"));
    t.tap(key_of(Action::space));
    t.tap(key_of(Action::type, "ş"));
    t.tap(key_of(Action::type, "x"));
    t.tap(key_of(Action::backspace));
    EXPECT_EQ(t.ui.get(name)->text(), "İğI ş") << "shift lasts one letter, capitals the Turkish way";
    // The keys are read afresh for each tap, so "7" is found only once this tap has brought up the
    // layout that holds it.
    t.tap(key_of(Action::symbols));
    t.tap(key_of(Action::type, "7"));
    EXPECT_EQ(t.ui.get(name)->text(), "İğI ş7");
    t.tap(key_of(Action::enter));
    EXPECT_EQ(submitted, 1);
    EXPECT_FALSE(t.ui.keyboard().visible());

    t.tap(t.centre(name));
    t.tap({900, 200});  // nothing there: the field lets go and the keyboard goes down
    EXPECT_FALSE(t.ui.keyboard().visible());
    EXPECT_EQ(t.ui.focused(), 0u);
}

TEST(TextFields, TheKeyboardStripShowsWhatIsTypedAndAMaskedFieldStaysMasked) {
    Toolkit t;
    const Handle<TextField> password = t.ui.add<TextField>(t.ui.root(), "Şifre", true);
    t.draw();
    t.tap(t.centre(password));
    // The text and the focus stay the same for both pictures and only the masking changes, so a
    // difference in the keyboard's top strip comes from how it shows the text.
    t.ui.get(password)->set_text("gizli");
    t.draw();
    const auto masked = t.canvas().read_image();
    t.ui.get(password)->set_masked(false);
    t.draw();
    const auto plain = t.canvas().read_image();
    const Rect strip = t.ui.keyboard().area();
    int differing = 0;
    for (int y = int(strip.y); y < int(strip.y) + 60; ++y)
        for (int x = 0; x < 300; ++x) differing += masked->pixel(x, y) == plain->pixel(x, y) ? 0 : 1;
    EXPECT_GT(differing, 50);
}

// The third text has no spaces and is wider than its label, so it must be broken inside the word,
// yet between characters. In the last one each line break starts a new line, and the blank line
// counts as one of the four.
TEST(Labels, WrapByWordsToTheirWidth) {
    struct Case {
        std::string text;
        float width;
        size_t at_least_lines;
    };
    const Case cases[] = {
        {"Bölümlerin, iksirlerin ve son fener kaydın hesabınla tüm platformlarda devam eder.", 260, 3},
        {"Your chapters, potions and last checkpoint follow your account across platforms.", 672, 1},
        {"Çokuzunbirkelimeğüşıöçhiçboşlukyokburadaçokuzunbirkelimeğüşıöç", 150, 3},
        {"Satır bir\nSatır iki\n\nSatır dört", 600, 4},
    };
    for (const Case& c : cases) {
        Toolkit t;
        const Handle<Label> label = t.ui.add<Label>(t.ui.root(), c.text);
        t.ui.set_frame({0, 0, c.width, 540});
        t.draw();
        const Label& l = *t.ui.get(label);
        EXPECT_GE(l.lines().size(), c.at_least_lines) << c.text;
        std::string joined;
        for (const std::string& line : l.lines()) {
            EXPECT_LE(t.canvas().measure_text(line, l.style().size), c.width) << line;
            // Half a character would be a broken sequence, which clean_text drops, so the two
            // would no longer be equal.
            EXPECT_EQ(clean_text(line), line) << "no letter is cut in two";
            joined += line;
        }
        std::string expected = c.text;
        // Spaces may vanish where a line wraps, so both sides are compared without them. Line
        // breaks are removed only from the expected text, since a wrapped line must not contain
        // one. Working by single bytes is fine here: neither value occurs inside a multi-byte
        // UTF-8 character.
        std::erase_if(expected, [](char ch) { return ch == ' ' || ch == '\n'; });
        std::erase_if(joined, [](char ch) { return ch == ' '; });
        EXPECT_EQ(joined, expected) << "every word is kept, in order";
        EXPECT_FLOAT_EQ(t.where(label.id).h, float(l.lines().size()) * line_height(l.style().size));
    }
}

TEST(Labels, ANewTextIsWrappedAgainAndMovesWhatFollows) {
    Toolkit t;
    const Handle<Label> status = t.ui.add<Label>(t.ui.root(), "");
    const Handle<Button> below = t.ui.add<Button>(t.ui.root(), "Tamam", nullptr);
    t.ui.set_frame({0, 0, 300, 540});
    t.draw();
    // The button's place under the still empty label. The longer text needs several lines at a
    // width of 300, which must push the button down by more than 40 pixels at the next draw.
    const float before = t.where(below.id).y;
    t.ui.get(status)->set_text("Bağlantı kurulamadı. Lütfen internet bağlantını kontrol et ve tekrar dene.");
    t.draw();
    EXPECT_GT(t.where(below.id).y, before + 40);
}

}  // namespace
}  // namespace batu::widgets
