// Files nested absurdly deep or grown absurdly large read as damaged: the
// game starts from its defaults and plays on, whatever the stack size.
#include <gtest/gtest.h>

#include "core/json_file.h"
#include "support/headless_game.h"

namespace batu {
namespace {

using testing::GameOptions;
using testing::HeadlessGame;

std::string deep(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string nested(const std::string& key, size_t depth) { return "{\"" + key + "\": " + deep(depth) + "}"; }

std::string padded_past_limit() {
    return "{\"gold\": 500, \"pad\": \"" + std::string(MAX_JSON_BYTES + 10, ' ') + "\"}";
}

struct ReadFile {
    const char* name;
    const char* chapter_switch;
};

const ReadFile EVERY_FILE[] = {
    {"controls.json", "--chapter-one-menu"},    {"audio.json", "--chapter-one-menu"},
    {"language.txt", "--chapter-one-menu"},     {"chapter.txt", ""},
    {"forest-save.json", "--chapter-one-menu"}, {"player-0-forest-save.json", "--chapter-one-menu"},
    {"ruins-save.json", "--chapter-two-menu"},  {"player-0-ruins-save.json", "--chapter-two-menu"},
    {"mill-save.json", "--chapter-three-menu"}, {"player-0-mill-save.json", "--chapter-three-menu"},
    {"purchases-0.json", "--chapter-two-menu"}, {"progress-0.json", "--chapter-two-menu"},
};

class DeepFiles : public ::testing::TestWithParam<ReadFile> {};

// Chapters open in order: a guest who starts chapter two or three finished
// the ones before it, as these saves of their own say.
void finish_chapters_before(const std::string& chapter_switch, GameOptions& options) {
    const std::string finished = R"({"run_user": 0, "chapter_finished": true})";
    if (chapter_switch == "--chapter-two-menu" || chapter_switch == "--chapter-three-menu")
        options.files["forest-save.json"] = finished;
    if (chapter_switch == "--chapter-three-menu") options.files["ruins-save.json"] = finished;
}

TEST_P(DeepFiles, AreRefusedAndTheChapterPlays) {
    // A million levels passes the size limit; within it, the depth limit refuses
    // the file (the chapter-one key of the purchases file included).
    const std::string payloads[] = {nested("gold", 1'000'000),
                                    "{\"gold\": " + deep(150'000) + ", \"1\": " + deep(150'000) + "}",
                                    padded_past_limit()};
    const ReadFile& file = GetParam();
    for (const std::string& payload : payloads) {
        SCOPED_TRACE(std::string(file.name) + " with " + std::to_string(payload.size()) + " bytes");
        GameOptions options;
        if (*file.chapter_switch) options.arguments.push_back(file.chapter_switch);
        finish_chapters_before(file.chapter_switch, options);
        options.files[file.name] = payload;
        HeadlessGame game(options);
        EXPECT_FALSE(game->saved.has_value()) << "a damaged save offers no resume";
        game.tap_key(platform::Key::enter);
        ASSERT_TRUE(game.play_as_guest());
        game.step(3);
        game.tap_key(platform::Key::enter);
        game.step(20);
        EXPECT_EQ(game->mode, Mode::playing);
        EXPECT_EQ(game->gold, 0);
        EXPECT_EQ(game->language, "tr");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFileTheGameReads, DeepFiles, ::testing::ValuesIn(EVERY_FILE),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(JsonLimits, DepthAndSizeSitFarFromRealRecords) {
    EXPECT_TRUE(parse_json_object(nested("a", MAX_JSON_DEPTH - 1)));
    EXPECT_FALSE(parse_json_object(nested("a", MAX_JSON_DEPTH)));
    EXPECT_FALSE(parse_json_object("{\"a\": {\"b\": " + std::string(100, '[') + std::string(100, ']') + "}}"));
    EXPECT_FALSE(parse_json_object(padded_past_limit()));
    EXPECT_TRUE(parse_json_object(R"({"loot": [{"x": 1, "y": 2}], "hidden_cache": {"hits": 0}})"));
}

}  // namespace
}  // namespace batu
