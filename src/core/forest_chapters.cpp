// What the game node itself runs of chapters two and three: the castle key
// the Stone Gatekeeper leaves behind and the passage gate it opens, and
// handing each chapter's own creatures, bolts and stars to its module.
#include <algorithm>
#include <cmath>

#include "core/forest.h"

namespace batu {

namespace {
constexpr float KEY_REACH = 7;
constexpr int KEY_SPARKS = 18;
constexpr float GATE_ZONE = 24;
constexpr float GATE_RISE_RATE = 1.8f;
constexpr float GATE_DEPTH = 80;  // the barrier holds from the gate line to 80 px past it
constexpr Vec2 KEY_SIZE{54, 34};
constexpr float KEY_BOB = 3;
constexpr float LOOT_HALF_HEIGHT = 10;
}  // namespace

void Forest::_chapter_update_enemy(Enemy& enemy, float dt) {
    switch (enemy.kind) {
        case EnemyKind::skull: _update_bat(enemy, dt); break;  // a skull hovers and swoops like a bat
        case EnemyKind::cardon:
        case EnemyKind::spider:  // a spider walks by the cardon's rules
        case EnemyKind::ghost: chapter_two.update_enemy(*this, enemy, dt); break;
        default: break;
    }
}

bool Forest::_chapter_strike(const Bolt& bolt) { return chapter == 3 && chapter_three.strike(bolt); }

void Forest::_chapter_update_star(HostileShot& star, float dt) { chapter_three.update_star(star, dt); }

void Forest::_reset_chapter_machinery() {
    if (chapter != 3) return;
    chapter_three.slam_clock = 0;
    chapter_three.slam_warning = false;
    chapter_three.launch_boost = 0;
}

void Forest::_carry_riders(Rect old, Rect moved, float tolerance) {
    const Vec2 shift{moved.x - old.x, moved.y - old.y};
    const bool riding = grounded && std::fabs(p.y + SIZE.y - old.y) <= tolerance && p.x + SIZE.x > old.x && p.x < old.right();
    if (riding) p += shift;
    for (Loot& drop : loot) {
        const bool resting_on = drop.rest && std::fabs(drop.p.y + LOOT_HALF_HEIGHT - old.y) <= tolerance &&
                                drop.p.x > old.x && drop.p.x < old.right();
        if (resting_on) drop.p += shift;
    }
}

void Forest::_drop_castle_key(Vec2 at) {
    castle_key_spawned = true;
    castle_key_position = at;
}

void Forest::_update_chapter_two_gate(float dt) {
    if (castle_key_spawned && !castle_key_owned && _hero_rect().grown(KEY_REACH).contains(castle_key_position)) {
        castle_key_owned = true;
        castle_key_spawned = false;
        _burst(castle_key_position, GOLD, KEY_SPARKS);
        _sfx(920, 0.25f, 0.12f, 1.5f);
        _notice(_say("Kale anahtarı alındı! Geçit kapısını artık açabilirsin.",
                     "Castle key collected! You can now open the passage gate."),
                4);
        _save();
    }

    if (!exit_gate_open && p.x + SIZE.x > EXIT_GATE_X - GATE_ZONE) {
        if (castle_key_owned && boss_defeated) {
            exit_gate_open = true;
            _save();
            _notice(_say("Anahtar kilide uydu. Geçit kapısı açılıyor!", "The key fits. The passage gate is opening!"), 3);
        } else if (message_timer <= 0) {
            _notice(_say("Kapı kilitli. Muhafızın bıraktığı kale anahtarını almalısın.",
                         "Locked. Collect the castle key dropped by the guardian."),
                    3);
        }
    }

    const float target = exit_gate_open ? 1.0f : 0.0f;
    const float most = GATE_RISE_RATE * dt;
    exit_gate_animation += std::clamp(target - exit_gate_animation, -most, most);

    if (exit_gate_animation < 1 && p.x + SIZE.x > EXIT_GATE_X && p.x < EXIT_GATE_X + GATE_DEPTH) {
        p.x = EXIT_GATE_X - SIZE.x;
        velocity.x = 0;
    }
}

void Forest::_chapter_enemy(platform::Canvas& canvas, const Enemy& enemy) const {
    if (enemy.kind == EnemyKind::skull || enemy.kind == EnemyKind::spider)
        chapter_three.draw_enemy(canvas, enemy);
    else
        chapter_two.draw_enemy(*this, canvas, enemy);
}

// Chapter three draws its whole machinery and puzzles with its boss, between
// the enemies and the bolts.
void Forest::_chapter_boss(platform::Canvas& canvas) const {
    if (chapter == 2) chapter_two.draw_boss(*this, canvas);
    if (chapter == 3) chapter_three.draw_world(canvas);
}

void Forest::_passage_gate_and_key(platform::Canvas& canvas) const {
    chapter_two.draw_gate(*this, canvas);
    if (!castle_key_spawned || castle_key_owned || !art.castle_key) return;
    const auto& image = *art.castle_key;
    canvas.image(image, {0, 0, float(image.width()), float(image.height())},
                 {castle_key_position.x - KEY_SIZE.x / 2, castle_key_position.y - 18 + std::sin(tick * 3) * KEY_BOB,
                  KEY_SIZE.x, KEY_SIZE.y});
}

}  // namespace batu
