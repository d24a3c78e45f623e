// The pieces every chapter's layout is made of: stretches of ground, ledges,
// and the enemy records as a chapter first places them.
#pragma once

#include <span>
#include <vector>

#include "core/records.h"
#include "platform/geometry.h"

namespace batu {

// The forest's own creatures are the same in every chapter they appear in.
inline constexpr int MUSHROOM_HP = 2;
inline constexpr int BAT_HP = 1;
inline constexpr float BAT_FIRST_COOLDOWN = 1.5f;

struct Span {
    float x;
    float width;
};
struct Ledge {
    float x;
    float top;
    float width;
};

inline void lay_ground(std::vector<Rect>& platforms, std::span<const Span> ground, float top, float height) {
    for (const Span& span : ground) platforms.push_back({span.x, top, span.width, height});
}

inline void lay_ledges(std::vector<Rect>& platforms, std::span<const Ledge> ledges, float height) {
    for (const Ledge& ledge : ledges) platforms.push_back({ledge.x, ledge.top, ledge.width, height});
}

// A creature that walks its stretch of ground about where it stands.
inline Enemy walker(EnemyKind kind, Vec2 at, int hp, float cooldown) {
    Enemy enemy;
    enemy.kind = kind;
    enemy.p = at;
    enemy.home = at.x;
    enemy.hp = hp;
    enemy.cooldown = cooldown;
    return enemy;
}

// A creature that hovers at its perch and swoops from there.
inline Enemy flier(EnemyKind kind, Vec2 perch, int hp, float cooldown) {
    Enemy enemy;
    enemy.kind = kind;
    enemy.p = enemy.perch = enemy.origin = enemy.target = perch;
    enemy.hp = hp;
    enemy.cooldown = cooldown;
    return enemy;
}

// A ghost floats about its spawn point and chases from there.
inline Enemy ghost(Vec2 spawn, int hp, float cooldown) {
    Enemy enemy = flier(EnemyKind::ghost, spawn, hp, cooldown);
    enemy.origin = enemy.target = {};
    enemy.home = spawn.x;
    return enemy;
}

}  // namespace batu
