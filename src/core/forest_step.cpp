// The fixed step of 1/60 s. Its order is the game's order: derived chapters
// replace the operations it calls, never the sequence.
#include <algorithm>
#include <cmath>

#include "core/forest.h"
#include "online/player_portal.h"

namespace batu {

namespace {
constexpr float PARTICLE_GRAVITY = 90;
constexpr float FALL_OUT_Y = 600;
constexpr float ARENA_NOTICE_SECONDS = 4;
constexpr float VICTORY_SECONDS = 2.2f;
constexpr float AFTER_VICTORY_INVULNERABILITY = 1.5f;
constexpr float CAMERA_LEAD = 330;
constexpr float CAMERA_FOLLOW_RATE = 7;
constexpr float SAVE_INTERVAL = 5;
constexpr float PLATFORM_HINT_FROM = 6680;
constexpr float PLATFORM_HINT_TO = 6980;
constexpr float PLATFORM_HINT_SECONDS = 3;
}  // namespace

// Returns false only while the updater dialog is up, and that return also freezes the clock and
// timers below it. A visible hub takes over the whole step instead, so no run time passes behind
// it.
bool Forest::step() {
    const float dt = STEP_DT;
    if (hub_) hub_->tick(dt);
    if (hub_visible()) {
        _step_hub(dt);
        return true;
    }
    _announce_update_if_due();
    if (updater_dialog_visible()) return false;
    _sync_music();

    tick += dt;
    torch_timer = toward_zero(torch_timer, dt);
    // This has to come before the mode branches: victory returns early yet still counts towards
    // the run, while the intro does not.
    if (timer_started && !chapter_finished && (mode == Mode::playing || mode == Mode::victory)) elapsed += dt;

    if (mode == Mode::victory) {
        _advance_victory(dt);
        return true;
    }
    if (mode == Mode::intro) {
        _advance_intro(dt);
        return true;
    }
    message_timer = toward_zero(message_timer, dt);
    // Particles and the message timer sit above the mode test, so they also run out in modes where
    // the hero stands still.
    _update_particles(dt);
    if (mode != Mode::playing) return true;

    _update_moving_parts(dt);
    grab_lock = toward_zero(grab_lock, dt);
    // The clock was advanced further up, so the step that starts the run adds nothing to elapsed.
    if (!timer_started && _any_movement_held()) _begin_timed_run();
    save_timer += dt;
    // These timers fall before the hero moves or fires, so one that reaches zero here already
    // allows the action in this same step.
    invincible = toward_zero(invincible, dt);
    shot_timer = toward_zero(shot_timer, dt);
    jump_buffer = toward_zero(jump_buffer, dt);

    _update_hero(dt);
    _keep_hero_in_world();
    _check_arena_entry();
    _update_super_magic(dt);
    _update_firing();
    _update_objects(dt);
    if (chapter == 2) _update_key_and_gate(dt);
    _check_shop_door();
    _follow_camera(dt);
    _periodic_save();
    return true;
}

void Forest::_advance_victory(float dt) {
    victory_time += dt;
    if (victory_time >= VICTORY_SECONDS) {
        mode = Mode::playing;
        invincible = AFTER_VICTORY_INVULNERABILITY;
        _notice_boss_defeat();
    }
}

void Forest::_advance_intro(float dt) {
    intro_time += dt;
    if (intro_time >= chapter_numbers(chapter).intro_length) _end_story();
}

void Forest::_update_particles(float dt) {
    // Walking backwards means an erase shifts only particles already handled. The test reads i
    // before lowering it, so an empty list ends at once without wrapping the unsigned index.
    for (size_t i = particles.size(); i-- > 0;) {
        Particle& particle = particles[i];
        particle.life -= dt;
        particle.p += particle.v * dt;
        particle.v.y += PARTICLE_GRAVITY * dt;
        if (particle.life <= 0) particles.erase(particles.begin() + std::ptrdiff_t(i));
    }
}

bool Forest::_any_movement_held() const {
    return _action("left") || _action("right") || _action("up") || _action("down") || _action("fire");
}

void Forest::_begin_timed_run() {
    if (timer_started || chapter_finished) return;
    timer_started = true;
    _register_ranked_run();
}

void Forest::_keep_hero_in_world() {
    p.x = std::clamp(p.x, 0.0f, WORLD_END - SIZE.x);
    if (p.y > FALL_OUT_Y) {
        // Leaving here keeps one step from respawning the hero twice, once for the fall and once
        // for the lava.
        _respawn();
        return;
    }
    if (chapter == 1 && Rect{p.x, p.y, SIZE.x, SIZE.y}.overlaps(LAVA)) _respawn();
}

void Forest::_check_arena_entry() {
    // Needing solid ground keeps a hero still hanging from the ring from counting as across.
    // crossing_done lets the notice and the new checkpoint happen once.
    if (p.x < arena_start || !grounded || crossing_done) return;
    crossing_done = true;
    checkpoint = arena_checkpoint;
    _save();
    if (chapter == 2) {
        _notice(_say("Taş Kapı Muhafızı seni bekliyor!", "The Stone Gatekeeper awaits!"), ARENA_NOTICE_SECONDS);
    } else {
        _notice(_say("Lavı aştın! Ormanın Bekçisi seni bekliyor.", "You've crossed the lava! The Forest Guardian awaits."),
                ARENA_NOTICE_SECONDS);
    }
}

void Forest::_update_firing() {
    if (_action("fire") && shot_timer <= 0 && super_magic_waves == 0) _fire_bolt();
}

void Forest::_update_key_and_gate(float dt) {
    _update_chapter_two_gate(dt);
    // Waits for the current message to run out instead of replacing it, and may show again while
    // the hero stays in this strip.
    if (p.x > PLATFORM_HINT_FROM && p.x < PLATFORM_HINT_TO && message_timer <= 0) {
        _notice(_say("Uçurumu taş platformla geç. Platform yaklaşınca zıpla!",
                     "Ride the stone platform across. Jump aboard when it approaches!"),
                PLATFORM_HINT_SECONDS);
    }
}

void Forest::_follow_camera(float dt) {
    const float target = std::clamp(p.x - CAMERA_LEAD, 0.0f, WORLD_END - platform::CANVAS_WIDTH);
    // Closes a fixed share of the remaining distance: 1 - exp(-7/60) is about 0.11, so 100 px
    // behind becomes about 89 after one step. The share stays below one, so the camera never
    // overshoots its target.
    camera_x += (target - camera_x) * (1.0f - std::exp(-CAMERA_FOLLOW_RATE * dt));
}

void Forest::_periodic_save() {
    // save_timer grows only in playing steps, so the five seconds leave out intro, victory and hub
    // time.
    if (save_timer < SAVE_INTERVAL) return;
    _save();
    save_timer = 0;
}

}  // namespace batu
