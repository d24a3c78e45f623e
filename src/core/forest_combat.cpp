// Fighting: the hero's bolts, hostile shots, the enemies and their contact,
// thorns, and what a hit costs the hero.
#include <algorithm>
#include <cmath>

#include "core/forest.h"

namespace batu {

namespace {
constexpr float BOLT_SPEED = 580;
// Ranges are in pixels and become a lifetime in _fire_bolt: 220 / 580 is about 0.38 s, and 420 /
// 580 about 0.72 s.
constexpr float BOLT_RANGE = 220;
constexpr float LONG_RANGE = 420;
constexpr float SHOT_INTERVAL = 0.34f;
constexpr float RAPID_SHOT_INTERVAL = 0.17f;
constexpr float BOLT_REACH = 8;
constexpr float HOSTILE_REACH = 7;
constexpr float HIT_INVULNERABILITY = 1.8f;
constexpr float KNOCK_BACK = 24;
constexpr float KNOCK_UP_SPEED = -220;
constexpr float ACTIVE_RANGE = 1050;
constexpr float MUSHROOM_SPEED = 48;
constexpr float MUSHROOM_TURN = 65;
constexpr float HIT_FLASH = 0.15f;
constexpr Color HURT_SPARKS = Color::hex(0xea8168);
constexpr float CROUCH_DROP = 16;
constexpr float CROUCH_HEIGHT = 28;

// Bats: a figure around the perch, a warning hover, a swoop and back.
constexpr float BAT_SPOT_X = 240;
constexpr float BAT_SPOT_Y = 260;
constexpr float BAT_WARNING_SECONDS = 0.7f;
constexpr float BAT_SWOOP_SECONDS = 1.5f;
constexpr float BAT_COOLDOWN = 2.8f;
// Since y grows downward, this is a ceiling on the number: std::min keeps the swoop's target at
// 414 or higher up on the screen.
constexpr float BAT_LOWEST_TARGET = 414;
}  // namespace

// The box that enemies, thorns, hostile shots and the boss are tested against. Crouching on the
// ground drops its top by 16 px, so a shot can pass overhead; in the air or on a climbable the
// full hero box counts.
Rect Forest::_contact_rect() const {
    if (grounded && _action("down") && !climbing) return {p.x, p.y + CROUCH_DROP, SIZE.x, CROUCH_HEIGHT};
    return _hero_rect();
}

// The position is the box's top left corner. Contact, bolt hits and the loot's starting point all
// use this box, so changing a size shifts all three, and the drawing offsets for the mushroom and
// the bat assume these sizes too.
Rect Forest::_enemy_rect(const Enemy& enemy) const {
    switch (enemy.kind) {
        case EnemyKind::ghost: return {enemy.p.x, enemy.p.y, 38, 43};
        case EnemyKind::cardon:
        case EnemyKind::spider: return {enemy.p.x, enemy.p.y, 52, 28};
        case EnemyKind::bat:
        case EnemyKind::skull: return {enemy.p.x, enemy.p.y, 48, 24};
        default: return {enemy.p.x, enemy.p.y, 34, 30};
    }
}

// Sets the wait until the next shot but does not check it; the caller has to. The bolt starts just
// outside the hero on the side faced.
void Forest::_fire_bolt() {
    shot_timer = rapid_fire ? RAPID_SHOT_INTERVAL : SHOT_INTERVAL;
    Bolt bolt;
    bolt.p = p + (face > 0 ? Vec2{32, 22} : Vec2{-4, 22});
    bolt.v = {BOLT_SPEED * float(face), 0};
    bolt.life = (long_range ? LONG_RANGE : BOLT_RANGE) / BOLT_SPEED;
    projectiles.push_back(bolt);
    _sfx(650, 0.075f, 0.08f, 0.3f);
}

void Forest::_spawn_hostile(Vec2 origin, Vec2 speed, float lifetime) {
    HostileShot shot;
    shot.p = origin;
    shot.v = speed;
    shot.life = lifetime;
    shot.boss_attack = true;
    if (chapter == 3) {
        shot.kind = HostileShot::Kind::shuriken;
        shot.base = origin;
        // The exact comparison works because the lifetime arrives unchanged from the caller and 3
        // has an exact float value. The boss's own shots live 5 or 4 seconds, so they take 17.
        shot.orbit = lifetime == 3.0f ? 8.0f : 17.0f;
    }
    hostile.push_back(shot);
}

void Forest::_update_enemies(float dt) {
    for (Enemy& enemy : enemies) {
        if (enemy.dead) continue;
        // Placed before the distance check, so a hit flash also runs out on an enemy the hero has
        // left behind.
        enemy.flash = toward_zero(enemy.flash, dt);
        // Farther away than this an enemy stands still and cannot touch the hero.
        if (std::fabs(enemy.p.x - p.x) >= ACTIVE_RANGE) continue;
        switch (enemy.kind) {
            case EnemyKind::bat: _update_bat(enemy, dt); break;
            case EnemyKind::mushroom:
                enemy.p.x += float(enemy.dir) * MUSHROOM_SPEED * dt;
                // Distance is measured from home, so the walk covers about 65 px to either side;
                // at 48 px/s a full leg of 130 px takes about 2.7 seconds.
                if (std::fabs(enemy.p.x - enemy.home) > MUSHROOM_TURN) enemy.dir = -enemy.dir;
                break;
            default: _chapter_update_enemy(enemy, dt); break;
        }
        if (_contact_rect().overlaps(_enemy_rect(enemy))) _hurt(enemy.p.x);
    }
}

// A cycle of patrol, warning and swoop, used for skulls as well. The timer restarts at each change
// of phase, so every formula below counts from the start of its own phase.
void Forest::_update_bat(Enemy& bat, float dt) {
    bat.timer += dt;
    switch (bat.phase) {
        case EnemyPhase::patrol:
            bat.cooldown = toward_zero(bat.cooldown, dt);
            // The two sines run at different rates, about 3.7 s across and 2 s up and down, which
            // draws a looping figure around the perch. The cosine below has the sign of the
            // sideways speed, so the bat faces where it flies.
            bat.p = bat.perch + Vec2{64 * std::sin(1.7f * bat.timer), 12 * std::sin(3.1f * bat.timer)};
            bat.dir = std::cos(1.7f * bat.timer) > 0 ? 1 : -1;
            if (bat.cooldown <= 0 && std::fabs(bat.p.x - p.x) < BAT_SPOT_X && std::fabs(bat.p.y - p.y) < BAT_SPOT_Y) {
                bat.phase = EnemyPhase::warning;
                bat.timer = 0;
                bat.origin = bat.p;
                _enemy_alert(bat);
                // The target is fixed as the warning begins, not when the swoop starts, which
                // gives the hero 0.7 s to move out of the way.
                bat.target = {p.x - 10, std::min(p.y - 12, BAT_LOWEST_TARGET)};
                bat.dir = bat.target.x >= bat.p.x ? 1 : -1;
            }
            break;
        case EnemyPhase::warning:
            bat.p = bat.origin + Vec2{0, 3 * std::sin(16 * bat.timer)};
            if (bat.timer >= BAT_WARNING_SECONDS) {
                bat.phase = EnemyPhase::swoop;
                bat.timer = 0;
            }
            break;
        case EnemyPhase::swoop: {
            const float progress = std::clamp(bat.timer / BAT_SWOOP_SECONDS, 0.0f, 1.0f);
            // Half a sine wave carries the bat out and back in one formula: 0 at the start, the
            // full distance at 0.75 s, and 0 again at 1.5 s, when it is back at origin.
            bat.p = bat.origin + (bat.target - bat.origin) * std::sin(3.14159265f * progress);
            if (bat.timer >= BAT_SWOOP_SECONDS) {
                bat.phase = EnemyPhase::patrol;
                bat.timer = 0;
                bat.cooldown = BAT_COOLDOWN;
            }
            break;
        }
        default: break;
    }
}

void Forest::_update_hazards() {
    for (const Rect& thorns : hazards)
        if (_contact_rect().overlaps(thorns)) _hurt(thorns.x + thorns.w / 2);
}

// A bolt's turn at everything it can hit, in order; true when it hit.
bool Forest::_bolt_hits(const Bolt& bolt) {
    if (hidden_cache.strike(bolt) || _chapter_strike(bolt)) return true;
    for (Chest& chest : chests) {
        // Only a chest still under its cover stops a bolt. Once revealed or open, it lets bolts
        // through.
        if (!chest.hidden || chest.open || chest.revealed) continue;
        if (!Rect{chest.p.x, chest.p.y, 36, 28}.grown(12).contains(bolt.p)) continue;
        chest.revealed = true;
        _burst(chest.p + Vec2{18, 8}, MINT, 10);
        _notice(_say("Gizli sandığın örtüsü açıldı!", "A hidden chest has been revealed!"), 2);
        return true;
    }
    for (size_t i = 0; i < enemies.size(); ++i) {
        Enemy& enemy = enemies[i];
        if (enemy.dead || !_enemy_rect(enemy).grown(BOLT_REACH).contains(bolt.p)) continue;
        // Skulls and ghosts lose one point per hit whatever the hero's damage, so a damage upgrade
        // does not shorten those fights.
        const bool tough = enemy.kind == EnemyKind::skull || enemy.kind == EnemyKind::ghost;
        enemy.hp -= tough ? 1 : damage;
        enemy.flash = HIT_FLASH;
        _burst(bolt.p, GOLD, 5);
        if (enemy.hp <= 0) {
            ++enemy_kills;
            // The enemy is marked dead and stays in the vector, so the indices handed to
            // _spawn_loot keep their meaning.
            enemy.dead = true;
            const Rect box = _enemy_rect(enemy);
            _spawn_loot(int(i), {box.x + box.w / 2, box.y + box.h / 2}, enemy_reward);
            _burst(enemy.p, MINT, 9);
        }
        return true;
    }
    if (_strike_boss(bolt)) return true;
    // Platforms come last, so a target that overlaps a platform still takes the hit before the
    // stone swallows the bolt.
    for (const Rect& platform : platforms)
        if (platform.contains(bolt.p)) return true;
    return false;
}

void Forest::_update_bolts(float dt) {
    // Walking backwards lets an erase shift only bolts that have already been handled.
    for (size_t i = projectiles.size(); i-- > 0;) {
        Bolt& bolt = projectiles[i];
        // The last step is cut to the life left, so the range does not depend on the frame rate:
        // with 0.01 s left and a 0.016 s frame, the bolt moves 5.8 px, not 9.3.
        bolt.p += bolt.v * std::min(dt, std::max(0.0f, bolt.life));
        bolt.life -= dt;
        const Bolt moved = bolt;
        // The hit test runs before the life check, so a bolt can still strike at the very end of
        // its range.
        if (_bolt_hits(moved) || moved.life <= 0) projectiles.erase(projectiles.begin() + std::ptrdiff_t(i));
    }
}

void Forest::_update_hostile(float dt) {
    for (size_t i = hostile.size(); i-- > 0;) {
        HostileShot& shot = hostile[i];
        if (shot.kind == HostileShot::Kind::shuriken) {
            _chapter_update_star(shot, dt);
        } else {
            shot.p += shot.v * dt;
        }
        shot.life -= dt;
        if (_contact_rect().grown(HOSTILE_REACH).contains(shot.p)) {
            // Copied because the erase invalidates the reference. The shot is used up even when
            // the hero is invincible and _hurt does nothing.
            const HostileShot spent = shot;
            hostile.erase(hostile.begin() + std::ptrdiff_t(i));
            const int deaths_before = deaths;
            _hurt(spent.p.x, spent.boss_attack);
            // A changed death count means _hurt led to a respawn, so the loop stops rather than go
            // on with an index into a list the respawn may have altered.
            if (deaths != deaths_before) return;
            continue;
        }
        if (shot.life <= 0) hostile.erase(hostile.begin() + std::ptrdiff_t(i));
    }
}

void Forest::_hurt(float from_x, bool boss_attack) {
    if (invincible > 0) return;
    // Set before the shield is looked at, so an absorbed hit grants the same 1.8 s without harm as
    // one that costs a heart.
    invincible = HIT_INVULNERABILITY;
    const bool absorbed = shield;
    if (absorbed) {
        shield = false;
        _notice(_say("Pelerin darbeyi karşıladı.", "Your cloak absorbed the hit."), 2);
    } else {
        hp -= 1;
        lost_hearts += 1;
        _hero_ah();
        if (boss_attack) _boss_react("laugh");
    }
    _sfx(140, 0.17f, absorbed ? 0.16f : 0.06f, 0.4f);
    _burst(p + SIZE * 0.5f, HURT_SPARKS, 10);
    // Pushes the hero away from the source; when both x values are equal, the push goes right. An
    // absorbed hit knocks back too.
    p.x += p.x < from_x ? -KNOCK_BACK : KNOCK_BACK;
    velocity.y = KNOCK_UP_SPEED;
    // Checked last, so the knock-back cannot disturb the position and speed that a respawn sets.
    if (hp <= 0) _respawn();
}

}  // namespace batu
