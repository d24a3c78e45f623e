// Gold: coins, loot that hops out of fallen enemies and comes to rest, chests,
// and the prices the shop asks, set against all the gold a chapter holds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/forest.h"

namespace batu {

namespace {
// Both the pickup and the price calculation use this value, so changing it also moves the shop's
// prices and, in the first chapters, the enemy reward.
constexpr int COIN_VALUE = 5;
constexpr int CHAPTER_TWO_DOUBLE_JUMP_PRICE = 280;
constexpr float COIN_REACH = 6;
constexpr float LOOT_GRAVITY = 900;
constexpr float LOOT_HALF_HEIGHT = 10;
constexpr float LOOT_CATCH_TOLERANCE = 2;
constexpr float LOOT_EDGE = 8;
constexpr float LOOT_LOST_Y = 495;
constexpr float LOOT_HAZARD_REACH = 12;
constexpr float LOOT_REACH = 7;
constexpr float LOOT_HOP_SPEED = -125;
// Used when no platform offers a spot clear of its edges and hazards.
constexpr Vec2 SAFE_FALLBACK{130, 460};
constexpr float SAFE_EDGE = 16;
constexpr float SAFE_HAZARD_REACH = 14;
constexpr float SAFE_HAZARD_STEP = 22;
constexpr float SAFE_RIGHT_LIMIT = 12;
constexpr Vec2 CHEST_SIZE{36, 28};
constexpr float CHEST_NOTICE_REACH = 40;
constexpr float CHEST_OPEN_REACH = 8;
// The chest notices spell out 50 and 30 in both languages, so these amounts and those texts must
// change together.
constexpr int HIDDEN_CHEST_GOLD = 50;
constexpr int VISIBLE_CHEST_GOLD = 30;

struct PriceWeight {
    const char* item;
    double weight;
};
// The weights add up to 0.79. The remaining share, about 21 percent, becomes the price of "rapid"
// in _calculate_prices.
constexpr PriceWeight WEIGHTS[] = {{"flame", 0.23}, {"cloak", 0.16}, {"boots", 0.18}, {"range", 0.22}};
}  // namespace

void Forest::_update_coins() {
    const Rect reach = _contact_rect().grown(COIN_REACH);
    for (Coin& coin : coins) {
        if (!coin.active || coin.taken || !reach.contains(coin.p)) continue;
        coin.taken = true;
        gold += COIN_VALUE;
        total_gold += COIN_VALUE;
        _burst(coin.p, GOLD, 5);
        _sfx(950, 0.07f, 0.08f, 1.5f);
    }
}

void Forest::_update_loot(float dt) {
    // Walking backward lets a collected drop be erased in place: only drops already visited shift
    // down, so none is skipped.
    for (size_t i = loot.size(); i-- > 0;) {
        Loot& drop = loot[i];
        if (!drop.rest) {
            // The bottom edge before the move tells a drop that crossed a platform's top from one
            // that came up beneath it. With the top at 400, a bottom going from 399 to 405 is
            // caught, and the centre is set to 390.
            const float old_bottom = drop.p.y + LOOT_HALF_HEIGHT;
            drop.v.y += LOOT_GRAVITY * dt;
            drop.p += drop.v * dt;
            for (const Rect& platform : platforms) {
                const bool falling = drop.v.y >= 0;
                const bool was_above = old_bottom - platform.y <= LOOT_CATCH_TOLERANCE;
                const bool reached = drop.p.y + LOOT_HALF_HEIGHT >= platform.y;
                const bool over = drop.p.x >= platform.x + LOOT_EDGE && drop.p.x <= platform.right() - LOOT_EDGE;
                if (!(falling && was_above && reached && over)) continue;
                drop.p.y = platform.y - LOOT_HALF_HEIGHT;
                drop.v = {0, 0};
                drop.rest = true;
                break;
            }
            // A drop that falls out of the world, or into the lava in chapter 1, is put on a
            // platform at rest so that its gold can still be reached.
            if (!drop.rest && (drop.p.y > LOOT_LOST_Y || (chapter == 1 && LAVA.contains(drop.p)))) {
                drop.p = _safe_loot_position(drop.p);
                drop.v = {0, 0};
                drop.rest = true;
            }
        } else {
            // Resting drops are checked against the hazards on every step. The reach of 12 is
            // smaller than the 14 used when choosing a spot, so a spot clear by that wider margin
            // does not trigger another move.
            for (const Rect& thorns : hazards) {
                if (!thorns.grown(LOOT_HAZARD_REACH).contains(drop.p)) continue;
                drop.p = _safe_loot_position(drop.p);
                break;
            }
        }
        // This runs for falling and resting drops alike, so loot can be caught in the air.
        if (_contact_rect().grown(LOOT_REACH).contains(drop.p)) {
            // The copy is needed because the erase below leaves the reference pointing at another
            // drop or past the end.
            const Loot taken = drop;
            loot.erase(loot.begin() + std::ptrdiff_t(i));
            gold += taken.value;
            total_gold += taken.value;
            // Recording the source stops _spawn_loot from paying for it again, and it has to
            // happen before _save so the save is made with the list up to date.
            collected_loot.push_back(taken.source);
            _burst(taken.p, GOLD, 8);
            _sfx(950, 0.08f, 0.09f, 1.5f);
            char text[96];
            // The format itself is translated, so both versions must keep exactly one %d for the
            // value.
            std::snprintf(text, sizeof text, _say("Ganimet toplandı! +%d altın", "Loot collected! +%d gold"),
                          taken.value);
            _notice(text, 1.5f);
            _save();
        }
    }
}

// Tries one spot per platform and keeps the nearest by squared distance; on a tie the earlier
// platform wins. For a platform from 100 to 300, a drop at x 50 gives a candidate at 116.
// Platforms must be at least 32 wide, because std::clamp needs its lower bound not to exceed the
// upper.
Vec2 Forest::_safe_loot_position(Vec2 position) const {
    Vec2 best = SAFE_FALLBACK;
    float best_distance = std::numeric_limits<float>::infinity();
    for (const Rect& platform : platforms) {
        Vec2 candidate{std::clamp(position.x, platform.x + SAFE_EDGE, platform.right() - SAFE_EDGE),
                       platform.y - LOOT_HALF_HEIGHT};
        // A candidate among thorns moves to 22 past their right edge, so thorns ending at 200 give
        // 222. Later hazards are tested against the moved spot.
        for (const Rect& thorns : hazards)
            if (thorns.grown(SAFE_HAZARD_REACH).contains(candidate)) candidate.x = thorns.right() + SAFE_HAZARD_STEP;
        // The push to the right may run off the platform; such a platform is passed over.
        if (candidate.x > platform.right() - SAFE_RIGHT_LIMIT) continue;
        const Vec2 d = candidate - position;
        const float distance = d.x * d.x + d.y * d.y;
        if (distance < best_distance) {
            best_distance = distance;
            best = candidate;
        }
    }
    return best;
}

// A source yields loot once: a call is ignored if its drop was already collected or still lies in
// the world. The upward start speed makes the drop hop roughly 8 pixels before it falls.
void Forest::_spawn_loot(int source, Vec2 position, int value) {
    if (std::find(collected_loot.begin(), collected_loot.end(), source) != collected_loot.end()) return;
    for (const Loot& drop : loot)
        if (drop.source == source) return;
    Loot drop;
    drop.p = position;
    drop.v = {0, LOOT_HOP_SPEED};
    // Even sources get kind 1, and so does the number just past the last enemy index: with 7
    // enemies, source 7 is odd but still gets kind 1.
    drop.kind = source % 2 == 0 || source == int(enemies.size()) ? 1 : 0;
    drop.value = value;
    drop.source = source;
    loot.push_back(drop);
}

void Forest::_update_chests() {
    const Rect hero = _contact_rect();
    for (Chest& chest : chests) {
        const Rect box{chest.p.x, chest.p.y, CHEST_SIZE.x, CHEST_SIZE.y};
        // The revealed flag keeps this notice from repeating while the hero stays near. If he is
        // also within opening reach, the chest opens in the same step and its notice replaces this
        // one.
        if (chest.hidden && !chest.open && !chest.revealed && box.overlaps(hero.grown(CHEST_NOTICE_REACH))) {
            chest.revealed = true;
            _notice(chapter == 2 ? _say("Taşların arasında bir sandık saklı!", "A chest hides among the stones!")
                                 : _say("Yaprakların arasında bir sandık saklı!", "A chest is hidden among the leaves!"),
                    2);
        }
        if (chest.open || !box.overlaps(hero.grown(CHEST_OPEN_REACH))) continue;
        chest.open = true;
        const int found = chest.hidden ? HIDDEN_CHEST_GOLD : VISIBLE_CHEST_GOLD;
        gold += found;
        total_gold += found;
        if (chest.hidden) ++secrets;
        _notice(chest.hidden ? _say("Gizli sandık! +50 altın", "Secret chest! +50 gold")
                             : _say("Sandık bulundu! +30 altın", "Chest found! +30 gold"),
                3);
        _burst(chest.p + Vec2{18, 6}, GOLD, 20);
        _sfx(720, 0.25f, 0.15f, 1.7f);
        _save();
    }
}

void Forest::_calculate_prices() {
    const int visible = int(std::count_if(coins.begin(), coins.end(), [](const Coin& c) { return c.active; }));
    const int redistributed = (int(coins.size()) - visible) * COIN_VALUE;
    const int enemy_count = int(enemies.size());
    // Before chapter 2, the worth of inactive coins is shared among the enemies, rounding down.
    // Seven inactive coins make 35 gold; among 10 enemies that adds 3 each, for a reward of 13.
    // The zero check avoids dividing by no enemies.
    enemy_reward = chapter >= 2 ? 25 : 10 + (enemy_count > 0 ? redistributed / enemy_count : 0);
    int chest_gold = 0;
    for (const Chest& chest : chests) chest_gold += chest.hidden ? HIDDEN_CHEST_GOLD : VISIBLE_CHEST_GOLD;
    maximum_gold = visible * COIN_VALUE + enemy_count * enemy_reward + boss_reward + chest_gold + HiddenCache::REWARD;
    // Prices target nine tenths of the gold, rounded up, so 1001 gives 901. Chapter 2 leaves the
    // hidden cache out of that base, though maximum_gold still counts it.
    potion_budget = int(std::ceil(double(chapter == 2 ? maximum_gold - HiddenCache::REWARD : maximum_gold) * 0.9));
    potion_prices.clear();
    int weighted = 0;
    for (const PriceWeight& w : WEIGHTS) {
        const int price = int(std::floor(double(potion_budget) * w.weight));
        potion_prices[w.item] = price;
        weighted += price;
    }
    // The last item takes whatever rounding down left over, so the five prices add up to the
    // budget exactly. A budget of 901 gives 207, 144, 162 and 198, which leaves 190.
    potion_prices["rapid"] = potion_budget - weighted;
    // This price comes on top of the budget and does not lower the others.
    if (chapter == 2) potion_prices["double_jump"] = CHAPTER_TWO_DOUBLE_JUMP_PRICE;
    const FixedPrices& fixed = chapter_numbers(chapter).fixed_prices;
    // A chapter with fixed prices replaces the whole table, including any entry set above, and
    // brings its own budget.
    if (!fixed.prices.empty()) {
        potion_prices = fixed.prices;
        potion_budget = fixed.budget;
    }
    // Added last, so puzzle gold raises the maximum without raising a calculated budget.
    if (chapter == 3) maximum_gold += ChapterThree::PUZZLE_GOLD;
}

}  // namespace batu
