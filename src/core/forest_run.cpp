// Starting a run, the story scene around it, and laying out the world.
#include <algorithm>

#include "core/forest.h"

namespace batu {

namespace {
constexpr float START_INVULNERABILITY = 1.0f;
constexpr float CAMERA_START_LEAD = 280;
constexpr float START_NOTICE_SECONDS = 5;
}  // namespace

// A language other than "en" gets the Turkish text, so an unknown setting still yields a message.
const char* Forest::_say(const char* turkish, const char* english) const {
    return language == "en" ? english : turkish;
}

// Empties the lists before the layout fills them again. Saves refer to coins, chests and enemies
// by their index, so the layout must produce the same order each time a chapter is built.
void Forest::_build_world() {
    platforms.clear();
    vines.clear();
    ladders.clear();
    hazards.clear();
    coins.clear();
    loot.clear();
    collected_loot.clear();
    chests.clear();
    enemies.clear();
    projectiles.clear();
    hostile.clear();
    particles.clear();
    hanging = false;
    crossing_done = false;
    grab_lock = 0;
    _lay_out_chapter();
    _calculate_prices();
    hidden_cache.reset(*this);
}

// Sets every value to that of a fresh run first, then lets the save, the carried loadout and the
// previous chapter's powers overwrite it in that order. The world has to be built before the
// restore, which applies indexes to its lists and takes limits from their sizes.
void Forest::_start(bool resume) {
    _stop_boss_voice();
    _stop_hero_voice();
    inherited_powers.clear();
    // A registration answer still on its way carries the old number and is then ignored by its
    // callback.
    ++run_serial;
    _build_world();

    castle_key_owned = false;
    castle_key_spawned = false;
    exit_gate_open = false;
    exit_gate_animation = 0;
    castle_key_position = {0, 0};

    gold = 0;
    hp = MAX_HP;
    shield = false;
    damage = 1;
    boots = false;
    checkpoint = START_X;
    secrets = 0;
    deaths = 0;
    elapsed = 0;

    timer_started = false;
    chapter_finished = false;
    total_gold = 0;
    enemy_kills = 0;
    lost_hearts = 0;
    run_id.clear();
    submit_pending = false;
    ranking_status.clear();

    // A fresh run belongs to whoever is signed in now; a restored one replaces this with the
    // record's owner.
    run_user = _signed_in_account();

    long_range = false;
    rapid_fire = false;
    double_jump = false;
    jumps_used = 0;

    super_magic = false;
    flash_boots = false;
    super_magic_clock = 0;
    super_magic_waves = 0;
    super_magic_latched = false;

    victory_time = 0;
    torch_timer = 0;
    lit_marker = START_X;

    boss_hp = boss_max_hp;
    boss_x = boss_start;
    boss_defeated = false;
    boss_timer = chapter_numbers(chapter).boss_first_delay;

    if (resume && saved && !saved->complete) _restore_run();
    // Used up by the first fresh start, so a later restart does not receive the same powers again.
    if (!resume && carry_loadout) {
        _apply_powers(*carry_loadout);
        carry_loadout.reset();
    }
    if (resume) _restore_chapter_modules();
    // Comes after the restore because the record's inherited_powers tells which powers this run
    // has already been given.
    _inherit_previous_chapter();

    p = {checkpoint, HERO_GROUND_Y};
    velocity = {0, 0};
    face = 1;
    climbing = false;
    grounded = false;
    // The camera trails the hero by 280 px but stays inside the world: a checkpoint at 1000 gives
    // 720, and one at 200 gives 0.
    camera_x = std::clamp(p.x - CAMERA_START_LEAD, 0.0f, WORLD_END - platform::CANVAS_WIDTH);
    invincible = START_INVULNERABILITY;
    shot_timer = 0;
    jump_buffer = 0;
    coyote = 0;

    touches.clear();
    mouse_fire_held = false;
    mode = Mode::playing;

    // Only a run whose clock was already going needs registering here; a finished run or a guest's
    // is left out.
    if (resume && timer_started && !chapter_finished && run_user > 0) _resume_ranked_run();

    if (chapter == 2) {
        _notice(_say("Gülfem'in izi sisli taş geçide uzanıyor.", "Gülfem's trail leads into the misty stone pass."),
                START_NOTICE_SECONDS);
    } else {
        _notice(_say("Gülfem'i kurtar, Batu! Orman sırlarını saklıyor.", "Save Gülfem, Batu! The forest holds its secrets."),
                START_NOTICE_SECONDS);
    }
}

// _start leaves the game in playing mode with a notice and brief protection, so the mode, the
// message timer and the protection are overridden after it.
void Forest::_begin_story() {
    _start(false);
    mode = Mode::intro;
    intro_time = 0;
    message_timer = 0;
    invincible = 0;
}

void Forest::_end_story() {
    mode = Mode::playing;
    touches.clear();
    p = {START_X, HERO_GROUND_Y};
    velocity = {0, 0};
    if (chapter == 2) {
        _notice(_say("Kırmızı gözlere dikkat! Hücumdan önce duraksarlar.", "Watch the red eyes! Cardons pause before charging."), 5);
    } else {
        _notice(_say("Gülfem'i kurtarmak için ormanın derinliklerine ilerle.",
                     "Venture deeper into the forest to rescue your sister, Gülfem."),
                5);
    }
    if (chapter == 3) {
        _notice(_say("Gülfem için değirmeni geç. Yazıtlar ödüllerin yolunu gösterir.",
                     "Cross the mill for Gülfem. Inscriptions point to rewards."),
                6);
    }
    // _start cleared this set and refilled it from the previous chapter's loadout, so it is empty
    // when nothing was carried over.
    if ((chapter == 2 || chapter == 3) && !inherited_powers.empty()) {
        _notice(_say("İlk bölümde aldığın güçler seninle!", "Your chapter-one upgrades are with you!"), 4);
    }
}

}  // namespace batu

namespace batu {

// Overwrites all the powers, switching off those the snapshot lacks. A caller that wants to add
// powers must begin with _power_snapshot and change that.
void Forest::_apply_powers(const PowerSnapshot& powers) {
    damage = powers.damage;
    shield = powers.shield;
    boots = powers.boots;
    long_range = powers.long_range;
    rapid_fire = powers.rapid_fire;
    double_jump = powers.double_jump;
    super_magic = powers.super_magic;
    flash_boots = powers.flash_boots;
}

PowerSnapshot Forest::_power_snapshot() const {
    PowerSnapshot snapshot;
    snapshot.damage = damage;
    snapshot.shield = shield;
    snapshot.boots = boots;
    snapshot.long_range = long_range;
    snapshot.rapid_fire = rapid_fire;
    snapshot.double_jump = double_jump;
    snapshot.super_magic = super_magic;
    snapshot.flash_boots = flash_boots;
    return snapshot;
}

}  // namespace batu
