// Chapters open in order, per owner: which chapters count as finished (the
// account's own list, the owner's completion list and the owner's finished
// saves on this device, never another owner's), and the hub's chapter list
// that follows the rule.
#include <gtest/gtest.h>

#include "hub_fixture.h"

namespace batu {
namespace {

using testing::GameOptions;
using testing::Hub;

// Asks the portal about each of the five chapters in turn, so the result is in ascending order and
// can be compared with a plain list.
std::vector<int> open_chapters(Hub& hub) {
    std::vector<int> open;
    for (int chapter = 1; chapter <= 5; ++chapter)
        if (hub.portal().can_enter_chapter(chapter)) open.push_back(chapter);
    return open;
}

std::string list_of(const std::vector<int>& chapters) { return nlohmann::json(chapters).dump(); }

// What counts is the unbroken run of finished chapters from one upwards, plus the next. With {1,
// 4} finished, chapter two opens and the run stops there: three stays shut, and so does four
// although it is finished itself. With {2, 3, 4} nothing beyond chapter one opens.
TEST(Unlocks, EachChapterOpensOnceEveryChapterBeforeItIsFinished) {
    struct Case {
        std::vector<int> finished;
        std::vector<int> open;
    };
    const Case cases[] = {
        {{}, {1}},
        {{1}, {1, 2}},
        {{1, 2}, {1, 2, 3}},
        {{1, 2, 3}, {1, 2, 3, 4}},
        {{1, 4}, {1, 2}},
        {{2, 3, 4}, {1}},
        {{1, 2, 3, 4}, {1, 2, 3, 4, 5}},
        {{1, 3, 4, 5}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(list_of(c.finished));
        // No session is given, so the hub belongs to the guest, whose owner number is 0; the list
        // therefore goes into progress-0.json.
        Hub hub(GameOptions{.files = {{"progress-0.json", list_of(c.finished)}}});
        EXPECT_EQ(open_chapters(hub), c.open);
    }
}

// The signed-in account is number 7 and brings chapter 1 in its own list, so every expected result
// starts with 1. The other sources add to it, and a chapter already there is not repeated.
TEST(Unlocks, FinishedChaptersComeFromTheAccountItsListAndItsOwnFinishedSaves) {
    const std::string finished_by_7 = R"({"run_user": 7, "chapter_finished": true})";
    const std::string complete_by_7 = R"({"run_user": 7, "complete": true})";
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::vector<int> completed;
    };
    // In the second case [3, 1, 9, 2, 2] adds 3, skips 1 as already known, drops 9 as no chapter,
    // adds 2 and skips its repeat: {1, 3, 2}. A save counts when run_user is 7 and either
    // chapter_finished or complete is true, whether or not its file name carries the account's
    // number.
    const Case cases[] = {
        {"the account's own list", {}, {1}},
        {"and its completion list, in the order found", {{"progress-7.json", "[3, 1, 9, 2, 2]"}}, {1, 3, 2}},
        {"its finished account save", {{"player-7-ruins-save.json", finished_by_7}}, {1, 2}},
        {"a guest file of its own run", {{"mill-save.json", complete_by_7}}, {1, 3}},
        {"a finished save of another owner", {{"player-7-ruins-save.json", R"({"run_user": 8, "complete": true})"}}, {1}},
        {"an unfinished save", {{"ruins-save.json", R"({"run_user": 7, "complete": false})"}}, {1}},
        {"a guest's completion list", {{"progress-0.json", "[1, 2, 3]"}}, {1}},
        {"damaged files", {{"progress-7.json", "{\"1\": true}"}, {"player-7-mill-save.json", "[[["}}, {1}},
        {"the castle's and the final chapter's saves", {{"castle-save.json", finished_by_7}, {"final-save.json", complete_by_7}}, {1, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameOptions options = testing::hub_options("tr", true);
        // A map's insert keeps entries that are already there, so a case adds its files without
        // replacing those of the signed-in session.
        options.files.insert(c.files.begin(), c.files.end());
        Hub hub(options);
        EXPECT_EQ(hub.portal().completed_chapters(), c.completed);
    }
}

// The owner is passed in and not taken from a session, so a hub with nobody signed in can write
// account 7's list. The list keeps the order of recording: 2, 2 again, then 1 gives [2,1].
TEST(Unlocks, ACompletionIsRecordedOnceForItsOwner) {
    Hub hub;
    hub.portal().record_completion(2, 7);
    hub.portal().record_completion(2, 7);
    hub.portal().record_completion(1, 7);
    EXPECT_EQ(hub.files().read_text("progress-7.json").value_or(""), "[2,1]");
    EXPECT_FALSE(hub.files().exists("progress-0.json")) << "the guest's list is the guest's";
    // This is valid JSON but a string, so it parses and still is no list.
    hub.files().write_text("progress-0.json", "\"not a list\"");
    hub.portal().record_completion(1, 0);
    EXPECT_EQ(hub.files().read_text("progress-0.json").value_or(""), "[1]") << "a damaged list starts afresh";
}

TEST(ChapterList, LockedChaptersAreDisabledAndAnOpenOneIsChosenForTheTitle) {
    Hub hub(GameOptions{.files = {{"progress-0.json", "[1]"}}});
    // Set beforehand so that finding it empty at the end proves the choice of a chapter cleared
    // it.
    hub->carry_loadout = PowerSnapshot{};
    hub.open("chapters");
    const widgets::Button* forest = testing::hub_button(hub.game(), "01 · Fenerli Orman · Tamamlandı / tekrar oyna");
    ASSERT_TRUE(forest) << "a finished chapter one offers a replay";
    const widgets::Button* pass = testing::hub_button(hub.game(), "02 · Sisli Taş Geçit");
    ASSERT_TRUE(pass);
    EXPECT_TRUE(pass->enabled());
    for (const char* locked : {"03 · Küllü Değirmen · YENİ · KİLİTLİ", "04 · Gölgeli Kale · YENİ · KİLİTLİ",
                               "05 · Karanlık Taht · FİNAL · KİLİTLİ"}) {
        const widgets::Button* button = testing::hub_button(hub.game(), locked);
        ASSERT_TRUE(button) << locked;
        EXPECT_FALSE(button->enabled()) << locked;
    }

    // The tap succeeds because the button is found, by the start of its label; being disabled, it
    // does nothing. The proof is that the hub stays up and the chapter stays 1.
    ASSERT_TRUE(hub.tap_hub("03 · Küllü Değirmen"));
    EXPECT_TRUE(hub->hub_visible()) << "a locked chapter cannot be pressed";
    EXPECT_EQ(hub->chapter, 1);

    ASSERT_TRUE(hub.tap_hub("02 · Sisli Taş Geçit"));
    EXPECT_FALSE(hub->hub_visible());
    EXPECT_EQ(hub->chapter, 2);
    EXPECT_EQ(hub->mode, Mode::title);
    EXPECT_FALSE(hub->carry_loadout) << "a chosen chapter takes its powers from the journey's files";
}

// The account brings chapter 1 and the file adds 2 and 3, which opens four. With its setting off,
// chapter five is left out of the list altogether, not shown as locked.
TEST(ChapterList, TheLaterChaptersShowWithTheirSettingsAndEnterTheirScenes) {
    GameOptions options = testing::hub_options("tr", true);
    options.files["progress-7.json"] = "[2, 3]";
    options.settings.five_chapters = false;
    Hub hub(options);
    hub.open("chapters");
    EXPECT_FALSE(testing::hub_button(hub.game(), "05 ·")) << "chapter five waits for its setting";
    ASSERT_TRUE(hub.tap_hub("04 · Gölgeli Kale · YENİ"));
    EXPECT_FALSE(hub->hub_visible());
    // Chapter four runs in a scene of its own, so choosing it asks the process for that scene and
    // leaves two hand-overs: one about the journey, one with the account.
    EXPECT_EQ(hub.platform().process().take_scene_request().value_or(""), "castle_full");
    auto transfer = hub.platform().process().take_hand_over("journey_transfer");
    ASSERT_TRUE(transfer);
    EXPECT_EQ((*transfer)["resume"], true) << "the castle resumes its save";
    EXPECT_EQ((*transfer)["owner"], 7);
    auto account = hub.platform().process().take_hand_over("journey_account");
    ASSERT_TRUE(account);
    EXPECT_EQ((*account)["user"]["username"], "batu") << "the signed-in account goes along";
    EXPECT_EQ((*account)["token"], "t0k3n");
}

// The argument puts the title at chapter two before anything is finished, and Enter asks to play
// it. The guest is first asked who is playing; only after that answer does the lock send them to
// the chapter list, with the game still at the title.
TEST(Play, ALockedChapterShowsTheChapterListInstead) {
    Hub hub(GameOptions{.arguments = {"--chapter-two-menu"}});
    hub.tap_key(platform::Key::enter);
    ASSERT_TRUE(hub->hub_visible());
    EXPECT_EQ(hub.portal().section(), "account");
    ASSERT_TRUE(hub.play_as_guest());
    EXPECT_TRUE(hub->hub_visible());
    EXPECT_EQ(hub.portal().section(), "chapters") << "a guest who never finished chapter one cannot play two";
    EXPECT_EQ(hub->mode, Mode::title);
}

}  // namespace
}  // namespace batu
