// How the Ashen Mill looks: skulls and spiders, the seal stones under their
// inscription, the puzzle chests and portals, saws, jets, the Ash Warden and
// the launch wheels. Everything is drawn in world coordinates.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chapters/ashen_mill.h"
#include "chapters/chapter_three.h"
#include "core/forest.h"

namespace batu {

namespace am = ashen_mill;

namespace {
constexpr float SKULL_HEIGHT = 51;
constexpr float SPIDER_HEIGHT = 43;
// Added to an enemy's position to find its feet. A spider at y 438 stands at 473, 3 px below the
// ground's top.
constexpr Vec2 CREATURE_BOTTOM{20, 35};
constexpr Color HIT_TINT = Color::hex(0xffd3ba);

// The middle of the first seal: 2890 plus half its width of 38. It is written out, so it must be
// changed together with the seal's place in the layout.
constexpr float SEAL_CENTRE_X = 2909;
constexpr float SEAL_CENTRE_Y = 440;
constexpr float INSCRIPTION_SIZE = 18;
constexpr Color CARVED_LIGHT = Color::hex(0xe0cfad);
constexpr Color CARVED_DARK = Color::hex(0x292328);
constexpr Color CARVED_FACE = Color::hex(0xbba180);

constexpr float REWARD_CHEST_HEIGHT = 36;
constexpr Vec2 OPEN_CHEST_OFFSET{22, 34};
constexpr Vec2 OPEN_CHEST_SIZE{44, 34};
// The portals stand over the pressure plate and the upper seal, whose middles are at 6067.5 and
// 6522.5. Moving either in the layout means moving its portal here too.
constexpr Vec2 LOWER_PORTAL{6067, 473};
constexpr float LOWER_PORTAL_HEIGHT = 105;
constexpr Vec2 UPPER_PORTAL{6522, 294};
constexpr float UPPER_PORTAL_HEIGHT = 83;
constexpr Vec2 RACE_CLOCK_AT{6110, 394};

constexpr float SAW_HEIGHT = 52;
constexpr float SAW_SPIN = 4;
constexpr float NOZZLE_HEIGHT = 17;
constexpr float NOZZLE_Y = 464;
constexpr float FLAME_BASE_Y = 456;
constexpr float SPUTTER_Y = 452;
constexpr Color SPUTTER_TINT{1, 0.7f, 0.4f, 0.8f};

constexpr float WARDEN_HEIGHT = 151;

// Only what lies near the screen is drawn: single machines, and the two
// puzzles' wider scenes.
constexpr float THING_REACH = 560;
constexpr float PUZZLE_REACH = 760;
constexpr float WHEEL_HEIGHT = 96;
constexpr float WHEEL_SPIN = 0.65f;
}  // namespace

// An unknown frame draws nothing. If the red-eyed copy is missing, an alert skull uses the plain
// sheet; both have the same size, so one set of regions serves them.
void ChapterThree::sprite(platform::Canvas& canvas, int frame, Vec2 bottom, float height, bool flip, Color tint,
                          bool alert) const {
    if (frame < 0 || frame >= FRAMES) return;
    draw_trimmed(canvas, alert && alert_atlas_ ? alert_atlas_ : atlas_, regions_[size_t(frame)], bottom, height, flip, tint);
}

// Other kinds of enemy are left alone. A skull's eyes turn red from its warning to the end of its
// swoop, which tells the player an attack is coming.
void ChapterThree::draw_enemy(platform::Canvas& canvas, const Enemy& enemy) const {
    const bool skull = enemy.kind == EnemyKind::skull;
    if (!skull && enemy.kind != EnemyKind::spider) return;
    const bool alert = skull && (enemy.phase == EnemyPhase::warning || enemy.phase == EnemyPhase::swoop);
    sprite(canvas, skull ? SKULL : SPIDER, enemy.p + CREATURE_BOTTOM, skull ? SKULL_HEIGHT : SPIDER_HEIGHT, enemy.dir > 0,
           enemy.flash > 0 ? HIT_TINT : WHITE, alert);
}

// Puzzles go first, so saws, flames and the Warden cover them where they overlap.
void ChapterThree::draw_world(platform::Canvas& canvas) const {
    if (!game_) return;
    draw_puzzles(canvas);
    draw_machines(canvas);
}

void ChapterThree::draw_seals(platform::Canvas& canvas) const {
    const Forest& g = *game_;
    for (int i = 0; i < 3; ++i) {
        // The solved mark is needed as well as the sequence, because restore empties the sequence
        // and the seals of a solved puzzle must stay lit.
        const bool lit = solved[0] || std::find(sequence.begin(), sequence.end(), i) != sequence.end();
        g.fantasy_polish.symbol(canvas, i, {SEAL_CENTRE_X + float(i) * am::SEAL_STEP, SEAL_CENTRE_Y}, lit);
    }
    g.chapter_two.stone(canvas, am::INSCRIPTION, false);
    const char* inscription = g._say("AY > YILDIZ > GÜNEŞ", "MOON > STAR > SUN");
    // The light copy lies 1 px down and right of the face and the dark one 1 px up and left. The
    // face must come last to leave only their edges showing, as if carved.
    canvas.text({2804, 347}, inscription, INSCRIPTION_SIZE, CARVED_LIGHT, g.font);
    canvas.text({2802, 345}, inscription, INSCRIPTION_SIZE, CARVED_DARK, g.font);
    canvas.text({2803, 346}, inscription, INSCRIPTION_SIZE, CARVED_FACE, g.font);
}

void ChapterThree::draw_puzzles(platform::Canvas& canvas) const {
    const Forest& g = *game_;
    if (g._near_view(am::INSCRIPTION.x + am::INSCRIPTION.w / 2, PUZZLE_REACH)) draw_seals(canvas);
    for (int i = 0; i < 2; ++i) {
        if (!solved[size_t(i)] || !g._near_view(reward_position(i).x, THING_REACH)) continue;
        const Vec2 at = reward_position(i);
        if (claimed[size_t(i)]) {
            const auto& empty = g.art.chest_empty;
            if (empty && !g.art.chest_empty_bounds.empty())
                canvas.image(*empty, g.art.chest_empty_bounds,
                             {at.x - OPEN_CHEST_OFFSET.x, at.y - OPEN_CHEST_OFFSET.y, OPEN_CHEST_SIZE.x, OPEN_CHEST_SIZE.y});
        } else {
            g._sprite(canvas, CHEST_CLOSED, at, REWARD_CHEST_HEIGHT);
        }
    }
    // One test at 6294.5, midway between the portals, decides for both of them and the race clock.
    if (!g._near_view((LOWER_PORTAL.x + UPPER_PORTAL.x) / 2, PUZZLE_REACH)) return;
    const bool racing = race_left > 0;
    g.fantasy_polish.portal(canvas, LOWER_PORTAL, LOWER_PORTAL_HEIGHT, racing, g.tick);
    // The upper portal stays awake after the race is won, while the lower one sleeps again.
    g.fantasy_polish.portal(canvas, UPPER_PORTAL, UPPER_PORTAL_HEIGHT, racing || solved[1], g.tick);
    if (racing) {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f s", double(race_left));
        canvas.text(RACE_CLOCK_AT, text, 22, GOLD, g.font);
    }
}

void ChapterThree::draw_machines(platform::Canvas& canvas) const {
    const Forest& g = *game_;
    for (int i = 0; i < int(am::SAW_BASES.size()); ++i) {
        // The same position is used for harm in run_hazards, so the blade hurts where it is seen.
        const Vec2 at = saw_position(i);
        if (g._near_view(at.x, THING_REACH)) g.mill_hardware.draw(canvas, MillHardware::SAW_BLADE, at, SAW_HEIGHT, clock * SAW_SPIN);
    }
    for (float x : am::JET_XS) {
        if (!g._near_view(x, THING_REACH)) continue;
        // Adding 16 finds the middle of the 32 px wide flame from its left edge.
        g.mill_hardware.draw(canvas, MillHardware::JET_NOZZLE, {x + 16, NOZZLE_Y}, NOZZLE_HEIGHT);
        if (jet_burning(x)) {
            // The height flickers between 83 and 91. Placing the centre half of it above the base
            // keeps the foot fixed at 456, so only the tip moves, and x in the sine sets each
            // jet's own flicker.
            const float h = 87 + std::sin(clock * 13 + x) * 4;
            g.mill_hardware.draw(canvas, MillHardware::FLAME, {x + 16, FLAME_BASE_Y - h / 2}, h);
        } else if (jet_sputtering(x)) {
            g.mill_hardware.draw(canvas, MillHardware::FLAME, {x + 16, SPUTTER_Y}, 10 + std::sin(clock * 14) * 2, 0,
                                 SPUTTER_TINT);
        }
    }
    // The Warden is drawn wherever the view is, in the slam pose while the warning lasts. The
    // offset of 35 matches the point where the slam's stars start.
    if (!g.boss_defeated)
        sprite(canvas, slam_warning ? WARDEN_SLAM : WARDEN, {g.boss_x + 35, am::GROUND_TOP}, WARDEN_HEIGHT, g.boss_dir > 0);
    // A wheel 96 high centred at 422 reaches from its support at 374 to the ground at 470.
    for (float x : am::WHEELS)
        if (g._near_view(x, THING_REACH))
            g.mill_hardware.draw(canvas, MillHardware::LAUNCH_WHEEL, {x, am::WHEEL_CENTRE_Y}, WHEEL_HEIGHT, clock * WHEEL_SPIN);
}

}  // namespace batu
