/*
 * Runs a two-stage secret in which counted bolts first reveal a platform and then a reward, which
 * the hero collects by touch. reset comes first, since it stores the Forest pointer and the
 * chapter's placement that the rest depends on; restore can then lay saved progress over it.
 * strike advances the hit counts, while update runs the timers, notes when the hero has stood on
 * the platform and pays out the reward.
 */
#include "chapters/hidden_cache.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/forest.h"

namespace batu {

namespace {

// One chapter's layout in world coordinates. The target is where bolts must land to reveal the
// platform, and the reward point lies 24 above the platform's top in all three entries.
struct Placement {
    Rect platform;
    Rect target;
    Vec2 reward;
    // Where the hero must be when a platform-stage shot lands.
    float min_x, max_x;
    float feet_limit;  // chapter one: the hero's top above it, in the air; others: feet at or above it
};

// Ordered by chapter, starting at one. The huge negative min_x in the first entry means no left
// limit.
constexpr std::array<Placement, 3> PLACEMENTS = {{
    {{28, 370, 220, 20}, {28, 322, 110, 110}, {168, 346}, -1e9f, 360, 410},
    {{4410, 130, 220, 20}, {4520, 82, 110, 110}, {4442, 106}, 4700, 4960, 220},
    {{8340, 150, 220, 20}, {8450, 102, 110, 110}, {8372, 126}, 8650, 8900, 240},
}};

constexpr float HINT_SCREEN_LEFT = 20;
constexpr float HINT_SCREEN_RIGHT = 900;
constexpr float STAND_TOLERANCE = 5;
constexpr float FLASH = 0.2f;
constexpr float REWARD_WAIT = 1.0f;
constexpr Color HINT_GLOW{1, 0.6f, 0.18f, 1};
constexpr Color EMBER{1, 0.45f, 0.1f, 1};
constexpr Color STREAK{1, 0.8f, 0.35f, 1};

// Clamping keeps the index inside the table: chapter 0 uses the first entry and chapter 7 the
// third.
const Placement& placement(int chapter) { return PLACEMENTS[size_t(std::clamp(chapter, 1, 3) - 1)]; }

}  // namespace

// The Forest is kept by pointer and must outlive its use here. A platform already added to its
// list is not removed.
void HiddenCache::reset(Forest& game) {
    game_ = &game;
    const Placement& place = placement(game.chapter);
    platform = place.platform;
    target = place.target;
    reward_at = place.reward;
    platform_hits = reward_hits = 0;
    revealed = reward_revealed = collected = hint_seen = stood_on_platform = false;
    hint_time = flash_time = reward_visible_time = 0;
}

void HiddenCache::restore(const HiddenCacheRecord& record) {
    platform_hits = std::clamp(record.platform_hits, 0, HITS_NEEDED);
    reward_hits = std::clamp(record.reward_hits, 0, HITS_NEEDED);
    revealed = record.revealed;
    // Each stage needs the one before it, so a record marked collected but not revealed comes back
    // as neither.
    reward_revealed = revealed && record.reward_revealed;
    collected = reward_revealed && record.collected;
    // A record with an older hint style loses its seen flag, so the hint plays again.
    hint_seen = record.hint_style >= HINT_STYLE && record.hint_seen;
    stood_on_platform = revealed && record.stood;
    // The search keeps the platform from being added twice when it is still in the list.
    if (revealed && game_ &&
        std::find(game_->platforms.begin(), game_->platforms.end(), platform) == game_->platforms.end())
        game_->platforms.push_back(platform);
}

HiddenCacheRecord HiddenCache::snapshot() const {
    return {platform_hits, reward_hits, revealed, reward_revealed, collected, hint_seen, HINT_STYLE, stood_on_platform};
}

// Has no lower limit on height, so a hero jumping above the platform still counts, unlike the
// grounded test in update.
bool HiddenCache::hero_on_platform() const {
    const Forest& g = *game_;
    const float feet = g.p.y + Forest::SIZE.y;
    const bool above = feet <= platform.y + STAND_TOLERANCE;
    return above && g.p.x < platform.right() && g.p.x + Forest::SIZE.x > platform.x;
}

bool HiddenCache::hero_at_shooting_spot() const {
    const Forest& g = *game_;
    const Placement& place = placement(g.chapter);
    // Here feet_limit is compared with the hero's top, and min_x is not tested.
    if (g.chapter == 1) return !g.grounded && g.p.x < place.max_x && g.p.y < place.feet_limit;
    const float feet = g.p.y + Forest::SIZE.y;
    return g.p.x >= place.min_x && g.p.x <= place.max_x && feet <= place.feet_limit;
}

// Hangs over the platform's left end: for the platform at (4410, 130) it spans x 4370 to 4425 and
// y 72 to 137.
Rect HiddenCache::reward_target() const { return {platform.x - 40, platform.y - 58, 55, 65}; }

void HiddenCache::update(float dt) {
    if (!game_) return;
    Forest& g = *game_;
    hint_time = std::max(0.0f, hint_time - dt);
    flash_time = std::max(0.0f, flash_time - dt);
    if (reward_revealed) reward_visible_time += dt;
    const float centre = platform.x + platform.w / 2;
    // The hint starts once, when the platform's centre comes into view during play; hint_seen then
    // blocks a repeat.
    if (!revealed && !hint_seen && g.mode == Mode::playing && centre > g.camera_x + HINT_SCREEN_LEFT &&
        centre < g.camera_x + HINT_SCREEN_RIGHT) {
        hint_seen = true;
        hint_time = HINT_DURATION;
    }
    if (revealed && g.grounded && std::fabs(g.p.y + Forest::SIZE.y - platform.y) <= STAND_TOLERANCE &&
        g.p.x < platform.right() && g.p.x + Forest::SIZE.x > platform.x)
        stood_on_platform = true;
    const Rect prize{reward_at.x - 18, reward_at.y - 22, 36, 30};
    // The one-second wait lets the reward be seen before a hero already standing there picks it
    // up.
    if (reward_revealed && !collected && reward_visible_time >= REWARD_WAIT &&
        g._contact_rect().grown(8).overlaps(prize)) {
        collected = true;
        g.gold += REWARD;
        g.total_gold += REWARD;
        g.secrets += 1;
        g._burst(reward_at, GOLD, 28);
        g._sfx(1080, 0.3f, 0.15f, 1.4f);
        g._notice(g._say("Büyük sır bulundu! +250 altın", "Great secret discovered! +250 gold"), 4);
        // Saving comes last so that it runs with the collected flag and the gold already updated.
        g._save();
    }
}

void HiddenCache::show_platform() {
    Forest& g = *game_;
    revealed = true;
    // Adding to the list may move its storage, so a caller must not hold a reference or iterator
    // into g.platforms across a strike.
    g.platforms.push_back(platform);
    g._burst({platform.x + platform.w / 2, platform.y + platform.h / 2}, GOLD, 20);
    g._notice(g._say("Gizli platform belirdi!", "A hidden platform appeared!"), 3);
}

bool HiddenCache::strike(const Bolt& bolt) {
    // Only bolts flying left can count; at either stage the hero has to shoot from the right.
    if (!game_ || collected || bolt.v.x >= 0) return false;
    Forest& g = *game_;
    if (!revealed) {
        if (!hero_at_shooting_spot() || !target.contains(bolt.p)) return false;
        ++platform_hits;
        flash_time = FLASH;
        g._burst(bolt.p, GOLD, 5);
        // The third hit reveals the platform and the function returns, so that bolt cannot also
        // count toward the reward.
        if (platform_hits >= HITS_NEEDED) show_platform();
        g._save();
        return true;
    }
    if (reward_revealed) return false;
    // The hero must have landed on the platform once since it appeared, and must be over it now,
    // though a jump is allowed.
    if (!stood_on_platform || !hero_on_platform() || !reward_target().contains(bolt.p)) return false;
    ++reward_hits;
    flash_time = FLASH;
    g._burst(bolt.p, GOLD, 6);
    if (reward_hits >= HITS_NEEDED) {
        reward_revealed = true;
        reward_visible_time = 0;
        g._burst(reward_at, GOLD, 24);
        g._notice(g.chapter == 1 ? g._say("Gizli altın sandığı!", "A hidden gold treasure appeared!")
                                 : g._say("Büyük elmas belirdi!", "A large diamond appeared!"),
                  3);
    }
    g._save();
    return true;
}

void HiddenCache::draw_world(platform::Canvas& canvas) const {
    if (!game_) return;
    const Forest& g = *game_;
    if (hint_time > 0 || flash_time > 0) {
        // The hint fades over 3 s and a hit flash over 0.2 s; the stronger one sets the glow.
        const float strength = std::max(hint_time / HINT_DURATION, flash_time / FLASH);
        const Vec2 centre{platform.x + platform.w / 2, platform.y + platform.h / 2 - 9};
        const float elapsed = HINT_DURATION - hint_time;
        canvas.circle(centre, 25 * strength, HINT_GLOW.with_alpha(0.2f * strength));
        for (int k = 0; k < 14; ++k) {
            // Sparks are spaced 0.16 s apart and loop every 3 s, with travel running from 0 to
            // 1.25. The squared term speeds up the fall, from 20 above the centre to about 42
            // below it.
            const float travel = std::fmod(elapsed + float(k) * 0.16f, 3.0f) / 3.0f * 1.25f;
            const Vec2 at = centre + Vec2{std::sin(float(k) * 2.41f) * 37 + std::sin(travel * 3 + float(k)) * 8,
                                          -20 + travel * 26 + travel * travel * 19};
            canvas.circle(at, 4, EMBER.with_alpha(0.22f * strength));
            canvas.line(at - Vec2{1, 4}, at, 2, STREAK.with_alpha(std::max(0.18f, strength)));
        }
    }
    if (!reward_revealed) return;
    if (g.chapter == 1) {
        if (!collected) {
            g._sprite(canvas, CHEST_CLOSED, reward_at + Vec2{0, 4}, 33);
        } else if (g.art.chest_empty && !g.art.chest_empty_bounds.empty()) {
            canvas.image(*g.art.chest_empty, g.art.chest_empty_bounds, {reward_at.x - 20, reward_at.y - 28, 40, 33});
        }
    } else if (!collected) {
        g.mill_hardware.draw(canvas, MillHardware::GEM, reward_at + Vec2{0, std::sin(g.tick * 2) * 2}, 44);
    }
}

}  // namespace batu
