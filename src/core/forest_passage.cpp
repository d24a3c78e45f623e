// What the game node itself runs of chapter two: the castle key the Stone
// Gatekeeper leaves behind, the passage gate it opens, and handing the
// chapter's own creatures to the chapter-two module.
#include <algorithm>
#include <cmath>

#include "core/forest.h"

namespace batu {

namespace {
// The hero's rectangle is widened by this on its sides before the test against the key's single
// point, so a near miss still collects it.
constexpr float KEY_REACH = 7;
constexpr int KEY_SPARKS = 18;
constexpr float GATE_ZONE = 24;
// Opening is measured from 0 to 1, so this rate takes about 0.56 s for the whole rise.
constexpr float GATE_RISE_RATE = 1.8f;
constexpr float GATE_DEPTH = 80;  // the barrier holds from the gate line to 80 px past it
constexpr Vec2 KEY_SIZE{54, 34};
constexpr float KEY_BOB = 3;
}  // namespace

void Forest::_chapter_update_enemy(Enemy& enemy, float dt) {
    if (enemy.kind == EnemyKind::cardon || enemy.kind == EnemyKind::ghost) chapter_two.update_enemy(*this, enemy, dt);
}

// The point given here is both the one the hero must touch and the horizontal centre of the drawn
// key.
void Forest::_drop_castle_key(Vec2 at) {
    castle_key_spawned = true;
    castle_key_position = at;
}

void Forest::_update_chapter_two_gate(float dt) {
    if (castle_key_spawned && !castle_key_owned && _hero_rect().grown(KEY_REACH).contains(castle_key_position)) {
        // Both flags change together, so this branch cannot run again in the next step and the key
        // stops being drawn.
        castle_key_owned = true;
        castle_key_spawned = false;
        _burst(castle_key_position, GOLD, KEY_SPARKS);
        _sfx(920, 0.25f, 0.12f, 1.5f);
        _notice(_say("Kale anahtarı alındı! Geçit kapısını artık açabilirsin.",
                     "Castle key collected! You can now open the passage gate."),
                4);
        // Saved after the flags change, so that a resumed run still owns the key.
        _save();
    }

    // Tested after the pick-up above, so a key collected in this step can open the gate in the
    // same step.
    if (!exit_gate_open && p.x + SIZE.x > EXIT_GATE_X - GATE_ZONE) {
        if (castle_key_owned && boss_defeated) {
            exit_gate_open = true;
            _save();
            _notice(_say("Anahtar kilide uydu. Geçit kapısı açılıyor!", "The key fits. The passage gate is opening!"), 3);
        } else if (message_timer <= 0) {
            // Reached only once the last message has run out; otherwise a hero waiting at the gate
            // would renew the notice in each step.
            _notice(_say("Kapı kilitli. Muhafızın bıraktığı kale anahtarını almalısın.",
                         "Locked. Collect the castle key dropped by the guardian."),
                    3);
        }
    }

    const float target = exit_gate_open ? 1.0f : 0.0f;
    const float most = GATE_RISE_RATE * dt;
    // The clamp limits one step to the rise rate and lets the last one land exactly on 1: with dt
    // at 1/60 s a step adds 0.03, so the gate needs 34 steps.
    exit_gate_animation += std::clamp(target - exit_gate_animation, -most, most);

    // An unlocked gate still blocks until the animation reaches 1. A hero overlapping the 80 px
    // behind the gate line is put back in front of it.
    if (exit_gate_animation < 1 && p.x + SIZE.x > EXIT_GATE_X && p.x < EXIT_GATE_X + GATE_DEPTH) {
        p.x = EXIT_GATE_X - SIZE.x;
        velocity.x = 0;
    }
}

void Forest::_chapter_enemy(platform::Canvas& canvas, const Enemy& enemy) const {
    chapter_two.draw_enemy(*this, canvas, enemy);
}

void Forest::_chapter_boss(platform::Canvas& canvas) const {
    if (chapter == 2) chapter_two.draw_boss(*this, canvas);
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
