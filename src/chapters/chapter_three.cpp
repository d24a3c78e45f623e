/*
 * Fills the forest with the mill's platforms, enemies and hazards, then runs its machinery and
 * puzzles step by step. Call build first, since it keeps the pointer to the game that the rest
 * works through; restore comes after it, because build clears the puzzle state. Bridges, saws and
 * jets have no state of their own but are worked out from the one clock that update advances. The
 * puzzles only mark themselves solved, strike for the seals and run_hourglass for the race, and
 * pay_rewards later turns that mark into gold once.
 */
#include "chapters/chapter_three.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

#include "chapters/ashen_mill.h"
#include "core/forest.h"

namespace batu {

namespace am = ashen_mill;

namespace {
constexpr float PI = std::numbers::pi_v<float>;

constexpr float TOP_ROW_SHARE = 0.35f;
constexpr int TRIM_STEP = 2;
constexpr float TRIM_ALPHA = 0.5f;
constexpr float TRIM_WIDENING = 2;
// Where the skull's amber eyes lie on the sheet, as shares of its size.
constexpr Rect EYE_BOX_SHARE{0.178f, 0.201f, 0.223f - 0.178f, 0.244f - 0.201f};

constexpr int SPIDER_HP = 7;
constexpr float SPIDER_COOLDOWN = 1.0f;
constexpr int SKULL_HP = 4;
constexpr float SKULL_COOLDOWN = 1.7f;
constexpr int GHOST_HP = 5;
constexpr float GHOST_COOLDOWN = 1.4f;

constexpr float CARRY_TOLERANCE = 4;

struct HintZone {
    float from, to;
    const char* turkish;
    const char* english;
};
// Each zone shares its index with hint_seen, so the two lists must stay the same length.
constexpr HintZone HINTS[2] = {
    {2770, 3070, "Yazıtı oku: AY > YILDIZ > GÜNEŞ. Mühürlere sırayla ateş et.",
     "Read the inscription: MOON > STAR > SUN. Shoot the seals in order."},
    {5870, 6170, "Zaman portalında dur. Kum saati dolmadan üstteki portala ulaş!",
     "Stand in the time portal. Reach the upper portal before time runs out!"},
};
constexpr float HINT_SECONDS = 6;

constexpr float PLATE_HOLD_SECONDS = 0.8f;
constexpr float RACE_SECONDS = 12;
constexpr float REWARD_REACH = 8;
constexpr Vec2 REWARD_CHEST_OFFSET{20, 28};
constexpr Vec2 REWARD_CHEST_SIZE{40, 28};

constexpr float SAW_RATE = 1.45f;
constexpr float SAW_HALF = 17;
// In each 3.5 s cycle a jet rests for 1.25 s, sputters for 0.75 s and burns for the last 1.5 s.
constexpr float JET_CYCLE = 3.5f;
constexpr float JET_SPUTTER_FROM = 1.25f;
constexpr float JET_BURN_FROM = 2.0f;
constexpr Rect JET_FLAME{0, 381, 32, 89};

// The warning shows for the last 0.85 s before the stars fly.
constexpr float SLAM_WARNING_AFTER = 3.35f;
constexpr float SLAM_EVERY = 4.2f;
constexpr Vec2 SLAM_FROM{35, 451};
constexpr float SLAM_STAR_SPEED = 245;
constexpr float SLAM_STAR_LIFE = 3.0f;

constexpr float STAR_LOOP_RATE = 8;
constexpr float STAR_SPIN = 14;

// Pixels carry alpha in the top byte, then red, green and blue. Red must lead clearly: 200, 150,
// 50 passes, since 150 is below 0.94 * 200 and 50 below 0.62 * 200, while a grey pixel fails.
bool reddish_eye(uint32_t pixel) {
    const float a = float((pixel >> 24) & 0xff) / 255, r = float((pixel >> 16) & 0xff) / 255;
    const float g = float((pixel >> 8) & 0xff) / 255, b = float(pixel & 0xff) / 255;
    return a > 0.1f && r > 0.35f && g > 0.1f && g < 0.94f * r && b < 0.62f * r;
}

// The sheet with the skull's amber eyes turned red, made once per sheet.
std::shared_ptr<const platform::Image> red_eyed(const platform::Image& atlas) {
    static std::map<uint64_t, std::shared_ptr<const platform::Image>> made;
    // The lookup adds an empty entry for a new sheet, and the reference lets the finished copy be
    // stored in it below.
    auto& copy = made[atlas.id()];
    if (copy) return copy;
    std::vector<uint32_t> pixels = atlas.pixels();
    const int x0 = int(float(atlas.width()) * EYE_BOX_SHARE.x), x1 = int(float(atlas.width()) * EYE_BOX_SHARE.right());
    const int y0 = int(float(atlas.height()) * EYE_BOX_SHARE.y), y1 = int(float(atlas.height()) * EYE_BOX_SHARE.bottom());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            uint32_t& pixel = pixels[size_t(y) * size_t(atlas.width()) + size_t(x)];
            if (!reddish_eye(pixel)) continue;
            const uint32_t g = (pixel >> 8) & 0xff, b = pixel & 0xff;
            // Alpha and red stay as they are, while green drops to a tenth and blue to 0.18. An
            // amber 200, 150, 50 becomes 200, 15, 9.
            pixel = (pixel & 0xffff0000u) | (uint32_t(float(g) * 0.1f) << 8) | uint32_t(float(b) * 0.18f);
        }
    }
    copy = std::make_shared<platform::Image>(atlas.width(), atlas.height(), std::move(pixels));
    return copy;
}

// The size must stay built from these constants, because is_wheel_support knows a support by
// exactly the same values.
Rect wheel_support(float x) {
    return {x - am::WHEEL_HALF_WIDTH, am::WHEEL_SUPPORT_TOP, 2 * am::WHEEL_HALF_WIDTH, am::WHEEL_SUPPORT_HEIGHT};
}
}  // namespace

// Without the creature sheet the regions stay empty and there is no red-eyed copy. The backdrop is
// loaded first and does not depend on it.
void ChapterThree::initialize(const platform::Files& files) {
    background_ = platform::Image::load_packaged(files.resource_path(BACKGROUND));
    atlas_ = platform::Image::load_packaged(files.resource_path(CREATURES));
    if (!atlas_) return;
    const auto cells = two_row_cells(*atlas_, TOP_ROW_SHARE);
    for (size_t frame = 0; frame < FRAMES; ++frame)
        regions_[frame] = trim_widened(*atlas_, cells[frame], TRIM_STEP, TRIM_ALPHA, TRIM_WIDENING);
    alert_atlas_ = red_eyed(*atlas_);
}

// Starts the chapter afresh: every timer and puzzle goes back to its beginning and the forest's
// lists are emptied before they are filled. The forest must outlive this object's use of it, as
// only its address is kept.
void ChapterThree::build(Forest& g) {
    game_ = &g;
    clock = 0;
    sequence.clear();
    solved = {};
    claimed = {};
    race_left = 0;
    plate_hold = 0;
    plate_armed = true;
    hint_seen = {};
    slam_clock = 0;
    slam_warning = false;
    launch_boost = 0;

    g.platforms.clear();
    g.vines.clear();
    g.ladders.clear();
    g.hazards.clear();
    lay_ground(g.platforms, am::GROUND, am::GROUND_TOP, am::GROUND_HEIGHT);
    lay_ledges(g.platforms, am::LEDGES, am::LEDGE_HEIGHT);
    // Each index is taken just before its bridge is added, so it names that bridge however many
    // platforms came before. Later code must not insert or remove platforms ahead of them, or
    // carry would move the wrong one.
    moving_index = int(g.platforms.size());
    g.platforms.push_back(am::FIRST_BRIDGE);
    second_moving_index = int(g.platforms.size());
    g.platforms.push_back(am::SECOND_BRIDGE);
    for (float x : am::WHEELS) g.platforms.push_back(wheel_support(x));
    g.ladders.assign(am::LADDERS.begin(), am::LADDERS.end());
    g.hazards.assign(am::THORNS.begin(), am::THORNS.end());

    g.coins.clear();
    g.loot.clear();
    g.collected_loot.clear();
    for (Vec2 at : am::COINS) g.coins.push_back({at});
    g.chests.clear();
    g.chests.push_back({am::HIDDEN_CHEST, false, true});
    lay_out_enemies();

    g.projectiles.clear();
    g.hostile.clear();
    g.particles.clear();
    g.hanging = false;
    g.crossing_done = false;
    g.grab_lock = 0;
}

// Adds spiders first, then skulls, then ghosts, so the enemies have indices 0-13, 14-27 and 28-35.
// Reordering the loops would shift the indices that saves use.
void ChapterThree::lay_out_enemies() const {
    Forest& g = *game_;
    g.enemies.clear();
    for (float x : am::SPIDERS) g.enemies.push_back(walker(EnemyKind::spider, {x, am::SPIDER_Y}, SPIDER_HP, SPIDER_COOLDOWN));
    for (Vec2 perch : am::SKULLS) g.enemies.push_back(flier(EnemyKind::skull, perch, SKULL_HP, SKULL_COOLDOWN));
    for (Vec2 spawn : am::GHOSTS) g.enemies.push_back(ghost(spawn, GHOST_HP, GHOST_COOLDOWN));
}

MillPuzzlesRecord ChapterThree::snapshot() const { return {solved, claimed, sequence}; }

// A claim counts only with its solved mark, so a record that says claimed but not solved leaves
// the puzzle open and its reward still to be earned. A race or half-finished seal order is
// dropped.
void ChapterThree::restore(const MillPuzzlesRecord& record) {
    for (size_t i = 0; i < solved.size(); ++i) {
        solved[i] = record.solved[i];
        claimed[i] = solved[i] && record.claimed[i];
    }
    sequence.clear();
    race_left = 0;
    plate_hold = 0;
    plate_armed = true;
}

// The clock moves first because bridges, saws and jets all read it. The hourglass runs before the
// rewards, so a race won in this step can pay in the same step if the hero is in reach. Once
// solved it is skipped, and the plate can start no further race.
void ChapterThree::update(float dt) {
    if (!game_) return;
    clock += dt;
    launch_boost = std::max(0.0f, launch_boost - dt);
    move_bridges();
    show_hints();
    if (!solved[1]) run_hourglass(dt);
    pay_rewards();
    run_hazards();
    run_slam(dt);
}

void ChapterThree::move_bridges() {
    // Travel eases from 0 to 1 and back over one period, slowing at both ends. At 3.5 s it is 1:
    // the first bridge spans 6820-6948 and the second starts at 7010, leaving the 62 px gap.
    const float travel = (1 - std::cos(clock * 2 * PI / am::BRIDGE_PERIOD)) / 2;
    Rect first = am::FIRST_BRIDGE;
    first.x += travel * am::FIRST_BRIDGE_TRAVEL;
    Rect second = am::SECOND_BRIDGE;
    second.x += travel * am::SECOND_BRIDGE_TRAVEL;
    carry(moving_index, first);
    carry(second_moving_index, second);
}

// Riders are handled while the platform still holds its old place, since the move is the
// difference between the old and new rectangles. Storing the new one first would leave them
// behind. The range check also covers the index of -1 held before build.
void ChapterThree::carry(int index, Rect moved) {
    Forest& g = *game_;
    if (index < 0 || index >= int(g.platforms.size())) return;
    g._carry_riders(g.platforms[size_t(index)], moved, CARRY_TOLERANCE);
    g.platforms[size_t(index)] = moved;
}

void ChapterThree::show_hints() {
    Forest& g = *game_;
    for (size_t i = 0; i < hint_seen.size(); ++i) {
        if (hint_seen[i] || g.p.x <= HINTS[i].from || g.p.x >= HINTS[i].to) continue;
        hint_seen[i] = true;
        g._notice(g._say(HINTS[i].turkish, HINTS[i].english), HINT_SECONDS);
    }
}

// A race starts after an unbroken hold on the plate; stepping off sets the hold back to zero.
// Starting disarms the plate until the hero leaves it, so standing there until time runs out does
// not start another race. Returning to it during a race has no effect.
void ChapterThree::run_hourglass(float dt) {
    Forest& g = *game_;
    const bool on_plate = g.grounded && g._hero_rect().overlaps(am::PRESSURE_PLATE);
    if (!on_plate) {
        plate_armed = true;
        plate_hold = 0;
    } else if (plate_armed && race_left <= 0) {
        plate_hold += dt;
        if (plate_hold >= PLATE_HOLD_SECONDS) {
            race_left = RACE_SECONDS;
            plate_armed = false;
            g._notice(g._say("Kum saati başladı! Üstteki mühre ulaş: 12 saniye.",
                             "Hourglass started! Reach the upper seal in 12 seconds."),
                      3);
        }
    }
    if (race_left <= 0) return;
    // The seal is tested after the countdown, so reaching it in the very step that brings the time
    // to zero still wins.
    race_left = std::max(0.0f, race_left - dt);
    if (!g._hero_rect().overlaps(am::UPPER_SEAL)) return;
    solved[1] = true;
    race_left = 0;
    g._notice(g._say("Kum saati bulmacası çözüldü! Ödülünü al.", "Hourglass challenge solved! Collect your reward."), 4);
    g._save();
}

// Pays for a solved puzzle when the hero comes within 8 px of its chest. The claim is marked
// before the save, so a resumed game does not pay it again. Solving and collecting are saved
// separately, and a chest left behind can be fetched later.
void ChapterThree::pay_rewards() {
    Forest& g = *game_;
    for (int i = 0; i < 2; ++i) {
        if (!solved[size_t(i)] || claimed[size_t(i)]) continue;
        const Vec2 at = reward_position(i);
        // The position is the chest's foot. For the first puzzle, at 3230, 470, the box runs from
        // 3210 to 3250 and from 442 to 470, standing on the ground.
        const Rect chest{at.x - REWARD_CHEST_OFFSET.x, at.y - REWARD_CHEST_OFFSET.y, REWARD_CHEST_SIZE.x, REWARD_CHEST_SIZE.y};
        if (!g._hero_rect().grown(REWARD_REACH).overlaps(chest)) continue;
        claimed[size_t(i)] = true;
        const int reward = PUZZLE_REWARDS[size_t(i)];
        g.gold += reward;
        g.total_gold += reward;
        g.secrets += 1;
        g._burst(at, GOLD, 25);
        g._sfx(1000, 0.2f, 0.15f, 1.5f);
        char text[96];
        std::snprintf(text, sizeof text, g._say("Bulmaca ödülü! +%d altın", "Puzzle reward! +%d gold"), reward);
        g._notice(text, 4);
        g._save();
    }
}

// Saws hurt within a square of 34 px around their centre. A jet's x is the left edge of its flame,
// which hurts from 381 down to the ground at 470 and only while burning, not while sputtering. The
// x passed to _hurt is that of the machine.
void ChapterThree::run_hazards() {
    Forest& g = *game_;
    for (int i = 0; i < int(am::SAW_BASES.size()); ++i) {
        const Vec2 saw = saw_position(i);
        if (g._hero_rect().overlaps({saw.x - SAW_HALF, saw.y - SAW_HALF, 2 * SAW_HALF, 2 * SAW_HALF})) g._hurt(saw.x);
    }
    for (float x : am::JET_XS) {
        if (jet_burning(x) && g._hero_rect().overlaps({x, JET_FLAME.y, JET_FLAME.w, JET_FLAME.h})) g._hurt(x);
    }
}

// Counts only between the crossing and the boss's defeat. The clock restarts from zero after each
// slam, dropping any overshoot, and one star flies each way from the same point.
void ChapterThree::run_slam(float dt) {
    Forest& g = *game_;
    if (!g.crossing_done || g.boss_defeated) return;
    slam_clock += dt;
    slam_warning = slam_clock > SLAM_WARNING_AFTER;
    if (slam_clock < SLAM_EVERY) return;
    slam_clock = 0;
    slam_warning = false;
    const Vec2 from{g.boss_x + SLAM_FROM.x, SLAM_FROM.y};
    g._spawn_hostile(from, {-SLAM_STAR_SPEED, 0}, SLAM_STAR_LIFE);
    g._spawn_hostile(from, {SLAM_STAR_SPEED, 0}, SLAM_STAR_LIFE);
}

// The next seal wanted is ORDER at the number already hit, so the right run is 2, 1, 0, with tones
// of 780, 940 and 1100. A wrong seal clears the run and does not itself begin a new one: after 2,
// 2 the hero must hit 2 again. Right or wrong, a struck seal uses up the bolt; once solved, bolts
// pass through.
bool ChapterThree::strike(const Bolt& bolt) {
    if (!game_ || solved[0]) return false;
    Forest& g = *game_;
    for (int i = 0; i < 3; ++i) {
        const Rect seal{am::FIRST_SEAL_X + float(i) * am::SEAL_STEP, am::SEAL_TOP, am::SEAL_SIZE.x, am::SEAL_SIZE.y};
        if (!seal.contains(bolt.p)) continue;
        if (sequence.size() < ORDER.size() && i == ORDER[sequence.size()]) {
            sequence.push_back(i);
            g._sfx(620 + 160 * float(sequence.size()), 0.1f, 0.1f, 1.2f);
            if (sequence.size() == ORDER.size()) {
                solved[0] = true;
                g._notice(g._say("Mühürler açıldı! Ödül sandığını al.", "Seals unlocked! Collect the reward chest."), 4);
                g._save();
            }
        } else {
            sequence.clear();
            g._notice(g._say("Sıra bozuldu. Yazıttaki simgeleri izle: AY > YILDIZ > GÜNEŞ.",
                             "Wrong order. Follow the inscription: MOON > STAR > SUN."),
                      4);
        }
        return true;
    }
    return false;
}

// The hero's feet must be within 5 px of the support's top, and his width must overlap its 72 px.
// Standing on something else at another height does not count.
bool ChapterThree::on_launch_wheel() const {
    if (!game_) return false;
    const Forest& g = *game_;
    if (!g.grounded || std::fabs(g.p.y + g.SIZE.y - am::WHEEL_SUPPORT_TOP) > 5) return false;
    for (float x : am::WHEELS)
        if (g.p.x + g.SIZE.x > x - am::WHEEL_HALF_WIDTH && g.p.x < x + am::WHEEL_HALF_WIDTH) return true;
    return false;
}

bool ChapterThree::is_wheel_support(Rect rect) const {
    return rect.y == am::WHEEL_SUPPORT_TOP && rect.w == 2 * am::WHEEL_HALF_WIDTH && rect.h == am::WHEEL_SUPPORT_HEIGHT;
}

void ChapterThree::update_star(HostileShot& star, float dt) const {
    star.base += star.v * dt;
    star.age += dt;
    star.angle += STAR_SPIN * dt;
    // The offset is zero at age 0, so a star starts exactly at its base without a jump. It then
    // circles a point one orbit to the left of the base, once in about 0.79 s.
    star.p = star.base + Vec2{std::cos(star.age * STAR_LOOP_RATE) - 1, std::sin(star.age * STAR_LOOP_RATE)} * star.orbit;
}

Vec2 ChapterThree::reward_position(int puzzle) const { return am::REWARD_POSITIONS[size_t(puzzle)]; }

// Adding the index in radians keeps the saws out of step with each other.
Vec2 ChapterThree::saw_position(int saw) const {
    return {am::SAW_BASES[size_t(saw)] + std::sin(clock * SAW_RATE + float(saw)) * am::SAW_SWING, am::SAW_Y};
}

// The place sets a head start of a quarter second per unit of x modulo 9. Jets at 4540 and 9940
// both get 4, or 1 s, and the one at 8040 gets 3, or 0.75 s.
float ChapterThree::jet_phase(float jet_x) const {
    return positive_mod(clock + float(int(jet_x) % 9) * 0.25f, JET_CYCLE);
}

bool ChapterThree::jet_burning(float jet_x) const { return jet_phase(jet_x) > JET_BURN_FROM; }

// A phase of exactly 2.0 still sputters, as burning needs more than that, so the two states never
// overlap.
bool ChapterThree::jet_sputtering(float jet_x) const {
    const float phase = jet_phase(jet_x);
    return phase > JET_SPUTTER_FROM && phase <= JET_BURN_FROM;
}

}  // namespace batu
