// The game node's construction and start-up, and the settings files it reads.
#include "core/forest.h"

#include <algorithm>

#include "core/json_file.h"
#include "online/player_portal.h"

namespace batu {

namespace {
constexpr const char* CHAPTER_FILE = "chapter.txt";

// Later switches win: they are tested in this order.
const std::pair<const char*, int> CHAPTER_SWITCHES[] = {
    {"--chapter-one-menu", 1}, {"--chapter-two-menu", 2}, {"--chapter-three-menu", 3}};
constexpr const char* PICTURES_FOLDER = "assets";
}  // namespace

// The switch names each mode; the return after it covers a value outside the enum.
const char* mode_name(Mode mode) {
    switch (mode) {
        case Mode::title: return "title";
        case Mode::intro: return "intro";
        case Mode::playing: return "playing";
        case Mode::paused: return "paused";
        case Mode::shop: return "shop";
        case Mode::complete: return "complete";
        case Mode::victory: return "victory";
        case Mode::rescue: return "rescue";
    }
    return "title";
}

// progression is built from the parameter, not from platform_, so it does not depend on the order
// in which the members are declared.
Forest::Forest(platform::Platform platform) : progression(platform.files), platform_(platform) {}

Forest::~Forest() = default;

// Construction alone leaves the game unprepared; this is the path that also runs start_up.
std::unique_ptr<Forest> Forest::create(platform::Platform platform) {
    auto forest = std::make_unique<Forest>(platform);
    forest->start_up();
    return forest;
}

void Forest::start_up() {
    _attach_updater();
    font = platform::FontWeight::regular;
    _initialize_modules();
    _read_controls_file();
    _read_audio_file();
    _create_hub();
    _read_language();
    _prepare_images_and_music();
    _choose_chapter();
    _detect_touch();
    // Comes after the chapter is chosen, so the chapter's numbers are already in place.
    _build_world();
    // _select_chapter reads the save too, but it does not run when there is neither a chapter file
    // nor a switch. This call covers that case and follows the building of the world.
    _read_save();
    _queue_update_check();
}

void Forest::_initialize_modules() {
    // Every picture the game draws is decoded up front, side by side; the
    // modules below then find theirs ready.
    platform::Image::preload_packaged(platform_.files.packaged_files(PICTURES_FOLDER, ".png"));
    mill_hardware.initialize(platform_.files);
    chapter_two.initialize(platform_.files);
    chapter_three.initialize(platform_.files);
    detail_art.initialize(platform_.files);
    fantasy_polish.initialize(platform_.files);
    enemy_audio.initialize(platform_.audio, platform_.files);
}

void Forest::_prepare_images_and_music() {
    art = load_forest_art(platform_.files);
    _prepare_music();
}

void Forest::_choose_chapter() {
    if (platform_.files.exists(CHAPTER_FILE)) {
        // An unreadable file counts as empty text, and whatever number comes out is clamped to
        // 1..3 by _select_chapter.
        _select_chapter(leading_integer(platform_.files.read_text(CHAPTER_FILE).value_or("")));
    }
    for (const auto& [flag, number] : CHAPTER_SWITCHES) {
        // The loop goes on after a match, so with switches one and three the game ends in chapter
        // three. The choice is also written to the chapter file and so holds for later starts
        // without a switch.
        if (platform_.process.has_argument(flag)) _select_chapter(number);
    }
}

void Forest::_detect_touch() {
    const auto& features = platform_.process.features();
    // Android and iOS count as touch devices even when no touch screen is reported.
    touch_enabled = features.android || features.ios || features.touch_screen;
}

void Forest::_select_chapter(int number) {
    chapter = std::clamp(number, FIRST_CHAPTER, LAST_FOREST_CHAPTER);
    // Stores the clamped number, so a request for 9 is kept as 3.
    platform_.files.write_text(CHAPTER_FILE, std::to_string(chapter));
    const ChapterNumbers& numbers = chapter_numbers(chapter);
    // The chapter's values are copied into members, so changing the chapter number without coming
    // through here would leave the old chapter's world end, boss and markers in force.
    MINT = numbers.mint;
    WORLD_END = numbers.world_end;
    SHOP_DOOR_X = numbers.shop_door_x;
    boss_max_hp = numbers.boss_max_hp;
    boss_reward = numbers.boss_reward;
    boss_start = numbers.boss_start;
    arena_start = numbers.arena_start;
    arena_checkpoint = numbers.arena_checkpoint;
    markers = numbers.markers;
    // Dropped before reading, so the previous chapter's record cannot linger if the read finds
    // nothing.
    saved.reset();
    _read_save();
    camera_x = 0;
}

std::string Forest::_chapter_name() const {
    static const std::pair<const char*, const char*> NAMES[] = {
        {"01 / FENERLİ ORMAN", "01 / LANTERN FOREST"},
        {"02 / SİSLİ TAŞ GEÇİT", "02 / MISTY STONE PASS"},
        {"03 / KÜLLÜ DEĞİRMEN", "03 / ASHEN MILL"},
    };
    const auto& name = NAMES[std::clamp(chapter, FIRST_CHAPTER, LAST_FOREST_CHAPTER) - 1];
    // Any language other than "en" gets the Turkish name.
    return language == "en" ? name.second : name.first;
}

}  // namespace batu
