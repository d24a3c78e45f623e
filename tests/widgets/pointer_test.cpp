// Pointers as the hub's players use them: buttons pressed by touch, mouse and
// keys; choosers opened and chosen by mouse, touch and keys; sliders touched
// and dragged; scroll areas dragged, flicked and wheeled, and clipped.
#include <gtest/gtest.h>

#include "toolkit.h"

namespace batu::widgets {
namespace {

using platform::Key;
using platform::PadButton;

// Two buttons in a row, of which only the first counts its presses. The callback keeps the address
// of this object, so it must stay where it was built and not be copied or moved.
struct OneButton : Toolkit {
    Handle<Button> button;
    int presses = 0;
    OneButton() {
        const Handle<Row> row = ui.add<Row>(ui.root());
        button = ui.add<Button>(row, "Giriş yap", [this] { ++presses; });
        ui.add<Button>(row, "Yeni üyelik", nullptr);
        draw();
    }
};

TEST(Buttons, PressedByTapClickAndKeysButNotByTheirLookalikes) {
    struct Case {
        const char* how;
        // A plain function pointer, so the lambdas below can capture nothing and work only on the
        // object handed to them.
        void (*act)(OneButton&);
        int presses;
    };
    // Tab or the pad's down button first brings the focus to the counting button. A mouse click
    // made up from a touch has to count for nothing, because the touch itself already presses the
    // button and one tap would otherwise count twice.
    const Case cases[] = {
        {"touch tap", [](OneButton& t) { t.tap(t.centre(t.button)); }, 1},
        {"mouse click", [](OneButton& t) { t.click(t.centre(t.button)); }, 1},
        {"Enter on the focus", [](OneButton& t) { t.key(Key::tab); t.key(Key::enter); }, 1},
        {"Space on the focus", [](OneButton& t) { t.key(Key::tab); t.key(Key::space); }, 1},
        {"controller south on the focus", [](OneButton& t) { t.pad(PadButton::dpad_down); t.pad(PadButton::south); }, 1},
        {"mouse made up from a touch", [](OneButton& t) { t.click(t.centre(t.button), true); }, 0},
        {"right mouse button", [](OneButton& t) { t.click(t.centre(t.button), false, 3); }, 0},
        {"finger lifted beside it",
         [](OneButton& t) {
             t.touch(t.centre(t.button), true);
             // The finger goes down on the button but lifts at height 300, outside it, which calls
             // the press off.
             t.touch({t.centre(t.button).x, 300}, false);
         },
         0},
        {"held Enter repeating",
         [](OneButton& t) {
             t.key(Key::tab);
             // Raw key events are used here so that Enter goes down once and then repeats without
             // being released. They wait until deliver() hands them over together, and only the
             // first may press.
             t.headless.key(Key::enter, true);
             t.headless.key(Key::enter, true, true);
             t.headless.key(Key::enter, true, true);
             t.deliver();
         },
         1},
        {"disabled",
         [](OneButton& t) {
             // Touch, mouse and keys are all tried against the disabled button. If Tab lands on
             // the other button instead, Enter there changes no count, as it has no callback.
             t.ui.get(t.button)->set_enabled(false);
             t.tap(t.centre(t.button));
             t.click(t.centre(t.button));
             t.key(Key::tab);
             t.key(Key::enter);
         },
         0},
        {"second finger while the first is down",
         [](OneButton& t) {
             // Finger 0 stays down far from the button, so the tap by finger 1 is not the first
             // touch and is ignored.
             t.touch({900, 500}, true, 0);
             t.tap(t.centre(t.button), 1);
         },
         0},
    };
    for (const Case& c : cases) {
        // A fresh toolkit for each case, so that no focus, held finger or count carries over from
        // the one before.
        OneButton t;
        c.act(t);
        EXPECT_EQ(t.presses, c.presses) << c.how;
    }
}

TEST(Buttons, AtLeastTheirMinimumHeightAndShortenedWhenTooNarrow) {
    Toolkit t;
    const Handle<Button> wide = t.ui.add<Button>(t.ui.root(), "Misafir oyna · sıralamaya katılmaz", nullptr);
    // Far narrower than the title needs, which forces it to be shortened.
    t.ui.get(wide)->width = Size::fixed(120);
    t.draw();
    EXPECT_GE(t.where(wide.id).h, MIN_BUTTON_HEIGHT);
    // Nothing of the title is drawn beyond the button.
    const auto picture = t.canvas().read_image();
    const Rect r = t.where(wide.id);
    const Color backdrop = picture->pixel(int(r.right()) + 20, int(r.y + r.h / 2));
    // Looks along the button's middle, where the title runs, at the 59 columns to its right. An
    // unshortened title would leave ink there.
    for (int x = int(r.right()) + 1; x < int(r.right()) + 60; ++x)
        EXPECT_EQ(picture->pixel(x, int(r.y + r.h / 2)), backdrop) << x;
}

TEST(Buttons, TakeTheAccentOfTheChapter) {
    OneButton t;
    const Rect r = t.where(t.button.id);
    // Samples 6 pixels in from the left edge, on the button's body before the title begins. The
    // image is read anew at each call, so the same lambda serves before and after the change of
    // theme.
    auto body_colour = [&] { return t.canvas().read_image()->pixel(int(r.x) + 6, int(r.y + r.h / 2)); };
    const Color first = body_colour();
    t.ui.set_theme(Theme(INK, CREAM, GOLD, chapter_numbers(3).mint));
    // The new theme reaches the pixels only with another draw.
    t.draw();
    EXPECT_GT(body_colour().r - first.r, 0.05f) << "the forest's mint gives way to the mill's copper";
}

// A chooser with a button below it, recording each index its callback is told, in order. That
// record lets the tests tell a new choice from one that changed nothing. The callback holds this
// object's address, so it must not be moved.
struct Choosing : Toolkit {
    Handle<Chooser> chooser;
    std::vector<size_t> chosen;
    explicit Choosing(std::vector<std::string> entries) {
        chooser = ui.add<Chooser>(ui.root(), std::move(entries), 0, [this](size_t i) { chosen.push_back(i); });
        ui.get(chooser)->width = Size::fixed(400);
        ui.add<Button>(ui.root(), "Kapat", nullptr);
        draw();
    }
    // The centre of an entry on the screen: 4 pixels of margin inside the list, then the entries,
    // less what is scrolled away. Unscrolled, entry 1 lies 4 pixels and one and a half entry
    // heights below the list's top. An entry scrolled out of view gives a point outside the list,
    // so scroll to it first.
    Vec2 entry(size_t index) {
        const Rect list = ui.get(chooser)->list_rect(where(chooser.id));
        return {list.x + list.w / 2, list.y + 4 + (float(index) + 0.5f) * LIST_ENTRY_HEIGHT - ui.get(chooser)->list_offset()};
    }
};

TEST(Choosers, ChosenByMouseAndByTouch) {
    // The same steps run with each kind of pointer, each time on a new chooser.
    for (bool by_touch : {false, true}) {
        SCOPED_TRACE(by_touch ? "touch" : "mouse");
        Choosing t({"Ok tuşları  ↑ ↓ ← →", "W A S D"});
        auto press = [&](Vec2 at) { by_touch ? t.tap(at) : t.click(at); };
        press(t.centre(t.chooser));
        ASSERT_EQ(t.ui.open_chooser(), t.ui.get(t.chooser));
        t.draw();
        press(t.entry(1));
        EXPECT_EQ(t.ui.get(t.chooser)->selected(), 1u);
        EXPECT_EQ(t.chosen, std::vector<size_t>{1});
        EXPECT_EQ(t.ui.open_chooser(), nullptr) << "choosing closes the list";

        press(t.centre(t.chooser));
        // Far from both the chooser and its list, so this press can only dismiss it.
        press({900, 500});
        EXPECT_EQ(t.ui.open_chooser(), nullptr) << "a tap beside the list closes it";
        EXPECT_EQ(t.ui.get(t.chooser)->selected(), 1u) << "unchanged";
        press(t.centre(t.chooser));
        press(t.entry(1));
        // The record still holds the single 1 from the first choice: the callback reports changes,
        // not presses.
        EXPECT_EQ(t.chosen, std::vector<size_t>{1}) << "choosing the same entry again tells nothing";
    }
}

TEST(Choosers, LongListsScrollAndKeysChooseToo) {
    std::vector<std::string> countries{"Ülke seç"};
    for (const char* code : {"AT", "AZ", "BE", "DE", "FR", "GB", "NL", "TR · Türkiye", "US", "UZ"}) countries.push_back(code);
    Choosing t(countries);
    t.click(t.centre(t.chooser));
    const Rect list = t.ui.get(t.chooser)->list_rect(t.where(t.chooser.id));
    EXPECT_LE(list.bottom(), 540);
    // The 8 is the list's margin of 4 pixels above and 4 below its visible entries.
    EXPECT_LE(list.h, float(LIST_VISIBLE_ENTRIES) * LIST_ENTRY_HEIGHT + 8);
    // Ten notches are meant to run past the end, so that the limit decides the offset: the entries
    // that do not fit, times the height of one.
    t.wheel({list.x + 20, list.y + 20}, -10);
    EXPECT_FLOAT_EQ(t.ui.get(t.chooser)->list_offset(), float(countries.size() - LIST_VISIBLE_ENTRIES) * LIST_ENTRY_HEIGHT)
        << "held to the last entry";
    t.click(t.entry(countries.size() - 1));
    EXPECT_EQ(t.ui.get(t.chooser)->selected(), countries.size() - 1);

    // By touch: a drag scrolls the list without choosing.
    t.tap(t.centre(t.chooser));
    EXPECT_FLOAT_EQ(t.ui.get(t.chooser)->list_offset(), 200) << "the list opens at the chosen entry";
    // The finger moves down by 140, which brings earlier entries back: 200 - 140 = 60.
    t.drag({list.x + 50, list.y + 60}, {list.x + 50, list.y + 200});
    EXPECT_FLOAT_EQ(t.ui.get(t.chooser)->list_offset(), 60);
    EXPECT_NE(t.ui.open_chooser(), nullptr);
    // Only the mouse click above has chosen anything; the drag ended over an entry without picking
    // it.
    EXPECT_EQ(t.chosen.size(), 1u);

    t.key(Key::escape);
    EXPECT_EQ(t.ui.open_chooser(), nullptr);
    t.ui.focus(t.chooser.id);
    // Enter opens the list at index 10 of the eleven entries, two steps up reach index 8, and the
    // second Enter chooses it. Left on the closed chooser then gives index 7 directly.
    t.key(Key::enter);
    t.key(Key::up);
    t.key(Key::up);
    t.key(Key::enter);
    EXPECT_EQ(t.ui.get(t.chooser)->selected(), countries.size() - 3);
    t.key(Key::left);
    EXPECT_EQ(t.ui.get(t.chooser)->selected(), countries.size() - 4) << "left and right step while closed";
}

// Pixels of rows [from, to) between x0 and x1 that differ clearly from `ground`.
int inked_pixels(const platform::Image& picture, int x0, int x1, int from, int to, Color ground) {
    int count = 0;
    for (int y = from; y < to; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Color p = picture.pixel(x, y);
            // The differences of red, green and blue are added up, so 0.04 in each already counts
            // while slight blending does not. Alpha is not looked at, and an empty range gives 0.
            if (std::fabs(p.r - ground.r) + std::fabs(p.g - ground.g) + std::fabs(p.b - ground.b) > 0.1f) ++count;
        }
    }
    return count;
}

TEST(Choosers, AnEntryScrolledPartlyOutOfTheListShowsCut) {
    std::vector<std::string> countries;
    for (const char* code : {"AT", "AZ", "BE", "DE", "FR", "GB", "NL", "TR · Türkiye", "US", "UZ"}) countries.push_back(code);
    Choosing t(countries);
    t.click(t.centre(t.chooser));
    // Half an entry leaves the first one cut through the middle by the list's top edge.
    t.ui.get(t.chooser)->scroll_list(LIST_ENTRY_HEIGHT / 2);
    t.draw();
    const Rect list = t.ui.get(t.chooser)->list_rect(t.where(t.chooser.id));
    const auto picture = t.canvas().read_image();
    // Taken 3 pixels inside the left edge, beside the titles, to get the plain colour of the list.
    const Color panel = picture->pixel(int(list.x) + 3, int(list.y + list.h / 2));
    const int top = int(list.y) + 4;
    EXPECT_GT(inked_pixels(*picture, int(list.x) + 8, int(list.right()) - 12, top, top + 8, panel), 20)
        << "the lower half of the first entry shows at the list's top";
    // These are the two rows between the list's outer edge and its first entry. Ink here would
    // mean that the entries are clipped to the wrong rectangle.
    EXPECT_EQ(inked_pixels(*picture, int(list.x) + 8, int(list.right()) - 12, int(list.y) + 1, top - 1, panel), 0)
        << "and nothing of it over the list's edge";
}

// A slider that starts at 1 and records each value it reports, in order. Its step of 0.01 sets how
// closely the tests can expect a touched share to be met.
struct Sliding : Toolkit {
    Handle<Slider> slider;
    std::vector<float> changes;
    Sliding() {
        ui.set_frame({120, 100, 720, 300});
        slider = ui.add<Slider>(ui.root(), 1.0f, [this](float v) { changes.push_back(v); });
        ui.get(slider)->step = 0.01f;
        draw();
    }
    // Measured on the track rather than on the whole widget, since the value follows the track:
    // share 0 is its left end and 1 its right end.
    Vec2 at_share(float share) {
        const Rect track = ui.get(slider)->track();
        return {track.x + track.w * share, track.y};
    }
};

TEST(Sliders, TouchedAtAShareGiveThatShare) {
    for (float share : {0.25f, 0.5f, 0.0f, 0.8f}) {
        Sliding t;
        t.tap(t.at_share(share));
        // The tolerance is half a step, the most that rounding to hundredths can add.
        EXPECT_NEAR(t.ui.get(t.slider)->value(), share, 0.005f);
    }
    Sliding t;
    const Rect whole = t.where(t.slider.id);
    // Aimed by the widget's outer rectangle instead of its track, hence the wider tolerance of
    // 0.02.
    t.tap({whole.x + whole.w / 4, whole.y + whole.h / 2});
    EXPECT_NEAR(t.ui.get(t.slider)->value(), 0.25f, 0.02f) << "a quarter of the whole slider is about a quarter";
}

TEST(Sliders, FollowADragAndKeys) {
    Sliding t;
    // The finger ends 200 pixels past the track and 80 below it. The slider has to keep following
    // once the finger has left it, and to stop at its end.
    t.drag(t.at_share(0.5f), {t.at_share(1).x + 200, t.at_share(1).y + 80}, 10);
    EXPECT_FLOAT_EQ(t.ui.get(t.slider)->value(), 1.0f) << "held to its end";
    // The first value told is 0.5, so the touch itself already sets the slider before any
    // movement.
    EXPECT_EQ(t.changes.front(), 0.5f);
    EXPECT_EQ(t.changes.back(), 1.0f);
    t.drag(t.at_share(1.0f), {t.at_share(0).x - 50, t.at_share(0).y}, 10);
    EXPECT_FLOAT_EQ(t.ui.get(t.slider)->value(), 0.0f);

    t.key(Key::tab);
    t.key(Key::right);
    t.key(Key::right);
    // Two presses give 0.1, so an arrow key moves by 0.05, which is five of the slider's steps.
    EXPECT_NEAR(t.ui.get(t.slider)->value(), 0.1f, 1e-5f);
    t.key(Key::end);
    EXPECT_FLOAT_EQ(t.ui.get(t.slider)->value(), 1.0f);
    const size_t told = t.changes.size();
    t.key(Key::right);
    EXPECT_EQ(t.changes.size(), told) << "no change, nothing told";
}

// A scroll area with the help text's shape: headings and long paragraphs.
struct Scrolling : Toolkit {
    Handle<ScrollArea> area;
    Handle<RichText> text;
    Handle<Button> above;
    Scrolling() {
        ui.set_frame({120, 30, 720, 480});
        above = ui.add<Button>(ui.root(), "Kapat", nullptr);
        area = ui.add<ScrollArea>(ui.root());
        // Takes the height below the button but never less than 270, which gives the drags below a
        // known room to move in.
        ui.get(area)->height = Size::stretch(1, 270);
        text = ui.add<RichText>(area);
        RichText& rich = *ui.get(text);
        // Six sections make the text much longer than the area; the tests rely on more than 300
        // pixels of scrolling.
        for (int section = 0; section < 6; ++section) {
            rich.heading("SÜPER BÜYÜ · tek kullanım", Color::hex(0xffad65));
            rich.paragraph({{"İksiri aldıktan sonra "}, {"Sol ok", true}, {", "}, {"Sağ ok", true},
                            {" ve ateş tuşuna birlikte bas; kahraman her yöne ateş eder ve tek hakkı biter. "
                             "Telefonda SÜPER düğmesine dokun. Hızlı koşmak için Shift tuşunu basılı tut; kapı "
                             "kapanmadan geçersin, kaçırırsan basınç taşından yeniden açılır. Köpeği göndermek "
                             "için yön tuşuna iki kez bas; ulaşabildiği düşmanı ısırır ve geri döner."}});
            rich.blank_line();
        }
        // The reach of the scrolling depends on the laid-out text, so the first draw comes before
        // any test asks for it.
        draw();
    }
    ScrollArea& get() { return *ui.get(area); }
    Vec2 middle() { return centre(area); }
};

TEST(ScrollAreas, ADragScrollsWithTheFingerAndHoldsAtTheEnds) {
    Scrolling t;
    // Without this much room the drag of 240 would be stopped by the end of the text and prove
    // nothing about following the finger.
    ASSERT_GT(t.get().max_offset(), 300) << "the text is longer than the area";
    t.drag(t.middle(), t.middle() + Vec2{0, -240});
    EXPECT_GT(t.get().offset(), 100);
    EXPECT_NEAR(t.get().offset(), 240, 1) << "the text stays under the finger";

    // 400 down is more than the 240 scrolled before, so the top has to hold it.
    t.drag(t.middle(), t.middle() + Vec2{0, 400});
    EXPECT_FLOAT_EQ(t.get().offset(), 0) << "held at the top";
    // Each drag is kept short enough to start and end near the area; five of them add up to 1150
    // pixels, meant to pass the end.
    for (int i = 0; i < 5; ++i) t.drag(t.middle(), t.middle() + Vec2{0, -230});
    EXPECT_FLOAT_EQ(t.get().offset(), t.get().max_offset()) << "held at the bottom";

    t.ui.get(t.text)->clear();
    // The offset is brought back within the shorter text when it is laid out again.
    t.draw();
    EXPECT_FLOAT_EQ(t.get().offset(), 0) << "a shorter text is shown from its top";
}

TEST(ScrollAreas, AFlickCoastsAndStopsWhileAHeldFingerDoesNot) {
    Scrolling t;
    // Only four moves for 120 pixels, so the finger is still fast when it lifts.
    t.drag(t.middle(), t.middle() + Vec2{0, -120}, 4);
    const float released = t.get().offset();
    // Lets the frames run on without any input; movement from here on can only come from the
    // flick.
    t.steps(120);
    EXPECT_GT(t.get().offset(), released + 20) << "a flick coasts on";
    const float settled = t.get().offset();
    t.steps(60);
    EXPECT_FLOAT_EQ(t.get().offset(), settled) << "and stops";
    EXPECT_LE(settled, t.get().max_offset());

    Scrolling held;
    // The last argument keeps the finger down after the drag, so that it can rest before lifting.
    held.drag(held.middle(), held.middle() + Vec2{0, -120}, 4, false);
    held.steps(30);  // the finger rests before it lifts
    // Lifted exactly where the drag ended, because another place would count as a further move.
    held.touch(held.middle() + Vec2{0, -120}, false);
    const float rested = held.get().offset();
    held.steps(60);
    EXPECT_NEAR(held.get().offset(), rested, 1);
}

TEST(ScrollAreas, TheWheelAndKeysScrollToo) {
    Scrolling t;
    t.wheel(t.middle(), -2);
    // Two notches give 96, so one is worth 48. The five notches back would be 240 and are held at
    // 0.
    EXPECT_FLOAT_EQ(t.get().offset(), 96);
    t.wheel(t.middle(), 5);
    EXPECT_FLOAT_EQ(t.get().offset(), 0);
    // Height 10 lies above the frame, which begins at 30, so the mouse is not over the area.
    t.wheel({500, 10}, -2);
    EXPECT_FLOAT_EQ(t.get().offset(), 0) << "the wheel scrolls what the mouse is over";

    t.ui.focus(t.area.id);
    t.key(Key::down);
    t.key(Key::page_down);
    EXPECT_GT(t.get().offset(), 200);
    // Back to the top first: with text left above, the up key would scroll instead of passing the
    // focus on.
    t.ui.get(t.area)->scroll_to(0);
    t.key(Key::up);
    EXPECT_EQ(t.ui.focused(), t.above.id) << "at the top, up moves the focus on";
}

TEST(ScrollAreas, NothingIsDrawnOutsideTheArea) {
    Scrolling t;
    // A drag that leaves a line half out at both edges.
    t.drag(t.middle(), t.middle() + Vec2{0, -131});
    t.draw();
    const auto picture = t.canvas().read_image();
    const Rect area = t.where(t.area.id);
    const Color backdrop = Color::hex(0x20203f);
    // Tells whether a pixel row holds anything but the background across the area's width, and
    // stops at the first such pixel.
    auto inked = [&](int y) {
        for (int x = int(area.x); x < int(area.right()); ++x) {
            const Color p = picture->pixel(x, y);
            if (std::fabs(p.r - backdrop.r) + std::fabs(p.g - backdrop.g) + std::fabs(p.b - backdrop.b) > 0.05f) return true;
        }
        return false;
    };
    // Starts one row past the edge, as the area may end within a pixel and blend there.
    for (int y = int(area.bottom()) + 1; y < 540; ++y) EXPECT_FALSE(inked(y)) << "below, row " << y;
    for (int y = int(t.where(t.above.id).bottom()) + 1; y < int(area.y); ++y) EXPECT_FALSE(inked(y)) << "above, row " << y;
    // The picture has to show text inside as well, or an empty one would pass the two checks
    // above.
    bool any_inside = false;
    for (int y = int(area.y); y < int(area.bottom()); ++y) any_inside = any_inside || inked(y);
    EXPECT_TRUE(any_inside);
}

TEST(ScrollAreas, ALineScrolledPartlyOutShowsCutAtTheEdge) {
    Scrolling t;
    // The heading's capitals stand from about 5 to 18 pixels below its line's
    // top: scrolled by 10, their lower part is in view.
    t.get().scroll_to(10);
    t.draw();
    const Rect area = t.where(t.area.id);
    const auto picture = t.canvas().read_image();
    // With 10 pixels scrolled away, the area's first four rows show the line from 10 to 14 pixels
    // below its top, in the midst of the capitals. A line dropped whole when partly out would
    // leave them empty.
    EXPECT_GT(inked_pixels(*picture, int(area.x), int(area.right()) - 12, int(area.y), int(area.y) + 4,
                           Color::hex(0x20203f)),
              20);
}

TEST(ScrollAreas, ButtonsInsideAreTappedAndDraggedOver) {
    Toolkit t;
    t.ui.set_frame({0, 0, 400, 300});
    const Handle<ScrollArea> area = t.ui.add<ScrollArea>(t.ui.root());
    int pressed = -1;
    std::vector<Handle<Button>> rows;
    // The number is captured by value, so each button keeps its own; by reference they would all
    // share the loop's counter.
    for (int i = 0; i < 12; ++i) rows.push_back(t.ui.add<Button>(area, "Satır " + std::to_string(i), [&, i] { pressed = i; }));
    t.draw();
    t.tap(t.centre(rows[2]));
    EXPECT_EQ(pressed, 2);
    pressed = -1;
    // The drag starts on row 3 and moves 100 up, so the area takes the touch over and the button's
    // press is given up.
    t.drag(t.centre(rows[3]), t.centre(rows[3]) + Vec2{0, -100});
    EXPECT_EQ(pressed, -1) << "a drag that starts on a button scrolls instead of pressing it";
    EXPECT_NEAR(t.ui.get(area)->offset(), 100, 1);
    // Drawn again so that the centre asked for next is where the row stands after scrolling.
    t.draw();
    t.tap(t.centre(rows[5]));
    EXPECT_EQ(pressed, 5) << "tapped where it is drawn now";

    // The last row starts far below the area of at most 300 pixels, so focusing it has to scroll;
    // the draw then settles the places that are compared.
    t.ui.focus(rows[11].id);
    t.draw();
    EXPECT_TRUE(wholly_inside(t.where(area.id), t.where(rows[11].id))) << "the focus scrolls into view";
}

}  // namespace
}  // namespace batu::widgets
