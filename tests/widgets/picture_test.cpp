// Reference pictures of a sample hub panel holding every widget: in light
// use by mouse, with the keyboard focus shown, with a download dialog over
// it, with the on-screen keyboard up for a password, and with part of a name
// too long for its field selected.
#include <gtest/gtest.h>

#include "support/reference_picture.h"
#include "toolkit.h"

namespace batu::widgets {
namespace {

using platform::FontWeight;
using platform::Key;

constexpr Color HUB_FILL = Color::hex(0x20203f);
constexpr Color HUB_BORDER = Color::hex(0xff589f);
constexpr Color HEADING = Color::hex(0xffad65);

// The same panel is built afresh for each picture, so the pictures differ only by what a test does
// to it. Handles are kept for the widgets that tests act on or may need; the others are added and
// left alone. A change to the texts, sizes or order here alters all the reference pictures at
// once.
struct SamplePanel : Toolkit {
    Handle<TextField> name, password;
    Handle<Chooser> scheme;
    Handle<Slider> music;
    Handle<Button> sign_in, locked;
    Handle<ScrollArea> help;

    SamplePanel() {
        ui.set_frame({120, 30, 720, 480});
        ui.set_shade({0.025f, 0.02f, 0.08f, 0.95f});
        Column& root = *ui.get(ui.root());
        root.panel = Panel{HUB_FILL, HUB_BORDER, 16, 2};
        root.padding = {24, 18, 24, 18};

        const Handle<Row> header = ui.add<Row>(ui.root());
        const Handle<Label> heading =
            ui.add<Label>(header, "POYRAZ GAME · OYUNCU MERKEZİ", TextStyle{.size = 20, .weight = FontWeight::bold});
        // In a row this centres the heading up and down beside its button.
        ui.get(heading)->align = Align::center;
        ui.add<Button>(header, "Kapat", nullptr);
        const Handle<Row> navigation = ui.add<Row>(ui.root());
        for (const char* title : {"Hesabım", "Sıralama", "Ayarlar"}) ui.add<Button>(navigation, title, nullptr);

        const Handle<Row> body = ui.add<Row>(ui.root());
        // The body takes the height that the header and the navigation leave over inside the
        // root's padding.
        ui.get(body)->height = Size::stretch(1);
        ui.get(body)->spacing = 18;
        const Handle<Column> form = ui.add<Column>(body);
        ui.add<Label>(form, "Hoş geldin, Gülfem · TR", TextStyle{.size = 24});
        name = ui.add<TextField>(form, "Kullanıcı adı veya e-posta");
        password = ui.add<TextField>(form, "Şifre · en az 8 karakter", true);
        scheme = ui.add<Chooser>(form, std::vector<std::string>{"Ok tuşları  ↑ ↓ ← →", "W A S D"});
        ui.add<Label>(form, "Müzik · %60", TextStyle{.size = SMALL_TEXT_SIZE});
        // The label above is plain text and the slider has no callback, so 0.6 and the written %60
        // agree only because both are set by hand.
        music = ui.add<Slider>(form, 0.6f);
        const Handle<Row> buttons = ui.add<Row>(form);
        sign_in = ui.add<Button>(buttons, "Giriş yap", nullptr, Button::Look::primary);
        locked = ui.add<Button>(buttons, "04 · KİLİTLİ", nullptr);
        // Disabled and to the right of the sign-in button, it is what the focus test expects the
        // right arrow to pass over.
        ui.get(locked)->set_enabled(false);
        ui.add<Label>(form, "Bağlanıyor…", TextStyle{.size = SMALL_TEXT_SIZE, .color = game_theme().accent});

        help = ui.add<ScrollArea>(body);
        const Handle<RichText> text = ui.add<RichText>(help, 16.0f);
        RichText& rich = *ui.get(text);
        rich.heading("SÜPER BÜYÜ · tek kullanım", HEADING);
        // The runs are joined as they stand, so the spaces between words are written inside the
        // strings.
        rich.paragraph({{"İksiri aldıktan sonra "}, {"Sol ok", true}, {", "}, {"Sağ ok", true},
                        {" ve ateş tuşuna birlikte bas. Telefonda "}, {"SÜPER", true, GOLD}, {" düğmesine dokun."}});
        rich.blank_line();
        rich.heading("SIRALAMA", HEADING);
        // Both rows give their cells the same numbers, 0.5, 2, 1 and 1.2, so that their columns
        // match; change them together.
        rich.row({{"1.", 0.5f, Align::end}, {"gulfem", 2}, {"TR", 1}, {"04:12", 1.2f, Align::end}});
        rich.row({{"2.", 0.5f, Align::end}, {"batu_12", 2, Align::start, true}, {"TR", 1}, {"04:31", 1.2f, Align::end}});
        rich.blank_line();
        rich.heading("KÖPEĞİ BESLE", HEADING);
        rich.paragraph("Köpeğe yakınken ona doğru yön tuşuna ve Aşağı oka birlikte bas; bir biftek köpeği 5/5 yapar.");
        // Gives each widget a place, since the tests ask for centres right after construction.
        draw();
    }

    // Draws once more so that state set directly on a widget, such as a text or a progress, is in
    // the picture. The comparison answers with an empty string when the pictures agree and
    // otherwise with a description, which becomes the failure message.
    void check(const char* name_of_picture) {
        draw();
        const std::string problem =
            testing::compare_with_reference(*canvas().read_image(), std::string("widgets/reference/") + name_of_picture);
        EXPECT_TRUE(problem.empty()) << problem;
    }
};

TEST(SamplePanel, InLightUse) {
    SamplePanel t;
    t.click(t.centre(t.name));
    t.type("Gülfem");
    t.click(t.centre(t.password));
    t.type("şifre123");
    t.click(t.centre(t.scheme));
    const Rect list = t.ui.get(t.scheme)->list_rect(t.where(t.scheme.id));
    // Half an entry above the list's bottom edge lies within the last entry, which is index 1 of
    // the two.
    t.click({list.x + 60, list.bottom() - LIST_ENTRY_HEIGHT / 2});
    EXPECT_EQ(t.ui.get(t.scheme)->selected(), 1u);
    // The mouse is left resting on the button, so the picture includes how it looks under the
    // pointer.
    t.mouse_move(t.centre(t.sign_in));
    t.check("sample-panel.png");
}

TEST(SamplePanel, WithTheKeyboardFocus) {
    SamplePanel t;
    t.ui.focus(t.sign_in.id);
    t.key(Key::right);
    EXPECT_EQ(t.ui.focused(), t.sign_in.id) << "the disabled button is passed over, and nothing else is on the row";
    // The labels take no focus: up goes from the button row to the slider, then past the volume
    // label to the chooser.
    t.key(Key::up);
    EXPECT_EQ(t.ui.focused(), t.music.id);
    t.key(Key::up);
    EXPECT_EQ(t.ui.focused(), t.scheme.id);
    t.check("sample-panel-focused.png");
}

TEST(SamplePanel, WithADownloadDialog) {
    SamplePanel t;
    DialogSetup setup{.title = "Güncelleme indiriliyor", .size = {650, 230}, .progress = true};
    setup.buttons.push_back({"Vazgeç", nullptr});
    const Handle<Dialog> dialog = t.ui.open_dialog(setup);
    t.ui.get(dialog)->set_status("İndiriliyor… 4,2 / 10,0 MB");
    // The bar and the status text are set separately, so the share has to match the words: 4.2 of
    // 10.0 is 0.42.
    t.ui.get(dialog)->set_progress(0.42f);
    t.key(Key::tab);
    t.check("sample-dialog.png");
}

TEST(SamplePanel, WithTheOnScreenKeyboard) {
    SamplePanel t;
    // Touched rather than clicked, as the on-screen keyboard is expected to follow a finger.
    t.tap(t.centre(t.password));
    t.ui.get(t.password)->set_text("ğüşıöç");
    // Stops here if the keyboard is not up, before a picture without it is compared.
    ASSERT_TRUE(t.ui.keyboard().visible());
    t.check("sample-keyboard.png");
}

TEST(SamplePanel, WithASelectionInALongName) {
    SamplePanel t;
    t.click(t.centre(t.name));
    for (const char* part : {"Gülfem Yıldırım ", "Karaosmanoğlu · ", "İstanbul"}) t.type(part);
    // The caret stands at the end after typing. Six steps back from the end of the last word put
    // it after its second letter, so Shift with End selects the six letters "tanbul".
    for (int i = 0; i < 6; ++i) t.key(Key::left);
    t.hold(Key::left_shift, true);
    t.key(Key::end);
    // Shift is let go before the picture; the selection has to outlast the key.
    t.hold(Key::left_shift, false);
    t.check("sample-selection.png");
}

}  // namespace
}  // namespace batu::widgets
