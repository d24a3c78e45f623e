// Everything in the world that is not the hero, updated each playing step in
// a fixed order; then the hero's death and return to the last lamp.
#include <algorithm>

#include "core/forest.h"

namespace batu {

namespace {
constexpr float RESPAWN_INVULNERABILITY = 2.0f;
constexpr float RESPAWN_GRAB_LOCK = 0.65f;
constexpr float RESPAWN_CAMERA_LEAD = 330;
}  // namespace

void Forest::_update_objects(float dt) {
    _update_hidden_cache(dt);
    _update_coins();
    _update_loot(dt);
    _update_chests();
    _update_enemies(dt);
    _update_hazards();
    _update_lamps();
    _update_boss(dt);
    _update_bolts(dt);
    _update_hostile(dt);
}

void Forest::_update_hidden_cache(float dt) { hidden_cache.update(dt); }

void Forest::_respawn() {
    _reset_chapter_machinery();
    lost_hearts += std::max(hp, 0);
    ++deaths;
    p = {checkpoint, HERO_GROUND_Y};
    velocity = {0, 0};
    hp = MAX_HP;
    invincible = RESPAWN_INVULNERABILITY;
    climbing = false;
    hanging = false;
    jumps_used = 0;
    grab_lock = RESPAWN_GRAB_LOCK;
    torch_timer = 0;
    hostile.clear();
    projectiles.clear();
    camera_x = std::clamp(p.x - RESPAWN_CAMERA_LEAD, 0.0f, WORLD_END - platform::CANVAS_WIDTH);
    if (!boss_defeated) {
        boss_hp = boss_max_hp;
        boss_x = boss_start;
        boss_timer = chapter_numbers(chapter).boss_first_delay;
    }
    _notice(_say("Son fenerden devam. Altınların sende kaldı.", "Back to the last lamp. You keep your gold."), 3);
    _save();
}

}  // namespace batu
