// The records the game node keeps in its world lists. List indices of coins,
// chests and enemies are stable for a whole chapter: saves refer to them.
#pragma once

#include <optional>
#include <string>

#include "platform/geometry.h"

namespace batu {

struct Coin {
    Vec2 p;
    bool taken = false;
    bool active = true;
};

struct Chest {
    Vec2 p;
    bool open = false;
    bool hidden = false;
    bool revealed = false;
};

struct Particle {
    Vec2 p;
    Vec2 v;
    float life = 0;
    Color color;
};

// One of the hero's magic bolts.
struct Bolt {
    Vec2 p;
    Vec2 v;
    float life = 0;
    bool super_spell = false;
};

// A shot that hurts the hero. The mill's spinning metal stars also keep the
// point they circle, their age, spin angle and orbit radius.
struct HostileShot {
    enum class Kind { orb, shuriken };
    Vec2 p;
    Vec2 v;
    float life = 0;
    bool boss_attack = true;
    Kind kind = Kind::orb;
    Vec2 base;
    float age = 0;
    float angle = 0;
    float orbit = 0;
};

// Gold lying in the world: "source" is the list index of the enemy that
// dropped it, or the number of enemies for the boss's purse.
struct Loot {
    Vec2 p;  // centre
    Vec2 v;
    bool rest = false;
    int kind = 0;  // 0 a coin, 1 a purse
    int value = 0;
    int source = 0;
};

enum class EnemyKind { mushroom, bat, cardon, ghost, spider, skull };
// What an enemy is doing: bats swoop; cardons charge, rest and turn; ghosts
// chase and float back to their perch.
enum class EnemyPhase { patrol, warning, swoop, charge, rest, turn, chase, homeward };

struct Enemy {
    EnemyKind kind = EnemyKind::mushroom;
    Vec2 p;          // top-left of its box
    float home = 0;  // patrol centre x (walkers)
    Vec2 perch;      // patrol centre (fliers)
    Vec2 origin;     // where an attack began
    Vec2 target;     // where a swoop aims
    int dir = -1;
    int hp = 2;
    bool dead = false;
    float flash = 0;  // seconds of hit tint left
    EnemyPhase phase = EnemyPhase::patrol;
    float timer = 0;
    float cooldown = 1.5f;
};

// The powers a run owns, as saved, carried to the next chapter and sent to the cloud.
struct PowerSnapshot {
    int damage = 1;
    bool shield = false;
    bool boots = false;
    bool long_range = false;
    bool rapid_fire = false;
    bool double_jump = false;
    bool super_magic = false;
    bool flash_boots = false;
    std::optional<int> cloak_charges;  // chapter four only

    bool operator==(const PowerSnapshot&) const = default;
};

// The seven on/off powers by the names files and records use for them.
struct PowerFlag {
    const char* name;
    bool PowerSnapshot::*member;
};
inline constexpr PowerFlag POWER_FLAGS[] = {
    {"shield", &PowerSnapshot::shield},           {"boots", &PowerSnapshot::boots},
    {"long_range", &PowerSnapshot::long_range},   {"rapid_fire", &PowerSnapshot::rapid_fire},
    {"double_jump", &PowerSnapshot::double_jump}, {"super_magic", &PowerSnapshot::super_magic},
    {"flash_boots", &PowerSnapshot::flash_boots},
};

}  // namespace batu
