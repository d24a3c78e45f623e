// The scripted player's way through chapter three, the Ashen Mill.
#include <cmath>

#include "chapters/ashen_mill.h"
#include "scripted_player.h"

namespace batu::testing {

using platform::Key;
namespace am = ashen_mill;

namespace {
constexpr float PI = 3.14159265f;
constexpr float HERO_WIDTH = 28;

// Take-offs: the five gaps, the thorn bushes, and up onto the wheel and the
// ledge that carry the hero over the first and the last saw.
constexpr float TAKEOFFS[] = {1065, 1330, 1790, 2480, 3570, 4005, 5345, 7780, 8105, 9190};
constexpr float TAKEOFF_WINDOW = 8;

// The saws in the open are hopped over as they come; the first and last have
// a ledge over them instead.
constexpr int OPEN_SAWS[] = {1, 2};
constexpr float SAW_HOP = 75;
constexpr float SAW_WAIT = 160;
constexpr float SAW_HALF = 17;
// The last saw: wait before its sweep until it swings away right.
constexpr float LAST_SAW_WAIT_FROM = 9090;
constexpr float LAST_SAW_WAIT_TO = 9110;
constexpr float LAST_SAW_AWAY = 9270;

// A fire jet is run past only well before it burns.
constexpr float JET_NEAR = 50;
constexpr float JET_SAFE_BEFORE = 1.6f;
constexpr float JET_WIDTH = 32;

// The bridges.
constexpr float BRIDGES_FROM = 6500;
constexpr float BOARD_FROM = 6530;
constexpr float FIRST_BRIDGE_NEAR_END = 6640;
constexpr float BOARDED_OVER = 6645;
constexpr float SWITCH_AT_TRAVEL = 0.8f;
constexpr float FAR_GROUND = 7180;
constexpr float STEP_OFF_SECOND_WHEN_RIGHT_END = 7215;
constexpr float SPIDER_CLEAR_OF = 7430;

constexpr float MILL_BOSS_STAND = 10340;

bool standing_on(const Forest& g, const Rect& platform) {
    return g.grounded && std::fabs(g.p.y + g.SIZE.y - platform.y) < 1 && g.p.x + g.SIZE.x > platform.x &&
           g.p.x < platform.right();
}

float bridge_travel(const ChapterThree& mill) { return (1 - std::cos(mill.clock * 2 * PI / am::BRIDGE_PERIOD)) / 2; }
bool bridges_closing(const ChapterThree& mill) { return std::sin(mill.clock * 2 * PI / am::BRIDGE_PERIOD) >= 0; }
}  // namespace

void ScriptedPlayer::run_through_the_mill() {
    const Forest& g = game_.game();
    const ChapterThree& mill = g.chapter_three;
    const float front = g.p.x + HERO_WIDTH;
    std::set<Key> keys{Key::right, Key::space};
    bool hop = false;

    for (float jet : am::JET_XS) {
        const float gap = jet - front;
        if (g.grounded && gap > 0 && gap < JET_NEAR && mill.jet_phase(jet) >= JET_SAFE_BEFORE) keys = {Key::space};
    }
    for (int saw : OPEN_SAWS) {
        const Vec2 at = mill.saw_position(saw);
        const float ahead = at.x - front;
        const bool coming = std::cos(mill.clock * 1.45f + float(saw)) < 0;
        if (!g.grounded || ahead < -SAW_HALF || ahead > SAW_WAIT) continue;
        if (coming && ahead < SAW_HOP) hop = true;
        if (!coming && !hop) keys = {Key::space};
    }
    const Vec2 last_saw = mill.saw_position(3);
    const bool last_away = last_saw.x > LAST_SAW_AWAY && std::cos(mill.clock * 1.45f + 3) > 0;
    if (g.grounded && g.p.x >= LAST_SAW_WAIT_FROM && g.p.x < LAST_SAW_WAIT_TO && !last_away) keys = {Key::space};

    hold(keys);
    // Walking into a step (a wheel's support stands a little above its ledge) takes a hop.
    stuck_steps_ = keys.count(Key::right) && g.grounded && g.p.x == last_x_ ? stuck_steps_ + 1 : 0;
    last_x_ = g.p.x;
    if (!g.grounded || !keys.count(Key::right)) return;
    for (float takeoff : TAKEOFFS)
        if (g.p.x >= takeoff && g.p.x < takeoff + TAKEOFF_WINDOW) hop = true;
    if (hop || stuck_steps_ > 2) tap(Key::up);
}

void ScriptedPlayer::cross_the_bridges(MillOutcome& outcome) {
    const Forest& g = game_.game();
    const ChapterThree& mill = g.chapter_three;
    const Rect& first = g.platforms[size_t(mill.moving_index)];
    const Rect& second = g.platforms[size_t(mill.second_moving_index)];
    switch (crossing_) {
        case Crossing::on_foot:
        case Crossing::waiting:
            crossing_ = Crossing::waiting;
            if (g.p.x < BOARD_FROM) {
                hold({Key::right, Key::space});
            } else if (g.grounded && first.x < FIRST_BRIDGE_NEAR_END && bridges_closing(mill)) {
                hold({Key::right, Key::space});
                tap(Key::up);
                crossing_ = Crossing::boarding;
            } else {
                hold({Key::space});
            }
            break;
        case Crossing::boarding:
            hold(g.p.x < BOARDED_OVER ? std::set<Key>{Key::right, Key::space} : std::set<Key>{Key::space});
            if (standing_on(g, first)) crossing_ = Crossing::riding;
            else if (g.grounded) crossing_ = Crossing::waiting;
            break;
        case Crossing::riding:
            // Over to the first bridge's right end, and across once they are close.
            if (bridge_travel(mill) < SWITCH_AT_TRAVEL || !bridges_closing(mill)) {
                hold({Key::space});
            } else if (g.p.x + HERO_WIDTH < first.right() - 2) {
                hold({Key::right, Key::space});
            } else {
                hold({Key::right, Key::space});
                tap(Key::up);
                crossing_ = Crossing::leaving;
            }
            break;
        case Crossing::leaving:
            if (standing_on(g, second)) {
                // Bolts from up here fly over the spider below: step down only
                // while it walks the far end of its beat, or is dead.
                bool landing_clear = true;
                for (const Enemy& enemy : g.enemies)
                    if (!enemy.dead && enemy.kind == EnemyKind::spider && enemy.p.x > FAR_GROUND - 60 &&
                        enemy.p.x < SPIDER_CLEAR_OF)
                        landing_clear = false;
                const bool step_off = second.right() > STEP_OFF_SECOND_WHEN_RIGHT_END && landing_clear;
                hold(step_off ? std::set<Key>{Key::right, Key::space} : std::set<Key>{Key::space});
            } else if (!g.grounded && g.p.x + HERO_WIDTH > second.x + 20 && g.p.y < second.y) {
                hold({Key::space});  // over the second bridge: drop onto it
            } else {
                hold({Key::right, Key::space});
            }
            if (g.grounded && g.p.x >= FAR_GROUND) {
                outcome.crossed_the_bridges = true;
                crossing_ = Crossing::on_foot;
            }
            break;
    }
}

void ScriptedPlayer::cross_the_mill(MillOutcome& outcome) {
    const Forest& g = game_.game();
    if (g.mode == Mode::victory) {
        hold({});
    } else if (g.boss_defeated) {
        const Loot* purse = boss_purse(g);
        const float target = purse ? purse->p.x : g.SHOP_DOOR_X;
        hold({target > g.p.x + HERO_WIDTH / 2 ? Key::right : Key::left});
    } else if (g.crossing_done) {
        dodge_and_fire(MILL_BOSS_STAND);
    } else if ((g.p.x >= BRIDGES_FROM && g.p.x < FAR_GROUND) || crossing_ != Crossing::on_foot) {
        cross_the_bridges(outcome);
    } else {
        run_through_the_mill();
    }
}

ScriptedPlayer::MillOutcome ScriptedPlayer::play_the_mill(int step_limit) {
    const Forest& g = game_.game();
    MillOutcome outcome;
    int deaths = g.deaths;
    for (; outcome.steps < step_limit && g.mode != Mode::shop; ++outcome.steps) {
        if (g.deaths != deaths) {
            deaths = g.deaths;
            crossing_ = Crossing::on_foot;
        }
        cross_the_mill(outcome);
        game_.step_only();
    }
    hold({});
    outcome.purse_collected = purse_collected(g);
    return outcome;
}

}  // namespace batu::testing
