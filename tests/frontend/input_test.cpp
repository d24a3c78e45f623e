// The input handler, driven by real platform events: schemes, fire, the
// header and touch buttons, the gates, focus loss and the controller.
#include <gtest/gtest.h>

#include "support/headless_game.h"

namespace batu {
namespace {

using platform::Key;
using platform::PadAxis;
using platform::PadButton;
using testing::GameOptions;
using testing::HeadlessGame;

// Sends key, mouse, touch and controller events to a headless game and checks the actions, mode
// and fields that result. Most tests build a game on flat ground, start a run with playing(), send
// events and then ask _action(), which answers for all the devices together. Where a state would
// be slow to reach by events, the test writes mode, buttons or touches itself. Letting go is
// checked as closely as pressing, since an action left held would keep the hero walking or firing.
GameOptions with_controls(const std::string& movement, const std::string& fire) {
    // The names are pasted in without escaping, so they must contain no quotes or backslashes.
    // "arrows" and "space" give {"movement": "arrows", "fire": "space"}, which the game reads as
    // it starts.
    return GameOptions{.files = {{"controls.json", R"({"movement": ")" + movement + R"(", "fire": ")" + fire + "\"}"}},
                       .layout = testing::flat_ground};
}

// A new game opens on the title, so tests of play call this first. It returns the caller's own
// game, not a copy, and the reference lasts only as long as that game.
HeadlessGame& playing(HeadlessGame& game) {
    game->_start(false);
    return game;
}

TEST(Schemes, EachMovementSchemeBindsItsOwnKeys) {
    struct Binding {
        const char* scheme;
        Key key;
        const char* action;
    };
    const Binding table[] = {
        {"arrows", Key::left, "left"}, {"arrows", Key::right, "right"}, {"arrows", Key::up, "up"},
        {"arrows", Key::down, "down"}, {"wasd", Key::a, "left"},        {"wasd", Key::d, "right"},
        {"wasd", Key::w, "up"},        {"wasd", Key::s, "down"},        {"wasd", Key::left_shift, "sprint"},
        {"arrows", Key::right_shift, "sprint"},
    };
    for (const Binding& b : table) {
        SCOPED_TRACE(std::string(b.scheme) + " " + b.action);
        // A new game for each row keeps a key held in one row from answering for the next. No run
        // is started: held keys are reported on the title too.
        HeadlessGame game(with_controls(b.scheme, "space"));
        game.press(b.key);
        EXPECT_TRUE(game->_action(b.action));
        game.release(b.key);
        EXPECT_FALSE(game->_action(b.action));
    }
    HeadlessGame wasd(with_controls("wasd", "space"));
    wasd.press(Key::left);
    EXPECT_FALSE(wasd->_action("left")) << "arrows do nothing in the WASD scheme";
}

TEST(Schemes, HoldingDMovesTheHeroRightInTheNextStep) {
    HeadlessGame game(with_controls("wasd", "mouse"));
    playing(game);
    // This step runs before x is read, so the comparison covers only the one step after D goes
    // down.
    game.step();
    const float x = game->p.x;
    game.press(Key::d);
    game.step();
    EXPECT_GT(game->p.x, x);
    game.release(Key::d);
    EXPECT_FALSE(game->_action("right"));
}

TEST(Fire, SpaceOrTheLeftMouseButtonByScheme) {
    HeadlessGame space(with_controls("arrows", "space"));
    playing(space);
    space.press(Key::space);
    EXPECT_TRUE(space->_action("fire"));
    space.release(Key::space);
    // This point is clear of the header buttons. The same press does fire in the mouse scheme
    // below, so here only the scheme can be what stops it.
    space.mouse({600, 200}, true);
    EXPECT_FALSE(space->_action("fire")) << "the mouse does not fire in the Space scheme";
    EXPECT_FALSE(space->mouse_fire_held);

    HeadlessGame mouse(with_controls("arrows", "mouse"));
    playing(mouse);
    mouse.press(Key::space);
    EXPECT_FALSE(mouse->_action("fire")) << "Space does nothing in the mouse scheme";
    mouse.mouse({600, 200}, true);
    EXPECT_TRUE(mouse->_action("fire"));
    mouse.mouse({600, 200}, false);
    EXPECT_FALSE(mouse->_action("fire"));

    mouse.mouse({600, 200}, true, /*from_touch=*/true);
    EXPECT_FALSE(mouse->mouse_fire_held) << "a press made up from a touch is ignored";
}

TEST(HeaderButtons, PauseAndMuteInsteadOfFiring) {
    HeadlessGame game(with_controls("arrows", "mouse"));
    playing(game);
    // The mouse scheme makes this a real test, because a left press fires there unless a header
    // button takes it first.
    game.mouse({860, 38}, true);
    EXPECT_TRUE(game->muted);
    EXPECT_FALSE(game->mouse_fire_held);
    game.mouse({860, 38}, false);
    // x 890 lies between mute at 860 and pause at 919. The press must do nothing at all: no pause
    // and no shot.
    game.mouse({890, 38}, true);
    EXPECT_FALSE(game->mouse_fire_held) << "the gap between the two buttons is no place to fire from";
    EXPECT_EQ(game->mode, Mode::playing);
    game.mouse({890, 38}, false);
    game.mouse({919, 38}, true);
    EXPECT_EQ(game->mode, Mode::paused);
    EXPECT_FALSE(game->mouse_fire_held);

    HeadlessGame touched(with_controls("arrows", "mouse"));
    playing(touched);
    // One tap can arrive both as a touch and as a mouse click made from it. The copy is dropped so
    // that the tap is not handled twice.
    touched.click({919, 38}, /*from_touch=*/true);
    EXPECT_EQ(touched->mode, Mode::playing) << "only the touch itself acts, not the mouse copy of it";
    touched.touch({919, 38}, 0, true);
    EXPECT_EQ(touched->mode, Mode::paused);
}

TEST(Touch, FingersHoldActionsAndSlideBetweenButtons) {
    HeadlessGame game(GameOptions{.features = {.touch_screen = true}, .layout = testing::flat_ground});
    playing(game);
    ASSERT_TRUE(game->touch_enabled);
    // The second argument is the finger's id. Each finger holds its own action, which is how
    // finger 1 can fire below while finger 0 walks.
    game.touch({53, 457}, 0, true);
    EXPECT_TRUE(game->_action("left"));
    // Sliding replaces what finger 0 holds; if left were not dropped as right begins, both would
    // be held at once.
    game.drag({197, 457}, 0);
    EXPECT_FALSE(game->_action("left"));
    EXPECT_TRUE(game->_action("right"));
    game.touch({886, 467}, 1, true);
    EXPECT_TRUE(game->_action("fire")) << "a second finger fires while the first walks";
    game.drag({480, 250}, 0);
    EXPECT_FALSE(game->_action("right")) << "sliding off every button lets go";
    game.touch({886, 467}, 1, false);
    EXPECT_FALSE(game->_action("fire"));

    game.touch({771, 475}, 2, true);
    EXPECT_FLOAT_EQ(game->jump_buffer, 0.14f) << "the jump button loads the jump";
    // touches maps a finger's id to the name of the action it holds.
    EXPECT_EQ(game->touches[2], "up");
    game.drag({771, 480}, 0);
    // The press left 0.14 in the buffer. Clearing it means that anything found after the next drag
    // could only have come from that drag.
    game->jump_buffer = 0;
    game.drag({771, 470}, 2);
    EXPECT_FLOAT_EQ(game->jump_buffer, 0) << "a drag never jumps";
}

TEST(Touch, PowerButtonsOnlyWhileOwned) {
    HeadlessGame game(GameOptions{.features = {.android = true}, .layout = testing::flat_ground});
    playing(game);
    // The magic button appears at this point once it is owned. Until then the spot gives an empty
    // action name and only six buttons are laid out.
    EXPECT_EQ(game->_touch_action({665, 399}), "");
    EXPECT_EQ(game->_touch_rects().size(), 6u);
    // Each power adds one button, taking the count from 6 to 8: super_magic brings magic and
    // flash_boots brings sprint.
    game->super_magic = true;
    game->flash_boots = true;
    EXPECT_EQ(game->_touch_rects().size(), 8u);
    game.touch({665, 399}, 0, true);
    EXPECT_TRUE(game->_action("magic"));
    game.touch({769, 399}, 1, true);
    EXPECT_TRUE(game->_action("sprint"));
}

TEST(Touch, WithTouchOffOnlyTheHeaderButtonsWork) {
    HeadlessGame game(GameOptions{.layout = testing::flat_ground});
    playing(game);
    ASSERT_FALSE(game->touch_enabled);
    game.touch({53, 457}, 0, true);
    EXPECT_FALSE(game->_action("left"));
    game.touch({860, 38}, 1, true);
    EXPECT_TRUE(game->muted);
    game.touch({919, 38}, 2, true);
    EXPECT_EQ(game->mode, Mode::paused);

    // An entry already in the map counts even with touch off. The switch stops new touches from
    // being stored; it does not filter what _action reads.
    game->touches[99] = "fire";
    EXPECT_TRUE(game->_action("fire"));
}

TEST(FocusLoss, ReleasesEverythingButKeepsTheMode) {
    HeadlessGame game(with_controls("arrows", "mouse"));
    playing(game);
    // Sets up one hold each from touch, keyboard and mouse, because losing focus has to clear all
    // three without any release event arriving.
    game->touches[3] = "left";
    game.press(Key::right);
    game.mouse({600, 200}, true);
    ASSERT_TRUE(game->_action("fire"));
    game.lose_focus();
    EXPECT_FALSE(game->_action("fire"));
    EXPECT_FALSE(game->_action("left"));
    EXPECT_FALSE(game->_action("right"));
    EXPECT_EQ(game->mode, Mode::playing);
}

TEST(Escape, ActsOnlyInPlayPauseAndTheStory) {
    // Equal values in before and after mean that Escape is ignored in that mode.
    struct Case {
        Mode before;
        Mode after;
    };
    for (const Case& c : {Case{Mode::playing, Mode::paused}, Case{Mode::paused, Mode::playing},
                          Case{Mode::intro, Mode::playing}, Case{Mode::title, Mode::title},
                          Case{Mode::shop, Mode::shop}, Case{Mode::complete, Mode::complete},
                          Case{Mode::victory, Mode::victory}}) {
        SCOPED_TRACE(mode_name(c.before));
        HeadlessGame game(GameOptions{.layout = testing::flat_ground});
        playing(game);
        // The mode is overwritten only after a run has started, so paused and intro have a run to
        // go to when Escape leads into play.
        game->mode = c.before;
        game.tap_key(Key::escape);
        EXPECT_EQ(game->mode, c.after);
    }
}

TEST(Keys, EnterAndSpaceSkipTheStoryAndTAndMToggle) {
    for (Key key : {Key::enter, Key::space}) {
        HeadlessGame game(GameOptions{.layout = testing::flat_ground});
        game->_begin_story();
        game.tap_key(key);
        EXPECT_EQ(game->mode, Mode::playing);
        EXPECT_EQ(game->p, (Vec2{130, 426}));
    }
    // This game is still on the title, so both toggles have to work outside play. Each key is
    // tapped twice to show that the second tap undoes the first.
    HeadlessGame game;
    game.tap_key(Key::t);
    EXPECT_TRUE(game->touch_enabled);
    game.tap_key(Key::m);
    EXPECT_TRUE(game->muted);
    game.tap_key(Key::t);
    game.tap_key(Key::m);
    EXPECT_FALSE(game->touch_enabled);
    EXPECT_FALSE(game->muted);
}

TEST(Keys, OnlyAPressOfUpLoadsTheJump) {
    HeadlessGame game(with_controls("wasd", "space"));
    playing(game);
    game.press(Key::w);
    EXPECT_FLOAT_EQ(game->jump_buffer, 0.14f);
    game->jump_buffer = 0;
    // The event goes in through the platform so that it can carry the repeat flag, and the loop
    // then hands the queued events to the game.
    game.platform().key(Key::w, true, /*repeat=*/true);
    for (const auto& event : game.platform().events()) game->handle(event);
    EXPECT_FLOAT_EQ(game->jump_buffer, 0) << "auto-repeat does not jump again";
    game->mode = Mode::paused;
    // W is let go first so that the next press is a new one. The paused mode is then the only
    // thing left that can keep the buffer empty.
    game.release(Key::w);
    game.press(Key::w);
    EXPECT_FLOAT_EQ(game->jump_buffer, 0) << "no jump outside play";
}

TEST(Gates, IgnoreEventsWhileAStartWaitsButKeepKeysHonest) {
    HeadlessGame game(GameOptions{.layout = testing::flat_ground});
    playing(game);
    game.press(Key::right);
    // The gate closes while Right is already down, so its release arrives at a time when events
    // are being ignored.
    game->cloud_start_busy = true;
    game.tap_key(Key::escape);
    EXPECT_EQ(game->mode, Mode::playing) << "ignored while the start waits for the server";
    // The release must still reach the record of held keys, or the hero would go on walking right
    // once the gate opens.
    game.release(Key::right);
    game->cloud_start_busy = false;
    EXPECT_FALSE(game->_action("right")) << "a key let go meanwhile is not held forever";
}

TEST(ButtonRegistry, FirstRegisteredButtonUnderThePointerActs) {
    HeadlessGame game(GameOptions{.layout = testing::flat_ground});
    playing(game);
    game->mode = Mode::paused;
    // The two buttons overlap. A click at y 120 is inside both, as continue covers 100 to 150 and
    // menu 100 to 220, and the one listed first wins. At y 200 only menu is hit. The order of
    // registration is therefore the order of priority.
    game->buttons = {{"continue", {100, 100, 200, 50}}, {"menu", {100, 100, 200, 120}}};
    game.click({150, 120});
    EXPECT_EQ(game->mode, Mode::playing);

    game->mode = Mode::paused;
    game->buttons = {{"continue", {100, 100, 200, 50}}, {"menu", {100, 100, 200, 120}}};
    game.click({150, 200});
    EXPECT_EQ(game->mode, Mode::title);

    game->buttons = {{"lang_en", {10, 10, 40, 40}}};
    // Choosing a language takes effect at once and is also written to language.txt, the file read
    // at start-up.
    game.click({20, 20});
    EXPECT_EQ(game->language, "en");
    EXPECT_EQ(game.files().read_text("language.txt").value_or(""), "en");

    game->_begin_story();
    game->buttons = {{"skip", {800, 480, 120, 40}}};
    game.click({850, 500});
    EXPECT_EQ(game->mode, Mode::playing);

    game->buttons = {{"continue", {0, 0, 960, 540}}};
    game->mode = Mode::playing;
    game.click({480, 270});
    EXPECT_EQ(game->mode, Mode::playing) << "in play the registry is not consulted";
}

TEST(ChapterFourShop, TouchPicksTheCardThatExplainsItself) {
    HeadlessGame game;
    game->mode = Mode::shop;
    game->chapter = 4;
    // At y 400 the x picks the card, and points near the left and right edges still land on 0 and
    // 7. The order of the rows matters: the last touch, at y 300, expects 7, the card left in
    // focus by the touch before it, and not the 5 that x 600 gives lower down.
    for (auto [x, y, card] : {std::tuple{600.f, 400.f, 5}, {10.f, 400.f, 0}, {950.f, 400.f, 7}, {600.f, 300.f, 7}}) {
        game.touch({x, y}, 0, true);
        game.touch({x, y}, 0, false);
        EXPECT_EQ(game->shop_focus_item, card) << x << "," << y;
    }
}

TEST(Gamepad, DrivesTheSameActionsAndPauses) {
    HeadlessGame game(GameOptions{.layout = testing::flat_ground});
    playing(game);
    game.stick(PadAxis::left_x, -0.9f);
    EXPECT_TRUE(game->_action("left"));
    // 0.2 is too small a tilt to count, so moving the stick back near the middle also ends the
    // hold that -0.9 began.
    game.stick(PadAxis::left_x, 0.2f);
    EXPECT_FALSE(game->_action("left")) << "a stick near the centre holds nothing";
    game.pad(PadButton::dpad_right, true);
    EXPECT_TRUE(game->_action("right"));
    // The trigger is an axis, not a button, yet it has to act as a held fire button when fully
    // pulled.
    game.stick(PadAxis::right_trigger, 1.0f);
    EXPECT_TRUE(game->_action("fire"));
    game.pad(PadButton::right_shoulder, true);
    EXPECT_TRUE(game->_action("sprint"));
    game.pad(PadButton::south, true);
    EXPECT_FLOAT_EQ(game->jump_buffer, 0.14f);
    // The right button and the trigger are still held here and get no release of their own, so
    // unplugging has to clear them.
    game.unplug();
    EXPECT_FALSE(game->_action("right")) << "unplugging lets go of its buttons";
    EXPECT_FALSE(game->_action("fire"));
    game.pad(PadButton::start, true);
    EXPECT_EQ(game->mode, Mode::paused);
    // Start acts on a press, so it is let go before the second one: the first press pauses and the
    // second resumes.
    game.pad(PadButton::start, false);
    game.pad(PadButton::start, true);
    EXPECT_EQ(game->mode, Mode::playing);
}

}  // namespace
}  // namespace batu
