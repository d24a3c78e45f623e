// Saving and resuming a run of chapters one to three, and the journey
// between chapters: powers carried on, chapters finished, the next start.
#include <algorithm>
#include <cmath>

#include "core/forest.h"
#include "core/json_file.h"
#include "online/player_portal.h"

namespace batu {

namespace {
constexpr float LAVA_LAMP_FIX_FROM = 7800;
constexpr float LAVA_LAMP = 7600;
// Height given to the key when a chapter-two record holds no usable one.
constexpr float KEY_DROP_Y = 447;
// Far beyond any real run, and small enough that the points sum stays exact.
constexpr float MAX_RUN_SECONDS = 100 * 3600;
constexpr int MAX_RUN_COUNT = 999'999;
constexpr float VERIFY_NOTICE_SECONDS = 4;

// A damaged or hand-edited record must still give a run the chapter allows:
// a number outside its range (NaN included) takes its default.
template <class T>
T within(T value, T low, T high, T fallback) {
    // Both ends are allowed, and a value outside is replaced rather than clamped: damage 5 in the
    // range 1 to 2 becomes the default 1, not 2. NaN fails both comparisons.
    return value >= low && value <= high ? value : fallback;
}

// Turns per-object flags into the ascending indexes of the chosen objects, the form in which a
// save stores taken coins, open chests and dead enemies.
std::vector<int> listed(size_t count, auto&& chosen) {
    std::vector<int> out;
    for (size_t i = 0; i < count; ++i)
        if (chosen(i)) out.push_back(int(i));
    return out;
}

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

// A negative owner stands for whoever is signed in, and 0 for the guest. Owner 7 gets a name
// starting with "player-7-", while the guest's file has no prefix, so the two never share a file.
std::string Forest::_save_path(int owner) const {
    if (owner < 0) owner = _signed_in_account();
    const std::string base = chapter_base_name(chapter);
    if (owner > 0) return "player-" + std::to_string(owner) + "-" + base + "-save.json";
    return base + "-save.json";
}

// Loads the current chapter's record, or leaves saved empty when there is none to use. The
// account's own file is read last and wins.
void Forest::_read_save() {
    saved.reset();
    const int account = _signed_in_account();
    // Without a file of its own, an account may take up the guest file, but only if the run in it
    // is marked with that account's number. Another person's guest run is not adopted.
    if (account > 0 && !platform_.files.exists(_save_path(account))) {
        if (auto guest = read_json_object(platform_.files, _save_path(0))) {
            ChapterSave record = ChapterSave::from_json(*guest);
            if (record.run_user == account) saved = record;
        }
    }
    if (auto record = read_json_object(platform_.files, _save_path())) saved = ChapterSave::from_json(*record);
    // The run belongs to whoever the file belongs to, never to a number read from it.
    if (saved) saved->run_user = account;
}

// Builds the record from the live state and changes nothing, so _save can use the same record for
// memory, disk and the cloud.
ChapterSave Forest::_save_record(bool complete) const {
    ChapterSave s;
    s.gold = gold;
    s.damage = damage;
    s.shield = shield;
    s.boots = boots;
    s.checkpoint = checkpoint;
    s.secrets = secrets;
    s.deaths = deaths;
    s.elapsed = elapsed;
    // Only the index is stored, so the lists mean something only beside the same chapter's layout.
    s.coins = listed(coins.size(), [&](size_t i) { return coins[i].taken; });
    s.chests = listed(chests.size(), [&](size_t i) { return chests[i].open; });
    s.enemies = listed(enemies.size(), [&](size_t i) { return enemies[i].dead; });
    s.boss_defeated = boss_defeated;
    s.complete = complete;
    s.hidden_cache = hidden_cache.snapshot();
    // Left unset in other chapters, where _restore_chapter_modules does not ask for it.
    if (chapter == 3) s.mill_puzzles = chapter_three.snapshot();
    s.castle_key_owned = castle_key_owned;
    s.castle_key_spawned = castle_key_spawned;
    s.key_x = castle_key_position.x;
    s.key_y = castle_key_position.y;
    s.exit_gate_open = exit_gate_open;
    s.chapter = chapter;
    s.inherited_powers = inherited_powers;
    s.double_jump = double_jump;
    s.super_magic = super_magic;
    s.flash_boots = flash_boots;
    s.long_range = long_range;
    s.rapid_fire = rapid_fire;
    s.total_gold = total_gold;
    s.enemy_kills = enemy_kills;
    s.lost_hearts = lost_hearts;
    s.timer_started = timer_started;
    s.chapter_finished = chapter_finished;
    s.run_user = run_user;
    s.run_id = run_id;
    s.crossing_done = crossing_done;
    s.collected_loot = collected_loot;
    for (const Loot& drop : loot)
        s.loot.push_back({drop.p.x, drop.p.y, drop.v.x, drop.v.y, drop.rest, drop.kind, drop.value, drop.source});
    return s;
}

// Keeps the copy in memory equal to what is written. The destination follows the run's owner, not
// the current sign-in, so a run begun as a guest stays in the guest file after someone signs in.
void Forest::_save(bool complete) {
    // No run is being played on the title, and writing there would replace the stored one.
    if (mode == Mode::title) return;
    const ChapterSave record = _save_record(complete);
    saved = record;
    if (run_user > 0) {
        _queue_cloud_save(record);
    } else {
        platform_.files.write_text(_save_path(0), record.to_json().dump());
    }
}

// The cloud copy writes the account's file and uploads it when it can.
void Forest::_queue_cloud_save(const ChapterSave& record) {
    hub_->cloud().queue_save(record.chapter, nlohmann::json(record.to_json()));
}

// The highest secrets count a restored run may claim. It counts the chests in the world, so it is
// valid only after the layout.
int Forest::_most_secrets() const {
    const int hidden_chests = int(std::count_if(chests.begin(), chests.end(), [](const Chest& c) { return c.hidden; }));
    // Each hidden chest, the hidden cache and each of the mill's puzzles counts one.
    const int puzzles = chapter == 3 ? int(ChapterThree::PUZZLE_REWARDS.size()) : 0;
    return hidden_chests + 1 + puzzles;
}

// The fallback of -1 lies outside every range used here, so a result of 0 or more means the value
// was in range.
bool Forest::_saved_drop_fits(const SavedLoot& d) const {
    // The source limit is the enemy count itself, one past the last index, because that number
    // stands for the boss.
    const int sources = int(enemies.size());
    return within(d.x, 0.0f, WORLD_END, -1.0f) >= 0 && within(d.y, 0.0f, float(platform::CANVAS_HEIGHT), -1.0f) >= 0 &&
           within(d.kind, 0, 1, -1) >= 0 && within(d.value, 0, maximum_gold, -1) >= 0 &&
           within(d.source, 0, sources, -1) >= 0;
}

// Needs a loaded save and a freshly built world. Numbers are checked against the limits of that
// world, so a damaged record cannot index past its lists or bring in more gold than the chapter
// has.
void Forest::_restore_run() {
    const ChapterSave& s = *saved;
    inherited_powers = s.inherited_powers;
    damage = within(s.damage, 1, 2, 1);
    shield = s.shield;
    boots = s.boots;
    long_range = s.long_range;
    rapid_fire = s.rapid_fire;
    double_jump = s.double_jump;
    super_magic = s.super_magic;
    flash_boots = s.flash_boots;
    gold = within(s.gold, 0, maximum_gold, 0);
    checkpoint = within(s.checkpoint, START_X, WORLD_END - SIZE.x, START_X);
    secrets = within(s.secrets, 0, _most_secrets(), 0);
    deaths = within(s.deaths, 0, MAX_RUN_COUNT, 0);
    elapsed = within(s.elapsed, 0.0f, MAX_RUN_SECONDS, 0.0f);
    // Gold held now must have been earned, so the total can't be lower: with 120 in hand, a
    // recorded total of 80 becomes 120. A record without a total also gets the gold in hand, which
    // is why gold is restored first.
    total_gold = within(s.total_gold.value_or(gold), gold, maximum_gold, gold);
    // Only indexes of existing enemies count. This serves as the kill count when the record has
    // none or an impossible one.
    const int kills_listed = int(std::count_if(s.enemies.begin(), s.enemies.end(),
                                               [&](int i) { return i >= 0 && i < int(enemies.size()); }));
    // One more than the number of enemies leaves room for the boss: with 10 enemies, up to 11
    // kills are accepted.
    enemy_kills = within(s.enemy_kills.value_or(kills_listed), 0, int(enemies.size()) + 1, kills_listed);
    lost_hearts = within(s.lost_hearts, 0, MAX_RUN_COUNT, 0);
    // A record without this field is taken as started if any time had passed.
    timer_started = s.timer_started.value_or(elapsed > 0);
    chapter_finished = s.chapter_finished;
    run_user = s.run_user;
    run_id = s.run_id;
    // Older saves could stop at the lava's edge; the lamp there stands at 7600.
    if (chapter == 1 && checkpoint == LAVA_LAMP_FIX_FROM) checkpoint = LAVA_LAMP;
    crossing_done = s.crossing_done;
    // Each object's flag is set from the list, so an index in the record beyond the end of the
    // world's list has no effect.
    for (size_t i = 0; i < coins.size(); ++i) coins[i].taken = contains(s.coins, int(i));
    for (size_t i = 0; i < chests.size(); ++i) chests[i].open = contains(s.chests, int(i));
    for (size_t i = 0; i < enemies.size(); ++i) enemies[i].dead = contains(s.enemies, int(i));
    for (int source : s.collected_loot)
        if (within(source, 0, int(enemies.size()), -1) >= 0) collected_loot.push_back(source);
    for (const SavedLoot& d : s.loot) {
        // One bad drop is skipped alone and the rest of the record is still used.
        if (!_saved_drop_fits(d)) continue;
        Loot drop;
        drop.p = {d.x, d.y};
        drop.kind = d.kind;
        drop.value = d.value;
        drop.source = d.source;
        // The saved velocity is not read back: the drop returns lying still at its saved place.
        drop.rest = true;
        loot.push_back(drop);
    }
    boss_defeated = s.boss_defeated;
    // _start has already filled the boss's health, so a beaten boss must have it emptied again.
    if (boss_defeated) boss_hp = 0;
    if (chapter == 2) {
        // A record without key data falls back on whether the chapter was complete, since
        // finishing chapter two requires both the key and the open gate.
        castle_key_owned = s.castle_key_owned.value_or(s.complete);
        // An open gate without the key is refused, whatever the record says.
        exit_gate_open = castle_key_owned && s.exit_gate_open.value_or(s.complete);
        // Set straight to its end position, so a resumed hero is not held back by a gate that had
        // already risen.
        exit_gate_animation = exit_gate_open ? 1.0f : 0.0f;
        // Worked out from the boss and the key instead of read from the record, so a run with the
        // boss beaten and no key always finds it on the ground.
        castle_key_spawned = boss_defeated && !castle_key_owned;
        const Vec2 dropped_at{boss_start + 35, KEY_DROP_Y};
        castle_key_position = {within(s.key_x.value_or(dropped_at.x), 0.0f, WORLD_END, dropped_at.x),
                               within(s.key_y.value_or(dropped_at.y), 0.0f, float(platform::CANVAS_HEIGHT), dropped_at.y)};
        const int boss_source = int(enemies.size());
        // A source equal to the enemy count marks the boss's own drops, which are removed from a
        // resumed chapter-two run.
        std::erase_if(loot, [boss_source](const Loot& drop) { return drop.source == boss_source; });
    }
}

// An empty record is passed when there is no save, so the modules return to their starting state
// instead of keeping the last run's.
void Forest::_restore_chapter_modules() {
    hidden_cache.restore(saved ? saved->hidden_cache : HiddenCacheRecord{});
    if (chapter == 3) chapter_three.restore(saved && saved->mill_puzzles ? *saved->mill_puzzles : MillPuzzlesRecord{});
}

// Gives each power from the previous chapter at most once per run and notes its name, which the
// save keeps. If inherited super magic is cast and the run resumed, the name is already listed and
// the spent charge does not come back.
void Forest::_inherit_previous_chapter() {
    if (chapter == 1) return;
    const auto powers = progression.completed_loadout(chapter - 1, run_user);
    if (!powers) return;
    // Damage is a level and not an on/off power, so it can't go through the flag table below.
    // Taking the maximum never lowers what the run already has.
    if (powers->damage >= 2 && !inherited_powers.count("damage")) {
        damage = std::max(damage, 2);
        inherited_powers.insert("damage");
    }
    PowerSnapshot mine = _power_snapshot();
    for (const PowerFlag& flag : POWER_FLAGS) {
        if (!((*powers).*flag.member) || inherited_powers.count(flag.name)) continue;
        mine.*flag.member = true;
        inherited_powers.insert(flag.name);
    }
    mine.damage = damage;
    _apply_powers(mine);
}

// Does nothing until the chapter is finished. From then on each purchase updates the loadout the
// next chapter inherits.
void Forest::_remember_purchases() {
    if (chapter_finished) progression.remember(chapter, run_user, _power_snapshot());
}

void Forest::_record_completion() { hub_->record_completion(chapter, run_user); }

// Chapters one and two move on inside this scene, whereas chapter three leaves for another one,
// and only when the settings enable four chapters.
void Forest::_continue_chapter() {
    if (mode == Mode::complete && chapter == 3 && platform_.process.settings().four_chapters) {
        _enter_fourth_chapter(false, false);
        return;
    }
    if (mode != Mode::complete || chapter >= 3 || cloud_start_busy) return;
    // Taken before the chapter changes. A fresh _start applies it; a resumed run uses the powers
    // in its own save instead.
    carry_loadout = _power_snapshot();
    _select_chapter(chapter + 1);
    mode = Mode::title;
    // The next chapter may hold a run of its own, saved at a lamp: its title
    // asks before a fresh run replaces it.
    if (saved && !saved->complete) {
        _start_from_title();
        return;
    }
    if (_signed_in_account() == 0) {
        _begin_story();
    } else {
        _request_start(false);
    }
}

// On the web the sign-in lives in the site's cookie, so it is asked for
// again first. A guest has no account to verify: when the backend cannot be
// reached, a guest still plays.
void Forest::_request_start(bool resume) {
    if (cloud_start_busy) return;
    if (!platform_.process.features().web) {
        _request_verified_start(resume);
        return;
    }
    cloud_start_busy = true;
    hub_->refresh_web_session([this, resume](bool ok) {
        // Cleared before going on, because _request_verified_start may raise the flag again for
        // the cloud step. Clearing it afterwards would lose that.
        cloud_start_busy = false;
        if (ok || _signed_in_account() == 0) {
            _request_verified_start(resume);
        } else {
            _notice(_say("Hesabın doğrulanamadı. Yeniden dene.", "Could not verify your account. Please retry."),
                    VERIFY_NOTICE_SECONDS);
        }
    });
}

void Forest::_request_verified_start(bool resume) {
    if (_signed_in_account() == 0) {
        // The choice between resuming and starting anew is kept in the hub while the player is
        // asked about an account.
        hub_->pending_resume = resume;
        _open_hub_to_play("account");
        return;
    }
    cloud_start_busy = true;
    hub_->sync_cloud(false, [this, resume] {
        cloud_start_busy = false;
        // Entry is judged after the sync has finished, not on what was known before it.
        if (!hub_->can_enter_chapter(chapter)) {
            _open_hub("chapters");
        } else if (resume) {
            _start(true);
        } else {
            _begin_story();
        }
    });
}

// The web's check of the sign-in before a chapter scene, then the cloud's
// saves; `enter` follows once both are done. False when nothing is to wait for.
bool Forest::_verify_before_entering(std::function<void()> enter) {
    if (!platform_.process.features().web) return false;
    // A check is already running, so the caller is told to stop, and this second request is
    // dropped instead of queued.
    if (cloud_start_busy) return true;
    cloud_start_busy = true;
    hub_->refresh_web_session([this, enter](bool ok) {
        // Only a signed-in player is held back by a failed check. The flag is released so that a
        // new try is possible, and the scene is not entered.
        if (!ok && _signed_in_account() > 0) {
            cloud_start_busy = false;
            return;
        }
        hub_->sync_cloud(false, [this, enter] {
            cloud_start_busy = false;
            enter();
        });
    });
    return true;
}

// Without a signed-in user the record still has its user key, holding an empty object.
nlohmann::json Forest::_account_record() const {
    const BackendClient& client = hub_->client;
    return {{"user", client.user ? nlohmann::json(account_json(*client.user)) : nlohmann::json::object()},
            {"token", client.token}};
}

nlohmann::json Forest::_journey_record(const PowerSnapshot& powers, int owner, bool resume) const {
    return {{"powers", Progression::to_record(powers)},
            {"owner", owner},
            {"language", language},
            {"music", music_level},
            {"effects", effects_level},
            {"movement", movement_scheme},
            {"firing", fire_scheme},
            {"muted", muted},
            {"resume", resume}};
}

void Forest::scene_unavailable(const std::string&) {
    _notice(_say("Bu bölüm yakında geliyor.", "This chapter is coming soon."), 4);
}

// Runs twice on the web: the first call starts the check and returns, and the callback calls again
// with verified set, which skips the check.
void Forest::_enter_final_chapter(bool resume, bool verified) {
    if (!verified && _verify_before_entering([this, resume] { _enter_final_chapter(resume, true); })) return;
    const int owner = _signed_in_account();
    if (!hub_->can_enter_chapter(5) && owner > 0) {
        _open_hub("chapters");
        return;
    }
    // Live powers count only when this owner has just completed chapter four here. Otherwise they
    // come from the stored loadout, or are the defaults if there is none.
    const bool finishing_four = chapter == 4 && mode == Mode::complete && run_user == owner;
    const PowerSnapshot powers =
        finishing_four ? _power_snapshot() : progression.completed_loadout(4, owner).value_or(PowerSnapshot{});
    nlohmann::json transfer = _journey_record(powers, owner, resume);
    transfer["account"] = _account_record();
    transfer["companion"] = _companion_record();
    platform_.process.hand_over("final_transfer", transfer);
    _save();
    _stop_boss_voice();
    _stop_music();
    platform_.process.request_scene("final_chapter");
}

// Follows the same two-pass path as the final chapter, with chapter three as the source of the
// powers. The journey and the account are handed over under separate names.
void Forest::_enter_fourth_chapter(bool resume, bool verified) {
    if (!verified && _verify_before_entering([this, resume] { _enter_fourth_chapter(resume, true); })) return;
    const int owner = _signed_in_account();
    if (!hub_->can_enter_chapter(4) && owner > 0) {
        _open_hub("chapters");
        return;
    }
    const bool finishing_three = chapter == 3 && mode == Mode::complete && run_user == owner;
    const PowerSnapshot powers =
        finishing_three ? _power_snapshot() : progression.completed_loadout(3, owner).value_or(PowerSnapshot{});
    platform_.process.hand_over("journey_transfer", _journey_record(powers, owner, resume));
    platform_.process.hand_over("journey_account", _account_record());
    _stop_boss_voice();
    _stop_music();
    platform_.process.request_scene("castle_full");
}

}  // namespace batu
