// Keys and controllers among the widgets, modal dialogs, and handles that
// outlive what they named.
#include <gtest/gtest.h>

#include "toolkit.h"

namespace batu::widgets {
namespace {

using platform::Key;
using platform::PadAxis;
using platform::PadButton;

// The sign-in form's shape: two fields, a row of two buttons, one below.
struct Form : Toolkit {
    Handle<TextField> name, password;
    Handle<Button> sign_in, create, guest;
    // The buttons' names in the order they were pressed, so a test can tell a wrong button from a
    // missing or doubled press.
    std::vector<std::string> pressed;
    Form() {
        ui.set_frame({120, 30, 720, 480});
        name = ui.add<TextField>(ui.root(), "Kullanıcı adı veya e-posta");
        password = ui.add<TextField>(ui.root(), "Şifre · en az 8 karakter", true);
        const Handle<Row> row = ui.add<Row>(ui.root());
        sign_in = ui.add<Button>(row, "Giriş yap", [this] { pressed.push_back("sign in"); });
        create = ui.add<Button>(row, "Yeni üyelik", [this] { pressed.push_back("create"); });
        guest = ui.add<Button>(ui.root(), "Misafir oyna · sıralamaya katılmaz", [this] { pressed.push_back("guest"); });
        // Every test starts from a form already drawn, and may ask for a widget's centre at once.
        draw();
    }
};

// Having the focus and showing it are separate: the click moves the focus but leaves it unmarked.
// Keys and the controller turn the mark on, while moving the mouse or tapping turns it off again.
TEST(Focus, ShowsOnlyOnceKeysOrAControllerAreUsed) {
    Form t;
    t.click(t.centre(t.sign_in));
    EXPECT_EQ(t.ui.focused(), t.sign_in.id) << "a click moves the focus along";
    EXPECT_FALSE(t.ui.focus_visible());
    t.key(Key::tab);
    EXPECT_TRUE(t.ui.focus_visible());
    t.mouse_move({10, 10});
    EXPECT_FALSE(t.ui.focus_visible());
    t.pad(PadButton::dpad_down);
    EXPECT_TRUE(t.ui.focus_visible());
    t.tap({10, 10});
    EXPECT_FALSE(t.ui.focus_visible());
}

TEST(Focus, TabArrowsAndTheControllerMoveIt) {
    struct Case {
        const char* how;
        std::vector<Key> keys;
        const char* lands_on;
    };
    // Each case starts with nothing focused, so the first Tab or Down only reaches the name field.
    // Three Downs therefore go name, password, sign in, and a fourth step is needed to try the row
    // itself.
    const Case cases[] = {
        {"Tab from nothing", {Key::tab}, "name"},
        {"Shift+Tab from nothing", {Key::left_shift, Key::tab}, "guest"},
        {"Tab goes in order", {Key::tab, Key::tab, Key::tab, Key::tab}, "create"},
        {"Tab wraps round", {Key::tab, Key::tab, Key::tab, Key::tab, Key::tab, Key::tab}, "name"},
        {"Shift+Tab goes back", {Key::tab, Key::tab, Key::left_shift, Key::tab}, "name"},
        {"Down goes down", {Key::down, Key::down, Key::down}, "sign in"},
        {"Right goes along the row", {Key::down, Key::down, Key::down, Key::right}, "create"},
        {"Down from the row's right end", {Key::down, Key::down, Key::down, Key::right, Key::down}, "guest"},
        {"Up comes back", {Key::down, Key::down, Key::down, Key::right, Key::up}, "password"},
        {"nothing further that way", {Key::down, Key::up, Key::up}, "name"},
    };
    for (const Case& c : cases) {
        Form t;
        bool shift = false;
        for (Key key : c.keys) {
            // Shift in a list is no step of its own: it is held down over the next key and then
            // let go. Tab, Tab, Shift, Tab thus goes name, password, name.
            if (key == Key::left_shift) {
                t.hold(key, true);
                shift = true;
                continue;
            }
            t.key(key);
            if (shift) t.hold(Key::left_shift, false);
            shift = false;
        }
        const std::map<WidgetId, std::string> names = {{t.name.id, "name"}, {t.password.id, "password"},
                                                      {t.sign_in.id, "sign in"}, {t.create.id, "create"},
                                                      {t.guest.id, "guest"}};
        // The lookup falls back to "nothing" because at() would throw for an id that is not in the
        // map, such as when no widget has the focus.
        EXPECT_EQ(names.count(t.ui.focused()) ? names.at(t.ui.focused()) : "nothing", c.lands_on) << c.how;
    }

    // The same route by controller ends on the second button of the row, and the south button
    // presses what is focused.
    Form pad;
    for (PadButton b : {PadButton::dpad_down, PadButton::dpad_down, PadButton::dpad_down, PadButton::dpad_right})
        pad.pad(b);
    pad.pad(PadButton::south);
    EXPECT_EQ(pad.pressed, std::vector<std::string>{"create"});

    Form stick;
    // 0.9 moves to the name field, and 0.95 is still the same push, so it does nothing. Falling to
    // 0.1 ends that push, which lets 0.8 move on to the password field. Counting every reading
    // over the threshold would land on the sign-in button.
    for (float value : {0.9f, 0.95f, 0.1f, 0.8f, 0.0f}) {
        stick.headless.pad_axis(0, PadAxis::left_y, value);
        stick.deliver();
    }
    EXPECT_EQ(stick.ui.focused(), stick.password.id) << "one move per push of the stick";
}

TEST(Focus, EnterInAFieldSubmitsAndEscapeGoesBack) {
    Form t;
    int submitted = 0, back = 0;
    t.ui.get(t.password)->on_submit = [&] { ++submitted; };
    t.ui.on_back = [&] { ++back; };
    // Two Tabs reach the password field, the one that has on_submit set.
    t.key(Key::tab);
    t.key(Key::tab);
    t.type("gizli şifre");
    t.key(Key::enter);
    EXPECT_EQ(submitted, 1);
    // Enter in the field goes to on_submit alone and does not also press a button of the form.
    EXPECT_TRUE(t.pressed.empty());
    t.key(Key::escape);
    t.pad(PadButton::east);
    EXPECT_EQ(back, 2);
}

TEST(Dialogs, AcknowledgementTakesTheFocusAndGivesItBack) {
    Form t;
    // Puts the focus on the name field, so that there is something to give back when the dialog
    // closes.
    t.key(Key::tab);
    int acknowledged = 0;
    DialogSetup setup = acknowledgement("Güncellemeler", "Güncelsin! Bu sürüm zaten telefonunda yüklü.", "Tamam");
    setup.buttons[0].action = [&] { ++acknowledged; };
    const Handle<Dialog> dialog = t.ui.open_dialog(setup);
    t.draw();
    // The middle is at 220 + 520 / 2 = 480 and 185 + 170 / 2 = 270, which is also the middle of
    // the form's frame: 120 + 720 / 2 and 30 + 480 / 2.
    EXPECT_EQ(t.where(dialog.id), (Rect{220, 185, 520, 170})) << "centred at its size";
    EXPECT_EQ(t.ui.focused(), t.ui.get(dialog)->button(0)->id());

    // Modal: nothing beneath takes input, not even through the shade.
    t.tap(t.centre(t.guest));
    // Had the tap or this click got through, "guest" would be in pressed. The Tab that follows has
    // only the dialog's single button to go to, so the focus stays put.
    t.click(t.centre(t.guest));
    t.key(Key::tab);
    EXPECT_EQ(t.ui.focused(), t.ui.get(dialog)->button(0)->id()) << "the focus stays inside";
    EXPECT_TRUE(t.pressed.empty());

    // One key press runs the action, closes the dialog and ends the life of its widget, so the
    // handle finds nothing afterwards.
    t.key(Key::enter);
    EXPECT_EQ(acknowledged, 1);
    EXPECT_FALSE(t.ui.dialog_open());
    EXPECT_EQ(t.ui.get(dialog), nullptr);
    EXPECT_EQ(t.ui.focused(), t.name.id) << "the focus is back where it was";
}

// Button 0 confirms and button 1 cancels. Enter confirms because the focus starts on button 0, yet
// Escape and the controller's east button choose button 1 wherever the focus is.
TEST(Dialogs, ConfirmationCancelsByEscapeTheControllerAndItsButton) {
    struct Case {
        const char* how;
        void (*act)(Toolkit&, Dialog&);
        const char* outcome;
    };
    const Case cases[] = {
        {"Escape", [](Toolkit& t, Dialog&) { t.key(Key::escape); }, "later"},
        {"controller east", [](Toolkit& t, Dialog&) { t.pad(PadButton::east); }, "later"},
        {"cancel tapped", [](Toolkit& t, Dialog& d) { t.tap(t.centre(Handle<Button>{d.button(1)->id()})); }, "later"},
        {"confirm tapped", [](Toolkit& t, Dialog& d) { t.tap(t.centre(Handle<Button>{d.button(0)->id()})); }, "download"},
        {"Enter", [](Toolkit& t, Dialog&) { t.key(Key::enter); }, "download"},
        {"right then Enter", [](Toolkit& t, Dialog&) { t.key(Key::right); t.key(Key::enter); }, "later"},
    };
    for (const Case& c : cases) {
        Toolkit t;
        std::string outcome;
        // The actions append to outcome, so running both, or one of them twice, gives a text that
        // matches neither expected word.
        const Handle<Dialog> dialog = t.ui.open_dialog(
            confirmation("Batu güncellemesi", "Yeni sürüm hazır: 1.2\nAPK uygulama içinde indirilecek.",
                         {"APK indir", [&] { outcome += "download"; }}, {"Daha Sonra", [&] { outcome += "later"; }}));
        t.draw();
        // The Dialog reference is good only until the action closes the dialog, so the cases read
        // a button's id from it before they tap.
        c.act(t, *t.ui.get(dialog));
        EXPECT_EQ(outcome, c.outcome) << c.how;
        EXPECT_FALSE(t.ui.dialog_open()) << c.how;
    }
}

TEST(Dialogs, ProgressExtraButtonsAndChangedTitles) {
    Toolkit t;
    int cancelled = 0, installs = 0;
    DialogSetup setup{.title = "Güncelleme indiriliyor", .size = {650, 230}, .progress = true};
    setup.buttons.push_back({"Vazgeç", [&] { ++cancelled; }});
    const Handle<Dialog> handle = t.ui.open_dialog(setup);
    // This reference may be kept because the dialog stays open through all its uses; after the
    // close at the end only the handle is used.
    Dialog& dialog = *t.ui.get(handle);
    dialog.set_status("Bağlanıyor…");
    dialog.set_progress(0.42f);
    t.draw();
    ASSERT_NE(dialog.progress(), nullptr);
    EXPECT_FLOAT_EQ(dialog.progress()->value(), 0.42f);
    const Rect bar = t.where(dialog.progress()->id());
    EXPECT_GE(bar.w, 600);
    EXPECT_GE(bar.h, 32);
    // The bar starts 18 px below the status text; the small allowance is for rounding in the float
    // layout.
    EXPECT_NEAR(bar.y - t.where(dialog.status()->id()).bottom(), 18, 0.01f);
    EXPECT_TRUE(wholly_inside(t.where(handle.id), t.where(dialog.button(0)->id())));

    // Verified: the cancel button becomes "Later" and an install button is added.
    dialog.button(0)->set_title("Daha Sonra");
    // Replaces the action from the setup, which is why cancelled is still 0 at the end even though
    // this button is pressed.
    dialog.button(0)->set_on_press([&] { t.ui.close_dialog(handle.id); });
    // The false keeps the dialog open when the button is pressed, so the two taps below both
    // count.
    const Handle<Button> install =
        t.ui.add_dialog_button(handle, {"Yükle", [&] { ++installs; }, false});
    t.draw();
    t.tap(t.centre(install));
    t.tap(t.centre(install));
    EXPECT_EQ(installs, 2) << "a button that does not close can be pressed again";
    EXPECT_TRUE(t.ui.dialog_open());
    EXPECT_TRUE(wholly_inside(t.where(handle.id), t.where(install.id)));
    t.key(Key::escape);
    EXPECT_FALSE(t.ui.dialog_open()) << "Escape presses the first button, the cancel one";
    EXPECT_EQ(cancelled, 0);
}

// The second dialog opens while the focus is on the first one's button, and that button is gone by
// the time the second closes. The focus must then return to the name field beneath both.
TEST(Dialogs, StackedDialogsCloseInAnyOrder) {
    Form t;
    t.key(Key::tab);
    const Handle<Dialog> first = t.ui.open_dialog(acknowledgement("Bir", "Birinci", "Tamam"));
    const Handle<Dialog> second = t.ui.open_dialog(acknowledgement("İki", "İkinci", "Tamam"));
    t.ui.close_dialog(first.id);
    EXPECT_EQ(t.ui.focused(), t.ui.get(second)->button(0)->id());
    t.key(Key::escape);
    EXPECT_FALSE(t.ui.dialog_open());
    EXPECT_EQ(t.ui.focused(), t.name.id);
}

TEST(Handles, FindNothingOnceTheirWidgetsAreGone) {
    Form t;
    const Handle<Label> status = t.ui.add<Label>(t.ui.root(), "Bağlanıyor…");
    const Handle<Column> section = t.ui.add<Column>(t.ui.root());
    const Handle<Button> inside = t.ui.add<Button>(section, "İçeride", nullptr);
    // Removing the column takes the button inside it along, while the label beside it stays.
    t.ui.remove(section.id);
    EXPECT_EQ(t.ui.get(inside), nullptr) << "removed with its container";
    // Adding to a container that is gone yields an empty handle, which tests as false, and not a
    // widget without a parent.
    EXPECT_FALSE(t.ui.add<Label>(section, "geç kalan"));
    EXPECT_NE(t.ui.get(status), nullptr);

    t.ui.clear();
    EXPECT_EQ(t.ui.get(status), nullptr);
    EXPECT_EQ(t.ui.get(t.name), nullptr);
    // An id of 0 means that no widget has the focus.
    EXPECT_EQ(t.ui.focused(), 0u);
    EXPECT_EQ(t.ui.get(Handle<Button>{status.id}), nullptr);
    // The root is still there after clear(), so here it is the mismatch between its type and
    // Button that makes get() return null.
    EXPECT_EQ(t.ui.get(Handle<Button>{t.ui.root().id}), nullptr) << "a handle of the wrong kind finds nothing";
    // Drawing must still work with nothing but the root left.
    t.draw();
}

// The button's callback clears the widgets, its own button among them, while it is still running.
// The toolkit must therefore keep the callback alive until it returns.
TEST(Handles, ACallbackMayClearEverythingAndBuildAgain) {
    Toolkit t;
    std::function<void()> rebuild;
    int builds = 0;
    Handle<Button> button;
    // Captured by reference, so each new button gets the same function again, and button always
    // names the latest one.
    rebuild = [&] {
        t.ui.clear();
        ++builds;
        button = t.ui.add<Button>(t.ui.root(), "Yenile", rebuild);
        t.ui.add<TextField>(t.ui.root(), "Ad");
    };
    rebuild();
    t.draw();
    // The place stays right after every rebuild, since the same two widgets are added in the same
    // order.
    const Vec2 at = t.centre(button);
    t.tap(at);
    t.draw();
    // The rebuild dropped the focus with the old widgets, so one Tab reaches the new button, the
    // first in order.
    t.key(Key::tab);
    t.key(Key::enter);
    t.draw();
    t.click(at);
    // One build from the direct call, then one each from the tap, Enter and the click.
    EXPECT_EQ(builds, 4);
}

}  // namespace
}  // namespace batu::widgets
