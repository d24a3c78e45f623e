// The chapter boss: one routine for all three chapters, their numbers from
// the chapter table. It wakes when the hero enters the arena.
#include <algorithm>
#include <cmath>

#include "core/forest.h"

namespace batu {

namespace {
constexpr float BOSS_TOP = 376;
constexpr Vec2 BOSS_SIZE{70, 94};
// The x is an offset from boss_x, but the y is a fixed world height. 35 is half the 70 px width,
// so _defeat_boss uses the same x as the boss's centre.
constexpr Vec2 BOSS_HANDS{35, 405};
constexpr float PATROL_FROM = 90;
constexpr float PATROL_TO = 320;
constexpr float ATTACK_RANGE = 750;
constexpr float SHOT_SPEED = 200;
constexpr float SHOT_LIFE = 5;
constexpr float SIDE_SHOT_SPEED = 170;
constexpr float SIDE_SHOT_LIFE = 4;
constexpr float SIDE_SHOT_TURN = 0.32f;
constexpr float BOLT_REACH = 8;

// Plain rotation that keeps the vector's length, so a unit direction stays a unit direction. With
// y growing downward, a positive angle turns clockwise on the screen.
Vec2 turned(Vec2 v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Rect Forest::_boss_rect() const { return {boss_x, BOSS_TOP, BOSS_SIZE.x, BOSS_SIZE.y}; }

void Forest::_update_boss(float dt) {
    if (boss_defeated || !crossing_done) return;
    const ChapterNumbers& numbers = chapter_numbers(chapter);
    boss_x += float(boss_dir) * numbers.boss_speed * dt;
    // Each limit sets a fixed direction rather than flipping the sign, so a long step that
    // overshoots still heads back inside.
    if (boss_x < arena_start + PATROL_FROM) boss_dir = 1;
    if (boss_x > arena_start + PATROL_TO) boss_dir = -1;

    boss_timer -= dt;
    // The timer keeps falling below zero while the hero is out of range, so the first frame in
    // range fires at once. Only horizontal distance counts.
    if (boss_timer <= 0 && std::fabs(p.x - boss_x) < ATTACK_RANGE) {
        boss_timer = numbers.boss_period;
        const Vec2 origin{boss_x + BOSS_HANDS.x, BOSS_HANDS.y};
        const Vec2 to = p + SIZE * 0.5f - origin;
        const float length = std::hypot(to.x, to.y);
        // A zero length would divide by zero, so a hero exactly on the hands is shot at along the
        // patrol direction.
        const Vec2 d = length > 0 ? to * (1 / length) : Vec2{float(boss_dir), 0};
        _spawn_hostile(origin, d * SHOT_SPEED, SHOT_LIFE);
        if (numbers.boss_shots == 3) {
            _spawn_hostile(origin, turned(d, -SIDE_SHOT_TURN) * SIDE_SHOT_SPEED, SIDE_SHOT_LIFE);
            _spawn_hostile(origin, turned(d, SIDE_SHOT_TURN) * SIDE_SHOT_SPEED, SIDE_SHOT_LIFE);
        }
    }
    if (_contact_rect().overlaps(_boss_rect())) _hurt(boss_x, true);
}

bool Forest::_strike_boss(const Bolt& bolt) {
    // Before the crossing is done or after the defeat, false lets the bolt go on to the platform
    // test in _bolt_hits.
    if (boss_defeated || !crossing_done || !_boss_rect().grown(BOLT_REACH).contains(bolt.p)) return false;
    boss_hp -= damage;
    _burst(bolt.p, MINT, 9);
    _boss_react("hurt");
    if (boss_hp <= 0) _defeat_boss();
    return true;
}

// Runs inside the projectiles loop of _update_bolts, by way of _bolt_hits and _strike_boss. It may
// empty hostile, but erasing from projectiles here would break that loop's index.
void Forest::_defeat_boss() {
    ++enemy_kills;
    boss_defeated = true;
    const float centre = boss_x + BOSS_HANDS.x;
    if (chapter == 2) {
        _drop_castle_key({centre, 447});
    } else {
        // The first argument is one past the last enemy index, so it differs from the index
        // _bolt_hits passes for an ordinary enemy.
        _spawn_loot(int(enemies.size()), {centre, 432}, boss_reward);
    }
    hostile.clear();
    _burst({centre, 415}, GOLD, 40);
    mode = Mode::victory;
    victory_time = 0;
    touches.clear();
    _save();
    message_timer = 0;
}

void Forest::_notice_boss_defeat() {
    switch (chapter) {
        case 2:
            _notice(_say("Muhafız yenildi! Kale anahtarını al, sonra kapıya ilerle.",
                         "Guardian defeated! Collect the castle key, then head to the gate."),
                    4);
            break;
        case 3:
            _notice(_say("Kül Bekçisi yenildi! Ödülünü alıp KISMET'e ilerle.",
                         "Ash Warden defeated! Collect your reward and head to KISMET."),
                    4);
            break;
        default:
            _notice(_say("Bekçi yenildi! Altın kesesini topla, sonra KISMET'e ilerle.",
                         "Guardian defeated! Collect the gold purse, then head to KISMET."),
                    4);
            break;
    }
}

}  // namespace batu
