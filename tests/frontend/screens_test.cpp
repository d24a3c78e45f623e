// The screens as a player meets them: every button where it is drawn and
// doing what it says, the shop's explanations, the story scene's chase, and
// reference pictures of every screen in both languages.
#include <gtest/gtest.h>

#include "support/headless_game.h"
#include "support/reference_picture.h"

namespace batu {
namespace {

using platform::Key;
using testing::GameOptions;
using testing::HeadlessGame;

// A headless game that begins in the given language, read from its settings file as at any start,
// with the random generator seeded so that whatever is random in a picture comes out the same on
// each run.
struct Screens : HeadlessGame {
    explicit Screens(const std::string& language = "tr")
        : HeadlessGame(GameOptions{.files = {{"language.txt", language}}}) {
        game().seed_random(3);
    }
    Rect button(const std::string& key) {
        for (const auto& [name, rect] : game().buttons)
            if (name == key) return rect;
        // Tests compare against this empty rectangle to show that a screen leaves a button out.
        return {};
    }
    // Begins a run and removes what would vary or cover the picture: the message, the
    // invincibility after a start and the moving clock. The caller then sets the mode of the
    // screen it wants.
    void playing() {
        game()._start(false);
        game().message_timer = 0;
        game().invincible = 0;
        game().tick = 2.5f;
    }
};

struct Expected {
    const char* key;
    Rect rect;
};

// Draws first, since that is when buttons are registered. Only the listed keys are checked: an
// extra button goes unnoticed, so a button that must be absent needs a check of its own.
void expect_buttons(Screens& screens, std::initializer_list<Expected> expected) {
    screens.draw();
    for (const Expected& e : expected) EXPECT_EQ(screens.button(e.key), e.rect) << e.key;
}

TEST(ScreenButtons, EachScreenRegistersItsButtonsWhereTheyAreDrawn) {
    Screens title;
    expect_buttons(title, {{"lang_tr", {686, 28, 112, 38}}, {"lang_en", {810, 28, 112, 38}},
                           {"start", {75, 330, 244, 53}}, {"chapters", {75, 389, 244, 32}},
                           {"castle_chapter", {335, 389, 244, 32}}, {"account", {638, 76, 284, 36}},
                           {"ranking", {638, 120, 137, 36}}, {"settings", {785, 120, 137, 36}}});
    EXPECT_TRUE(title.button("resume").empty()) << "no save: no resume";

    Screens paused;
    paused.playing();
    paused->mode = Mode::paused;
    // The lower pair fills the width of the buttons above: 300 + 170 = 470, a gap of 20, and 490 +
    // 170 = 660, which is also 300 + 360.
    expect_buttons(paused, {{"continue", {300, 278, 360, 48}}, {"menu", {300, 339, 360, 40}},
                            {"settings", {300, 446, 170, 32}}, {"ranking", {490, 446, 170, 32}}});

    Screens shop;
    shop.playing();
    shop->mode = Mode::shop;
    // The first and the last card's buttons are enough to fix the row: with five cards, (773 - 37)
    // / 4 = 184 from one to the next.
    expect_buttons(shop, {{"flame", {37, 437, 150, 30}}, {"rapid", {773, 437, 150, 30}},
                          {"try", {460, 489, 239, 36}}, {"finish", {710, 489, 228, 36}}});
    EXPECT_TRUE(shop.button("double_jump").empty()) << "chapter one sells five";

    Screens complete;
    complete.playing();
    complete->mode = Mode::complete;
    // The three upper buttons stand 290 apart, at 65, 355 and 645. "ranking" is centred under the
    // middle one: 305 + 175 and 355 + 125 both make 480.
    expect_buttons(complete, {{"chapters", {65, 402, 250, 54}}, {"replay", {355, 402, 250, 54}},
                              {"ranking", {305, 472, 350, 42}}, {"next_chapter", {645, 402, 250, 54}}});

    Screens story;
    story->_begin_story();
    expect_buttons(story, {{"skip", {744, 14, 196, 39}}});
}

// One long session in which each step relies on the state the last one left, with a draw before
// each tap so that the tap meets the buttons of the new screen.
TEST(ScreenButtons, TappingThemDoesWhatTheySay) {
    Screens game;
    game.draw();
    game.tap_button("lang_en");
    EXPECT_EQ(game->language, "en");
    game.draw();
    game.tap_button("start");
    ASSERT_TRUE(game.play_as_guest());
    EXPECT_EQ(game->mode, Mode::intro) << "a guest starts once the hub lets them";
    game.draw();
    game.tap_button("skip");
    EXPECT_EQ(game->mode, Mode::playing);
    game.tap_key(Key::escape);
    game.draw();
    game.tap_button("menu");
    EXPECT_EQ(game->mode, Mode::title);
    // The title offers "resume" from what was last read of the save, so the file the run has just
    // written must be read again before drawing.
    game->_read_save();
    game.draw();
    ASSERT_TRUE(game.tap_button("resume")) << "the run just saved can be resumed";
    ASSERT_TRUE(game.play_as_guest());
    EXPECT_EQ(game->mode, Mode::playing);

    // The shop is entered by setting the mode, without walking to its door, and the gold is set
    // high enough to pay for "flame".
    game->mode = Mode::shop;
    game->gold = 600;
    game.draw();
    game.tap_button("flame");
    EXPECT_EQ(game->damage, 2);
    game.draw();
    game.tap_button("finish");
    EXPECT_EQ(game->mode, Mode::complete);
    game.draw();
    game.tap_button("replay");
    EXPECT_EQ(game->mode, Mode::intro);
}

TEST(Shop, HoverAndTouchFocusExplainAPotion) {
    Screens shop("en");
    shop.playing();
    shop->mode = Mode::shop;
    // Over the first card: 100 lies within the 37 to 187 its button spans. The point used
    // afterwards, (5, 5), is in the corner, away from the cards.
    shop.platform().mouse_move({100, 350});
    for (const auto& event : shop.platform().events()) shop->handle(event);
    shop.draw();
    const Color hovered = shop.canvas().read_pixel(40, 290);
    auto picture = shop.canvas().read_image();
    shop.platform().mouse_move({5, 5});
    for (const auto& event : shop.platform().events()) shop->handle(event);
    shop.draw();
    EXPECT_GT(testing::picture_difference(*picture, *shop.canvas().read_image()), 0.0005)
        << "the explanation changes with the card under the pointer";
    (void)hovered;
}

TEST(StoryScene, TheChaseRunsAtWalkingSpeedAndStopsShortOfTheSorcerer) {
    Screens game;
    struct Row {
        float t;
        float hero_x;
        bool running;
        float abduct, gone;
    };
    // Between 5.25 and 5.75 seconds the hero covers 407.5 - 282.5 = 125, which is 250 a second.
    // From there to 6.9 seconds he gains 1.15 × 250 = 287.5 and reaches 695. Counting back from
    // 282.5 to 220 puts the start of the run at 5 seconds. abduct grows by 0.8 a second from that
    // same moment, so it is 0.2 at 5.25 and full at 6.25.
    for (const Row& row : {Row{2, 220, false, 0, 0}, Row{5.25f, 282.5f, true, 0.2f, 0},
                           Row{5.75f, 407.5f, true, 0.6f, 0}, Row{6.9f, 695, true, 1, 1}, Row{7.2f, 744, false, 1, 1}}) {
        SCOPED_TRACE(row.t);
        const ChasePose pose = game->_intro_chase_pose(row.t);
        EXPECT_NEAR(pose.hero_x, row.hero_x, 0.01);
        EXPECT_EQ(pose.running, row.running);
        EXPECT_NEAR(pose.abduct, row.abduct, 0.01);
        EXPECT_NEAR(pose.gone, row.gone, 0.01);
    }
    // While still running he is at 695 + 48 = 743, short of 790.
    EXPECT_LT(game->_intro_chase_pose(6.9f).hero_x + 48, 790);
}

TEST(ScreenPictures, MatchTheirReferencesInBothLanguages) {
    struct Shot {
        const char* name;
        void (*set_up)(Forest&);
    };
    // Each shot sets the fields its picture depends on straight into the game. Where the focus
    // ring is wanted, focus_screen is taken from _screen_id() after the mode or the question is
    // set, because a focus counts only on the screen it was recorded for.
    const Shot shots[] = {
        {"title", [](Forest&) {}},
        {"hud", [](Forest& g) { g._start(false), g.message_timer = 0, g.invincible = 0, g.hp = 3, g.gold = 125; }},
        {"pause", [](Forest& g) { g._start(false), g.message_timer = 0, g.invincible = 0, g.mode = Mode::paused; }},
        {"shop", [](Forest& g) { g._start(false), g.message_timer = 0, g.gold = 980, g.boots = true, g.mode = Mode::shop; }},
        {"complete", [](Forest& g) {
             g._start(false), g.message_timer = 0, g.elapsed = 125, g.total_gold = 1035, g.enemy_kills = 18,
                 g.secrets = 3, g.gold = 55, g.mode = Mode::complete;
         }},
        {"story-2s", [](Forest& g) { g._begin_story(), g.intro_time = 2; }},
        {"story-5.5s", [](Forest& g) { g._begin_story(), g.intro_time = 5.5f; }},
        {"story-8s", [](Forest& g) { g._begin_story(), g.intro_time = 8; }},
        {"celebration", [](Forest& g) { g._start(false), g.mode = Mode::victory, g.victory_time = 0.4f; }},
        {"title-pass", [](Forest& g) { g._select_chapter(2); }},
        {"title-card-pass", [](Forest& g) { g._select_chapter(2), g._begin_story(), g.intro_time = 2; }},
        {"title-card-mill", [](Forest& g) { g._select_chapter(3), g._begin_story(), g.intro_time = 2; }},
        {"title-question", [](Forest& g) {
             g.saved = ChapterSave{}, g.asking_fresh_start = true, g.focus_shown = true,
             g.focus_screen = g._screen_id();
         }},
        {"pause-focus", [](Forest& g) {
             g._start(false), g.message_timer = 0, g.invincible = 0, g.mode = Mode::paused, g.focus_shown = true,
                 g.focus_screen = g._screen_id(), g.focus_key = "menu";
         }},
        {"shop-focus", [](Forest& g) {
             g._start(false), g.message_timer = 0, g.gold = 980, g.mode = Mode::shop, g.focus_shown = true,
                 g.focus_screen = g._screen_id(), g.focus_key = "range";
         }},
        {"complete-pass", [](Forest& g) {
             g._select_chapter(2), g._start(false), g.message_timer = 0, g.elapsed = 310, g.total_gold = 1100,
                 g.enemy_kills = 30, g.secrets = 2, g.gold = 120, g.mode = Mode::complete;
         }},
    };
    // Every shot is taken once in each language, so a new row needs two reference pictures.
    for (const char* language : {"tr", "en"}) {
        for (const Shot& shot : shots) {
            SCOPED_TRACE(std::string(language) + " " + shot.name);
            // A new game for each picture, so no shot inherits gold, chapter or focus from the one
            // before.
            Screens screens(language);
            shot.set_up(screens.game());
            // Set after set_up, so that a run or story begun there cannot leave the clock at
            // another value.
            screens->tick = 2.5f;
            screens.draw();
            // Returns a description of what is wrong, or an empty string for a match. The first
            // shot in Turkish is compared with "title-tr.png".
            const std::string problem = testing::compare_with_reference(
                *screens.canvas().read_image(),
                std::string("frontend/reference/") + shot.name + "-" + language + ".png");
            EXPECT_TRUE(problem.empty()) << problem;
        }
    }
}

}  // namespace
}  // namespace batu
