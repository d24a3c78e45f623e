// The scripted player's way through chapter two, the Misty Stone Pass.
#include <cmath>

#include "chapters/misty_stone_pass.h"
#include "scripted_player.h"

namespace batu::testing {

using platform::Key;
namespace msp = misty_stone_pass;

namespace {
// Take-offs 50 px before each gap's edge, and 90 px before each thorn bush.
constexpr float TAKEOFFS[] = {930, 1790, 2480, 3130, 3850, 5370, 6050, 7810, 8300};
// Take-off 930 catches a grounded hero from 930 up to, but not including, 942. One step of running
// must stay shorter than this, or the hero could pass the window unseen.
constexpr float TAKEOFF_WINDOW = 12;

// The chasm: wait on the near bank for the platform at its near end, board it
// from a run-up, ride it out and jump for the far bank.
constexpr float CHASM_WAIT = 6850;
constexpr float CHASM_FAR_BANK = 7410;
// This and LEAVE_FROM are compared with the platform's left edge, while BOARDED_OVER is compared
// with the hero's.
constexpr float PLATFORM_AT_NEAR_END = 6950;
constexpr float BOARDED_OVER = 6975;
constexpr float LEAVE_FROM = 7240;

constexpr float PASS_BOSS_STAND = 9170;
constexpr float HERO_HALF_WIDTH = 14;

const Rect& ferry(const Forest& g) { return g.platforms[size_t(g.chapter_two.moving_index)]; }

// Being grounded is not enough, as the banks are ground too: the feet must be within 1 px of the
// platform's top and the hero must overlap it sideways.
bool riding_ferry(const Forest& g) {
    const Rect& platform = ferry(g);
    return g.grounded && std::fabs(g.p.y + g.SIZE.y - platform.y) < 1 && g.p.x + g.SIZE.x > platform.x &&
           g.p.x < platform.right();
}
}  // namespace

void ScriptedPlayer::run_over_gaps_and_thorns() {
    const Forest& g = game_.game();
    hold({Key::right, Key::space});
    if (!g.grounded) return;
    for (float takeoff : TAKEOFFS) {
        if (g.p.x >= takeoff && g.p.x < takeoff + TAKEOFF_WINDOW) {
            tap(Key::up);
            return;
        }
    }
}

void ScriptedPlayer::cross_the_chasm(PassOutcome& outcome) {
    const Forest& g = game_.game();
    const Rect& platform = ferry(g);
    // The first half of each period counts as the way right: a quarter through, the sine is 1, and
    // at three quarters it is -1.
    const bool moving_right = std::sin(g.chapter_two.travel_time * 2 * 3.14159265f / msp::MOVING_PERIOD) >= 0;
    switch (crossing_) {
        case Crossing::on_foot:
        case Crossing::waiting:
            crossing_ = Crossing::waiting;
            hold({Key::space});
            // Boarding only as the platform sets out means that it carries the hero towards the
            // far bank.
            if (g.grounded && platform.x < PLATFORM_AT_NEAR_END && moving_right) {
                hold({Key::right, Key::space});
                tap(Key::up);
                crossing_ = Crossing::boarding;
            }
            break;
        case Crossing::boarding:
            // Past 6975 the right key is let go, so that the jump comes down on the platform and
            // does not overshoot it.
            hold(g.p.x < BOARDED_OVER ? std::set<Key>{Key::right, Key::space} : std::set<Key>{Key::space});
            // Standing on the ground short of 6910 instead means the jump failed, so the wait
            // begins again.
            if (riding_ferry(g)) crossing_ = Crossing::riding;
            else if (g.grounded && g.p.x < CHASM_WAIT + 60) crossing_ = Crossing::waiting;
            break;
        case Crossing::riding:
            outcome.rode_the_platform = true;
            hold({Key::space});
            if (platform.x >= LEAVE_FROM) {
                hold({Key::right, Key::space});
                tap(Key::up);
                crossing_ = Crossing::leaving;
            }
            break;
        // Nothing here ends this state; cross_the_pass resets it once the hero stands on the far
        // bank.
        case Crossing::leaving:
            hold({Key::right, Key::space});
            break;
    }
}

// Picks one behaviour per step, the latest stage of the chapter first. A hero still on foot enters
// the chasm branch only when grounded, but a crossing once begun stays there in mid-air.
void ScriptedPlayer::cross_the_pass(PassOutcome& outcome) {
    const Forest& g = game_.game();
    if (g.mode == Mode::victory) {
        hold({});
    } else if (g.boss_defeated) {
        // The key first, then on through the gate to the door.
        const bool key_waiting = g.castle_key_spawned && !g.castle_key_owned;
        const float target = key_waiting ? g.castle_key_position.x : g.SHOP_DOOR_X;
        hold({target > g.p.x + HERO_HALF_WIDTH ? Key::right : Key::left});
        outcome.took_the_key = g.castle_key_owned;
    } else if (g.crossing_done) {
        dodge_and_fire(PASS_BOSS_STAND);
    } else if (g.p.x >= CHASM_WAIT && g.p.x < CHASM_FAR_BANK && (crossing_ != Crossing::on_foot || g.grounded)) {
        cross_the_chasm(outcome);
    } else {
        if (g.grounded && g.p.x >= CHASM_FAR_BANK) crossing_ = Crossing::on_foot;
        run_over_gaps_and_thorns();
    }
}

ScriptedPlayer::PassOutcome ScriptedPlayer::play_the_pass(int step_limit) {
    const Forest& g = game_.game();
    PassOutcome outcome;
    int deaths = g.deaths;
    for (; outcome.steps < step_limit && g.mode != Mode::shop; ++outcome.steps) {
        // A crossing_ left at riding would make the hero, back on the near bank, jump when the
        // platform is at the far end.
        if (g.deaths != deaths) {
            deaths = g.deaths;
            crossing_ = Crossing::on_foot;  // back at a lamp: start the way from there
        }
        cross_the_pass(outcome);
        game_.step_only();
    }
    hold({});
    return outcome;
}

}  // namespace batu::testing
