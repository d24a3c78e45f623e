// A scripted player for chapter one: it holds and presses keys through the
// real input handler, as a person would, going by where things are.
#pragma once

#include <set>

#include "headless_game.h"

namespace batu::testing {

// The boss's purse while it lies in the world, and whether it was picked up.
const Loot* boss_purse(const Forest& g);
bool purse_collected(const Forest& g);

class ScriptedPlayer {
public:
    explicit ScriptedPlayer(HeadlessGame& game) : game_(game) {}

    // Holds exactly the keys given, pressing and releasing the difference.
    void hold(std::set<platform::Key> keys);
    void tap(platform::Key key);

    // How thoroughly chapter one is played: straight through, or finding
    // every chest, every drop on the ground and the great secret at the start.
    enum class Route { straight, everything };

    struct Outcome {
        int steps = 0;
        bool crossed_on_ring = false;
        bool purse_collected = false;
    };
    // From anywhere in chapter one before the boss's fall: plays on until the
    // boss's purse is collected, or `step_limit` steps have passed.
    Outcome play_to_boss_purse(int step_limit, Route route = Route::straight);
    // Walks to the KISMET door from the arena; true once the shop is open.
    bool walk_into_shop(int step_limit);

    struct PassOutcome {
        int steps = 0;
        bool rode_the_platform = false;
        bool took_the_key = false;
    };
    // Chapter two from anywhere before its arena: over the gaps and thorns,
    // across the chasm on the stone platform, through the Stone Gatekeeper,
    // the key and the passage gate, into the KISMET shop.
    PassOutcome play_the_pass(int step_limit);

    struct MillOutcome {
        int steps = 0;
        bool crossed_the_bridges = false;
        bool purse_collected = false;
    };
    // Chapter three from its start: over the gaps and thorns, past the saws
    // and fire jets, across the closing bridges, through the Ash Warden and
    // his rolling stars, with his purse, into the KISMET shop.
    MillOutcome play_the_mill(int step_limit);

private:
    void run_and_jump_the_water();
    void fight_the_boss();
    // The errands of the thorough route; each holds its keys and answers true
    // while it has something to do this step.
    bool run_an_errand();
    bool take_the_hidden_cache();
    bool climb_for_a_chest();
    bool clear_nearby_mushrooms();
    bool pick_up_nearby_loot();

    // The pass, step by step.
    enum class Crossing { on_foot, waiting, boarding, riding, leaving };
    void cross_the_pass(PassOutcome& outcome);
    void cross_the_chasm(PassOutcome& outcome);
    void run_over_gaps_and_thorns();
    void dodge_and_fire(float stand);
    void cross_the_mill(MillOutcome& outcome);
    void cross_the_bridges(MillOutcome& outcome);
    void run_through_the_mill();

    HeadlessGame& game_;
    std::set<platform::Key> held_;
    Crossing crossing_ = Crossing::on_foot;
    float last_x_ = -1;
    int stuck_steps_ = 0;
    size_t next_chest_climb_ = 0;
    bool up_a_climb_ = false;
};

}  // namespace batu::testing
