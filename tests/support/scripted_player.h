// A scripted player for chapter one: it holds and presses keys through the
// real input handler, as a person would, reading only what is on screen.
#pragma once

#include <set>

#include "headless_game.h"

namespace batu::testing {

class ScriptedPlayer {
public:
    explicit ScriptedPlayer(HeadlessGame& game) : game_(game) {}

    // Holds exactly the keys given, pressing and releasing the difference.
    void hold(std::set<platform::Key> keys);
    void tap(platform::Key key);

    struct Outcome {
        int steps = 0;
        bool crossed_on_ring = false;
        bool purse_collected = false;
    };
    // From anywhere in chapter one before the boss's fall: plays on until the
    // boss's purse is collected, or `step_limit` steps have passed.
    Outcome play_to_boss_purse(int step_limit);
    // Walks to the KISMET door from the arena; true once the shop is open.
    bool walk_into_shop(int step_limit);

private:
    void run_and_jump_the_water();
    void fight_the_boss();

    HeadlessGame& game_;
    std::set<platform::Key> held_;
};

}  // namespace batu::testing
