// The screens without a mouse, through the real input handler: every button
// of the title, the question before a fresh start, the pause menu, the shop,
// the completion screen and the story reached and pressed with the keyboard
// alone and with a controller alone; Enter over a saved run asks first and
// keeping it leaves the file as it was; the focus shows only after a key and
// hides with the mouse; a press on a screen never also fires in play.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "support/headless_game.h"
#include "support/hub_driver.h"
#include "support/reference_picture.h"

namespace batu {
namespace {

using platform::Key;
using platform::PadAxis;
using platform::PadButton;
using testing::GameOptions;
using testing::HeadlessGame;

// A run saved at a lamp by an earlier session, spaced as no save of ours is
// written, so any rewrite of the file would show.
const std::string SAVED_RUN = R"({ "gold": 75,  "checkpoint": 2400, "elapsed": 95.5, "complete": false })";

// The device a Menus plays with, chosen when it is built, so one test body can run once with keys
// and once with pad buttons.
enum class Hand { keyboard, controller };

const char* hand_name(Hand hand) { return hand == Hand::keyboard ? "keyboard" : "controller"; }

// A headless game together with the hand that plays it. nudge, accept and back turn a wish into
// key taps or pad presses and end by drawing, so the buttons and the focus read afterwards belong
// to the screen the input led to. walk_to, press and play_as_guest are built on those three and
// report failure by returning false, leaving the assertion to the test.
struct Menus : HeadlessGame {
    Menus(Hand hand, GameOptions options = {}) : HeadlessGame(std::move(options)), hand(hand) {}

    void nudge(Direction direction) {
        if (hand == Hand::keyboard) {
            // This array and the pad's below must list their entries in the order of Direction's
            // values, because the direction's number is the index. A new order there would send
            // the wrong key without any compile error.
            const Key keys[] = {Key::left, Key::right, Key::up, Key::down};
            tap_key(keys[int(direction)]);
        } else {
            const PadButton buttons[] = {PadButton::dpad_left, PadButton::dpad_right, PadButton::dpad_up,
                                         PadButton::dpad_down};
            // Down and up again, so nothing is still held when the next nudge or accept comes.
            pad(buttons[int(direction)], true);
            pad(buttons[int(direction)], false);
        }
        draw();
    }
    void accept() {
        if (hand == Hand::keyboard) {
            tap_key(Key::enter);
        } else {
            pad(PadButton::south, true);
            pad(PadButton::south, false);
        }
        draw();
    }
    void back() {
        if (hand == Hand::keyboard) {
            tap_key(Key::escape);
        } else {
            pad(PadButton::east, true);
            pad(PadButton::east, false);
        }
        draw();
    }
    std::string focused() {
        const Forest& g = game();
        const auto* button = g._focused_button();
        // The key counts only while the focus is shown and belongs to the screen now open. A
        // hidden focus, or one left over from another screen, reads as an empty string, the same
        // as no focused button at all. The pointer is tested first because it may be null.
        return button && g.focus_shown && g.focus_screen == g._screen_id() ? button->first : "";
    }
    Rect rect_of(const std::string& key) {
        for (const auto& [name, rect] : game().buttons)
            if (name == key) return rect;
        // An unknown key gives an empty rectangle, which tests also use to show that a button is
        // not offered.
        return {};
    }
    // Shows the focus, then walks it to the button along the fewest moves the
    // screen's layout offers, each move made through the input handler.
    bool walk_to(const std::string& key) {
        // Drawing registers the buttons of the current screen; without it the walk could be
        // planned over those of the screen before.
        draw();
        // While the focus is hidden, the first press only shows it and does not move it, so the
        // route is planned from wherever it then appears.
        if (focused().empty()) nudge(Direction::down);
        // The route is worked out once, before the first nudge, so the layout must not change
        // while the focus walks.
        for (Direction direction : route(focused(), key)) nudge(direction);
        // This also catches a key that cannot be reached: route is then empty, the focus stays
        // where it is and the result is false.
        return focused() == key;
    }
    // A breadth-first search in which nearest_button supplies the neighbours. Keys join the
    // frontier in order of distance, so the first route recorded for a key is one of the shortest.
    // On the title with a saved run, going from "start" to "castle_chapter" gives right, then
    // down: "resume" is found first and "castle_chapter" lies below it.
    std::vector<Direction> route(const std::string& from, const std::string& to) {
        std::map<std::string, std::vector<Direction>> routes{{from, {}}};
        std::vector<std::string> frontier{from};
        // Counted by index because the loop appends to frontier as it runs, which would invalidate
        // iterators.
        for (size_t i = 0; i < frontier.size(); ++i) {
            // A copy, not a reference: push_back below may move the strings.
            const std::string here = frontier[i];
            if (here == to) return routes[here];
            for (Direction d : {Direction::left, Direction::right, Direction::up, Direction::down}) {
                const std::string next = nearest_button(game().buttons, rect_of(here), d);
                // An empty name means there is no button that way. routes also serves as the list
                // of visited keys, which ends the search on layouts where moves lead back, and
                // keeps a longer route from replacing a shorter one.
                if (next.empty() || routes.count(next)) continue;
                routes[next] = routes[here];
                routes[next].push_back(d);
                frontier.push_back(next);
            }
        }
        // Also what a caller gets when both keys are the same, so an empty route alone does not
        // mean failure.
        return {};
    }
    // Reaches the button and presses it.
    bool press(const std::string& key) {
        if (!walk_to(key)) return false;
        accept();
        return true;
    }
    // A start while signed out asks to sign in first: the hub's focus is
    // walked down to playing as a guest, and that is pressed.
    bool play_as_guest() {
        // The limit turns a focus that never gets to the button into a false result instead of an
        // endless loop.
        for (int moves = 0; moves < 12; ++moves) {
            // Looked up by its label in either language, since a test may have switched the game
            // to English. The pointer is fetched anew on each pass and not kept across a nudge.
            const widgets::Button* guest = testing::hub_button(game(), "Misafir oyna");
            if (!guest) guest = testing::hub_button(game(), "Play as guest");
            if (!guest) return false;
            const widgets::Ui& ui = game().hub().ui();
            // The hub keeps its own focus, apart from the game's. The button's id must match and
            // the focus must be visible, or accept might press something else.
            if (ui.focus_visible() && ui.focused() == guest->id()) {
                accept();
                // Pressing is not enough: the start counts only if the hub has closed.
                return !game().hub_visible();
            }
            nudge(Direction::down);
        }
        return false;
    }

    Hand hand;
};

// With this file in place the title offers "resume", and "start" asks before it replaces the run.
GameOptions with_saved_run() { return GameOptions{.files = {{"forest-save.json", SAVED_RUN}}, .layout = testing::flat_ground}; }

TEST(NearestButton, WalksTheTitleAsItIsLaidOut) {
    // The title's layout written out as x, y, width and height, so the rule can be checked without
    // a game. "start" ends at 75 + 244 = 319 and "resume" begins 16 further on, at 335.
    const ButtonRegistry title = {
        {"lang_tr", {686, 28, 112, 38}},   {"lang_en", {810, 28, 112, 38}},  {"start", {75, 330, 244, 53}},
        {"resume", {335, 330, 244, 53}},   {"chapters", {75, 389, 244, 32}}, {"castle_chapter", {335, 389, 244, 32}},
        {"account", {638, 76, 284, 36}},   {"ranking", {638, 120, 137, 36}}, {"settings", {785, 120, 137, 36}},
    };
    auto rect = [&](const std::string& key) {
        for (const auto& [name, r] : title)
            if (name == key) return r;
        return Rect{};
    };
    struct Move {
        const char* from;
        Direction direction;
        const char* to;
    };
    // An empty target means the focus has nowhere to go that way. Buttons need not overlap to be
    // neighbours: up from "start", which spans 75 to 319, leads to "ranking", which begins at 638.
    // Up from "account", centred on 780, picks "lang_tr", whose centre at 742 is 38 away, over
    // "lang_en" at 866, which is 86 away.
    const Move moves[] = {
        {"start", Direction::right, "resume"},     {"start", Direction::down, "chapters"},
        {"start", Direction::left, ""},            {"chapters", Direction::down, ""},
        {"resume", Direction::up, "ranking"},      {"start", Direction::up, "ranking"},
        {"ranking", Direction::down, "resume"},    {"settings", Direction::left, "ranking"},
        {"account", Direction::up, "lang_tr"},     {"lang_en", Direction::down, "account"},
        {"castle_chapter", Direction::left, "chapters"},
    };
    for (const Move& move : moves) {
        // Directions show up in a failure as their number.
        SCOPED_TRACE(std::string(move.from) + " " + std::to_string(int(move.direction)));
        EXPECT_EQ(nearest_button(title, rect(move.from), move.direction), move.to);
    }
}

// What pressing each title button is seen to do.
void expect_title_button_acts(Menus& menus, const std::string& key) {
    Forest& game = menus.game();
    if (key == "lang_tr" || key == "lang_en") {
        // Dropping the five characters of "lang_" leaves the language code, so "lang_en" expects
        // "en".
        EXPECT_EQ(game.language, key.substr(5));
    } else if (key == "start") {
        EXPECT_TRUE(game.asking_fresh_start) << "a saved run is not replaced without asking";
    } else if (key == "resume") {
        // A failed ASSERT leaves only this helper; the loop that called it carries on with its
        // next statement.
        ASSERT_TRUE(menus.play_as_guest());
        EXPECT_EQ(game.mode, Mode::playing);
        EXPECT_FLOAT_EQ(game.p.x, 2400) << "back at the saved lamp";
    } else if (key == "castle_chapter") {
        // This button leaves a scene request with the process. If none was made, value_or gives an
        // empty string and the comparison fails.
        EXPECT_EQ(menus.platform().process().take_scene_request().value_or(""), "castle_full");
    } else {
        // Guards the back() below, which needs at least one element. The remaining keys double as
        // the names of the hub sections they open.
        ASSERT_FALSE(menus.hub_openings().empty());
        EXPECT_EQ(menus.hub_openings().back(), key);
    }
}

void press_every_title_button(Hand hand) {
    Menus menus(hand, with_saved_run());
    menus.draw();
    // The keys are copied before anything is pressed, because each press can change the screen and
    // with it the list of buttons.
    std::vector<std::string> keys;
    for (const auto& [key, rect] : menus->buttons) keys.push_back(key);
    // "resume" is among the nine only because this game begins with a saved run.
    ASSERT_EQ(keys.size(), 9u) << "two languages, start, resume, chapter four and the hub's four sections";
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(menus.press(key));
        expect_title_button_acts(menus, key);
        if (menus->hub_visible()) menus.back();
        ASSERT_FALSE(menus->hub_visible()) << "the way back closes the hub";
        // The title is restored by hand: "resume" leaves the game playing and "start" leaves the
        // question open, and the next key has to be found on the plain title. The language is not
        // put back, which does no harm as buttons are found by key and not by label.
        menus->mode = Mode::title;
        menus->asking_fresh_start = false;
    }
}

TEST(KeyboardAlone, ReachesAndPressesEveryTitleButton) { press_every_title_button(Hand::keyboard); }
TEST(ControllerAlone, ReachesAndPressesEveryTitleButton) { press_every_title_button(Hand::controller); }

// A screen of the run and what each of its buttons is seen to do.
struct ScreenCase {
    const char* name;
    std::function<void(Forest&)> open;
    const char* key;
    // Gets both objects because some results show in the game's own state and others only in the
    // record of hub openings.
    std::function<bool(Forest&, HeadlessGame&)> acted;
};

bool hub_opened(HeadlessGame& game, const char* section) {
    // Only the latest opening counts, so the one left by the "settings" row cannot satisfy the
    // "ranking" row after it.
    return !game.hub_openings().empty() && game.hub_openings().back() == section;
}

void press_every_run_screen_button(Hand hand) {
    // In these openers the fields are set after _start, so nothing a new run resets can undo them.
    // The comma operator evaluates from left to right, which keeps that order.
    auto paused = [](Forest& g) { g._start(false), g.mode = Mode::paused; };
    auto shop = [](Forest& g) { g._start(false), g.gold = 5000, g.mode = Mode::shop; };
    auto complete = [](Forest& g) { g._start(false), g.mode = Mode::complete; };
    auto story = [](Forest& g) { g._begin_story(); };
    // Buying must leave the player in the shop, hence the check of the mode beside the ownership.
    // The helpers here return lambdas that capture by value, since those outlive the call that
    // made them.
    auto owns = [](const char* item) {
        return [item](Forest& g, HeadlessGame&) { return g._owns(item) && g.mode == Mode::shop; };
    };
    auto in_mode = [](Mode mode) { return [mode](Forest& g, HeadlessGame&) { return g.mode == mode; }; };
    auto hub = [](const char* section) { return [section](Forest&, HeadlessGame& h) { return hub_opened(h, section); }; };
    const ScreenCase cases[] = {
        {"pause", paused, "continue", in_mode(Mode::playing)},
        {"pause", paused, "menu", in_mode(Mode::title)},
        {"pause", paused, "settings", hub("settings")},
        {"pause", paused, "ranking", hub("ranking")},
        {"shop", shop, "flame", [](Forest& g, HeadlessGame&) { return g.damage == 2; }},
        {"shop", shop, "cloak", owns("cloak")},
        {"shop", shop, "boots", owns("boots")},
        {"shop", shop, "range", owns("range")},
        {"shop", shop, "rapid", owns("rapid")},
        {"shop", shop, "try", in_mode(Mode::playing)},
        {"shop", shop, "finish", in_mode(Mode::complete)},
        {"complete", complete, "chapters", hub("chapters")},
        {"complete", complete, "replay", in_mode(Mode::intro)},
        {"complete", complete, "ranking", hub("ranking")},
        {"complete", complete, "next_chapter", [](Forest& g, HeadlessGame&) { return g.chapter == 2 && g.mode == Mode::intro; }},
        {"story", story, "skip", in_mode(Mode::playing)},
    };
    // One game per screen; the screen is opened afresh before each button.
    std::string open_screen;
    std::unique_ptr<Menus> menus;
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.key);
        // A new game is built whenever the name differs from the row before, so the rows of one
        // screen should stay next to each other.
        if (open_screen != c.name) menus = std::make_unique<Menus>(hand, GameOptions{.layout = testing::flat_ground});
        open_screen = c.name;
        (*menus)->_select_chapter(1);
        // Runs after the chapter is set to one, so a row that moves on, as "next_chapter" does,
        // cannot carry its chapter into a later row of the same screen.
        c.open(menus->game());
        ASSERT_TRUE(menus->press(c.key));
        EXPECT_TRUE(c.acted(menus->game(), *menus));
        // menus-> reaches the Menus itself, while (*menus)-> goes through its own arrow to the
        // game inside.
        if ((*menus)->hub_visible()) menus->back();
        ASSERT_FALSE((*menus)->hub_visible()) << "the way back closes the hub";
    }
}

TEST(KeyboardAlone, ReachesAndPressesEveryButtonOfPauseShopCompletionAndStory) {
    press_every_run_screen_button(Hand::keyboard);
}
TEST(ControllerAlone, ReachesAndPressesEveryButtonOfPauseShopCompletionAndStory) {
    press_every_run_screen_button(Hand::controller);
}

// Each row gets a game of its own and one press of the controller's east button. For the
// completion screen and the title the expected mode is the one they opened in, because there the
// button must change nothing.
TEST(BackButton, LeavesEachScreenTheNaturalWay) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the openers below capture nothing.
        void (*open)(Forest&);
        Mode after;
    };
    const Case cases[] = {
        {"pause resumes", [](Forest& g) { g._start(false), g.mode = Mode::paused; }, Mode::playing},
        {"shop leaves to try the powers", [](Forest& g) { g._start(false), g.mode = Mode::shop; }, Mode::playing},
        {"story skips", [](Forest& g) { g._begin_story(); }, Mode::playing},
        {"completion stays", [](Forest& g) { g._start(false), g.mode = Mode::complete; }, Mode::complete},
        {"title stays", [](Forest&) {}, Mode::title},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menus menus(Hand::controller, GameOptions{.layout = testing::flat_ground});
        c.open(menus.game());
        menus.draw();
        menus.back();
        EXPECT_EQ(menus->mode, c.after);
    }
}

TEST(FreshStart, EnterOverASavedRunAsksAndKeepingLeavesTheFileAsItWas) {
    for (Hand hand : {Hand::keyboard, Hand::controller}) {
        SCOPED_TRACE(hand_name(hand));
        Menus menus(hand, with_saved_run());
        menus.draw();
        // No focus has been shown yet, so this press acts on the title as a whole and counts as a
        // start.
        menus.accept();
        ASSERT_TRUE(menus->asking_fresh_start);
        EXPECT_EQ(menus->mode, Mode::title);
        EXPECT_EQ(menus.focused(), "keep") << "the safe answer is the one under the focus";
        EXPECT_TRUE(menus.rect_of("start").empty()) << "only the question's buttons can be pressed";
        // Gives a save written on a timer the chance to show up in the file; the fresh run in a
        // later test is given the same six seconds to write its first one.
        menus.step_seconds(6);
        menus.accept();
        EXPECT_FALSE(menus->asking_fresh_start);
        EXPECT_EQ(menus->mode, Mode::title);
        EXPECT_EQ(menus.files().read_text("forest-save.json").value_or(""), SAVED_RUN) << "kept byte for byte";
        EXPECT_EQ(menus.focused(), "resume") << "kept, the focus waits on the way back to the lamp";
        // Goes straight on from the line above: the focus already rests on "resume", so no walk is
        // needed before pressing.
        menus.accept();
        ASSERT_TRUE(menus.play_as_guest());
        EXPECT_EQ(menus->mode, Mode::playing);
        // The position comes from the "checkpoint" of SAVED_RUN, and the 75 checked next from its
        // "gold".
        EXPECT_FLOAT_EQ(menus->p.x, 2400);
        EXPECT_EQ(menus->gold, 75);
    }
}

TEST(FreshStart, ContinuingIntoAChapterWithASavedRunAsksToo) {
    GameOptions options{.layout = testing::flat_ground};
    // The save belongs to chapter two, the one the completion screen leads to, and not to the
    // chapter being played.
    options.files["ruins-save.json"] = SAVED_RUN;
    options.files["progress-0.json"] = "[1]";
    Menus menus(Hand::keyboard, options);
    menus->_start(false);
    menus->mode = Mode::complete;
    menus.draw();
    // Without a save this button opens the next chapter's story. Here the chapter still changes,
    // but the game stops at its title with the question open.
    ASSERT_TRUE(menus.tap_button("next_chapter"));
    EXPECT_EQ(menus->chapter, 2);
    EXPECT_EQ(menus->mode, Mode::title);
    ASSERT_TRUE(menus->asking_fresh_start);
    // Every tap_button in this test follows a draw, because a button can be tapped only once its
    // screen has registered it.
    menus.draw();
    ASSERT_TRUE(menus.tap_button("keep"));
    EXPECT_EQ(menus.files().read_text("ruins-save.json").value_or(""), SAVED_RUN) << "kept byte for byte";
    menus.draw();
    ASSERT_TRUE(menus.tap_button("resume"));
    ASSERT_TRUE(menus.play_as_guest());
    EXPECT_EQ(menus->mode, Mode::playing);
    EXPECT_FLOAT_EQ(menus->p.x, 2400);
}

// Four separate games, so no answer can affect another: Escape, the controller's Start with the
// east button, the mouse choosing to start over, and last a game with nothing saved.
TEST(FreshStart, EveryWayOfAskingCanBeAnswered) {
    Menus escape(Hand::keyboard, with_saved_run());
    escape.draw();
    escape.tap_key(Key::enter);
    escape.draw();
    escape.tap_key(Key::escape);
    EXPECT_FALSE(escape->asking_fresh_start) << "Escape keeps the save";
    EXPECT_EQ(escape->mode, Mode::title);

    Menus pad(Hand::controller, with_saved_run());
    pad.draw();
    // Sent directly and not through accept(), which would press the south button instead of Start.
    pad.pad(PadButton::start, true);
    pad.pad(PadButton::start, false);
    pad.draw();
    ASSERT_TRUE(pad->asking_fresh_start) << "the controller's Start asks as Enter does";
    pad.back();
    EXPECT_FALSE(pad->asking_fresh_start) << "the east button keeps the save";

    Menus mouse(Hand::keyboard, with_saved_run());
    mouse.draw();
    ASSERT_TRUE(mouse.tap_button("start"));
    ASSERT_TRUE(mouse->asking_fresh_start) << "the start button asks too";
    mouse.draw();
    ASSERT_TRUE(mouse.tap_button("start_over"));
    ASSERT_TRUE(mouse.play_as_guest());
    EXPECT_EQ(mouse->mode, Mode::intro) << "starting over begins with the story";
    // Enter skips the story, since the run has to be in play before the wait below can bring its
    // first save.
    mouse.tap_key(Key::enter);
    mouse.step_seconds(6);
    EXPECT_NE(mouse.files().read_text("forest-save.json").value_or(""), SAVED_RUN)
        << "the fresh run's first save takes the old one's place";

    Menus fresh(Hand::keyboard, GameOptions{.layout = testing::flat_ground});
    fresh.tap_key(Key::enter);
    ASSERT_TRUE(fresh.play_as_guest());
    EXPECT_EQ(fresh->mode, Mode::intro) << "with nothing saved there is nothing to ask";
}

TEST(Focus, WasdTheStickAndSpaceWorkToo) {
    Menus menus(Hand::keyboard, with_saved_run());
    menus.draw();
    menus.tap_key(Key::s);
    menus.draw();
    EXPECT_EQ(menus.focused(), "start") << "the first press shows where the focus is";
    menus.tap_key(Key::d);
    menus.draw();
    EXPECT_EQ(menus.focused(), "resume");
    // Two readings of one push: the second, at 0.9, arrives without a return to the centre and
    // must not move the focus again. Positive y is down, negative x further below is left.
    menus.stick(PadAxis::left_y, 0.8f);
    menus.stick(PadAxis::left_y, 0.9f);
    menus.draw();
    EXPECT_EQ(menus.focused(), "castle_chapter") << "one push of the stick moves once";
    // The stick goes back to the centre before it is pushed another way, which makes the next push
    // a new one.
    menus.stick(PadAxis::left_y, 0);
    menus.stick(PadAxis::left_x, -0.8f);
    menus.draw();
    EXPECT_EQ(menus.focused(), "chapters");
    menus.stick(PadAxis::left_x, 0);
    // Up from "chapters" is "start", the button Space then presses.
    menus.tap_key(Key::w);
    menus.draw();
    menus.tap_key(Key::space);
    EXPECT_TRUE(menus->asking_fresh_start) << "Space presses the focused start";
}

TEST(Focus, ShowsOnlyAfterAKeyAndHidesWhenTheMouseMoves) {
    Menus menus(Hand::keyboard, GameOptions{.files = {{"language.txt", "en"}}});
    // Fixes the animation clock. The last picture must equal the first exactly, so nothing but the
    // focus ring may differ between them.
    menus->tick = 2.5f;
    menus.draw();
    const auto unfocused = menus.canvas().read_image();
    EXPECT_EQ(menus.focused(), "");
    menus.tap_key(Key::down);
    menus.draw();
    EXPECT_GT(testing::picture_difference(*unfocused, *menus.canvas().read_image()), 0.0005)
        << "a key shows the focus ring";
    menus.platform().mouse_move({400, 300});
    // mouse_move only queues an event with the platform; the game learns of it when the queue is
    // handed to handle.
    for (const auto& event : menus.platform().events()) menus->handle(event);
    menus.draw();
    EXPECT_EQ(menus.focused(), "");
    EXPECT_EQ(testing::picture_difference(*unfocused, *menus.canvas().read_image()), 0) << "the mouse hides it";
    menus.nudge(Direction::down);
    EXPECT_EQ(menus.focused(), "start") << "the next key shows it where it was, without moving it";
}

TEST(Focus, AScreenThatOpensByItselfTakesNoStrayPress) {
    HeadlessGame game(GameOptions{.layout = testing::flat_ground});
    game->_start(false);
    game->gold = 5000;
    // A shot fired in play just before the door, pressed and released so the next press is a new
    // one.
    game.press(Key::space);
    game.release(Key::space);
    game->mode = Mode::shop;  // as when the hero walks in at the door, firing
    game.step();
    // Arrives after the mode has changed but before the shop has been drawn once. The player
    // cannot have seen the screen yet, so the press must buy nothing and finish nothing.
    game.press(Key::space);
    game.draw();
    EXPECT_EQ(game->mode, Mode::shop) << "the shot on its way does not finish the chapter";
    EXPECT_EQ(game->gold, 5000);
    game.release(Key::space);
    // The draw has now shown the shop and the key was let go, so the same key works, and it lands
    // on "finish" without any walk.
    game.tap_key(Key::space);
    EXPECT_EQ(game->mode, Mode::complete) << "once shown, Space presses the focused finish";
}

// The same key means one thing on a screen and another in play: Space presses a button or fires,
// and the south button presses a button or climbs and jumps. A press used up by the screen must
// stay dead in play until it is released.
TEST(Focus, APressOnAScreenDoesNotAlsoFireOrClimbInPlay) {
    HeadlessGame game(GameOptions{.layout = testing::flat_ground});
    game->_start(false);
    game.tap_key(Key::escape);
    game.draw();
    game.press(Key::space);
    ASSERT_EQ(game->mode, Mode::playing) << "Space pressed the focused continue";
    EXPECT_FALSE(game->_action("fire")) << "the same press does not fire";
    // The release is what frees the key; without it the next press would not count as a new one.
    game.release(Key::space);
    game.press(Key::space);
    EXPECT_TRUE(game->_action("fire")) << "the next one does";
    game.release(Key::space);

    game.pad(PadButton::start, true);
    game.pad(PadButton::start, false);
    game.draw();
    // Start paused the run again, so this press lands on the focused "continue" and brings play
    // back with the button still held.
    game.pad(PadButton::south, true);
    ASSERT_EQ(game->mode, Mode::playing);
    EXPECT_FALSE(game->_action("up"));
    // The jump has a buffer of its own beside the "up" action, so it is checked separately: a
    // press stored there would make the hero jump as soon as play resumes.
    EXPECT_FLOAT_EQ(game->jump_buffer, 0) << "nor jump";
    game.pad(PadButton::south, false);
    game.pad(PadButton::south, true);
    EXPECT_TRUE(game->_action("up"));
}

}  // namespace
}  // namespace batu
