// The KISMET shop: entering at the door, buying powers, trying them, finishing
// the chapter; and the one-use super-magic burst.
#include <cmath>
#include <numbers>

#include "core/forest.h"

namespace batu {

namespace {
constexpr float DOOR_REACH = 18;
constexpr float TRY_INVULNERABILITY = 1.8f;
constexpr int SUPER_MAGIC_WAVES = 3;
constexpr int BOLTS_PER_WAVE = 12;
constexpr float WAVE_INTERVAL = 0.14f;
// Each wave is turned about 2 degrees from the one before, so its bolts do not follow exactly the
// same lines.
constexpr float WAVE_TURN = 0.035f;
constexpr float SUPER_BOLT_SPEED = 580;
// At a steady 580 px per second a bolt covers about 493 px in this time.
constexpr float SUPER_BOLT_LIFE = 0.85f;
constexpr float SUPER_BOLT_START = 14;
}  // namespace

// Gives null for an unknown name and also for "flame", which is a damage level and has no flag.
// Callers must deal with both.
const bool* Forest::_power_flag(const std::string& item) const {
    if (item == "cloak") return &shield;
    if (item == "boots") return &boots;
    if (item == "range") return &long_range;
    if (item == "rapid") return &rapid_fire;
    if (item == "double_jump") return &double_jump;
    if (item == "super_magic") return &super_magic;
    if (item == "flash_boots") return &flash_boots;
    return nullptr;
}

// Reuses the const lookup so the names are listed once. Removing const is valid because this
// overload is called on a non-const object.
bool* Forest::_power_flag(const std::string& item) {
    return const_cast<bool*>(static_cast<const Forest*>(this)->_power_flag(item));
}

bool Forest::_owns(const std::string& item) const {
    if (item == "flame") return damage == 2;
    const bool* flag = _power_flag(item);
    return flag && *flag;
}

// The hero must stand on the ground with his centre within 18 px of the door. Chapters two and
// four also demand the key and an open gate.
bool Forest::_shop_door_open() const {
    if (mode != Mode::playing || !grounded || !boss_defeated) return false;
    if (std::fabs(p.x + SIZE.x / 2 - SHOP_DOOR_X) > DOOR_REACH) return false;
    return (chapter != 2 && chapter != 4) || (castle_key_owned && exit_gate_open);
}

void Forest::_check_shop_door() {
    if (!_shop_door_open()) return;
    // Leaving playing mode makes _shop_door_open false, so the entry steps run once per visit.
    mode = Mode::shop;
    touches.clear();
    _save();
    if (chapter == 2) {
        _notice(_say("Taş geçidin yolu açıldı!", "The stone passage is open!"), 4);
    } else {
        _notice(_say("Ormanın bekçisi sakinleşti. Yol açıldı!", "The Forest Guardian is at peace. The path is open!"), 4);
    }
    _chapter_done();
    // Saved again because _chapter_done has just marked the chapter finished, which the first save
    // could not yet contain.
    _save();
}

// Runs its steps once per run. A hero who leaves to try his powers and comes back does not report
// the result again.
void Forest::_chapter_done() {
    if (chapter_finished) return;
    chapter_finished = true;
    _remember_purchases();
    _record_completion();
    if (run_user > 0 && run_user == _signed_in_account()) {
        // Stays set if the registration answer is still awaited, and that answer's callback then
        // submits the run.
        submit_pending = true;
        _submit_run();
    }
}

// Every refusal comes before gold is touched, so a failed purchase changes nothing. Gold equal to
// the price is enough.
void Forest::_buy(const std::string& item) {
    auto price = potion_prices.find(item);
    if (price == potion_prices.end()) return;
    if (_owns(item)) {
        _notice(_say("Bu özellik zaten sende.", "You already have this power."), 2);
        return;
    }
    if (gold < price->second) {
        _notice(_say("Bu eşya için yeterli altın yok.", "You don't have enough gold for this item."), 2);
        return;
    }
    gold -= price->second;
    if (item == "flame") {
        damage = 2;
    } else if (bool* flag = _power_flag(item)) {
        *flag = true;
    }
    _notice(_say("Güçlendirme alındı!", "Power purchased!"), 2);
    _sfx(840, 0.2f, 0.12f, 1.4f);
    _save();
    _remember_purchases();
}

// Returns to the last checkpoint in playing mode with the boss still beaten, so walking back to
// the door opens the shop again.
void Forest::_try_upgrades() {
    p = {checkpoint, HERO_GROUND_Y};
    velocity = {0, 0};
    invincible = TRY_INVULNERABILITY;
    projectiles.clear();
    hostile.clear();
    touches.clear();
    mode = Mode::playing;
    hanging = false;
    climbing = false;
    jumps_used = 0;
    _notice(_say("Yeni gücünü dene; sonra dükkâna geri dönebilirsin.", "Try your new powers, then return to the shop."), 4);
}

void Forest::_finish() {
    if (chapter == 2 && !(castle_key_owned && exit_gate_open)) return;
    mode = Mode::complete;
    // The completed record makes a later resume start afresh, as _start restores only unfinished
    // runs.
    _save(true);
    _remember_purchases();
}

void Forest::_update_super_magic(float dt) {
    const bool trigger = (_action("left") && _action("right") && _action("fire")) || _action("magic");
    // The latch demands a release between casts, so holding the buttons cannot spend a charge
    // gained later.
    if (trigger && !super_magic_latched && super_magic && super_magic_waves == 0) {
        _begin_timed_run();
        // Spent before the save below, so reloading does not give the charge back.
        super_magic = false;
        super_magic_waves = SUPER_MAGIC_WAVES;
        super_magic_clock = 0;
        _notice(_say("Süper Büyü! Kullanım hakkın harcandı.", "Super Magic! Your single charge was used."), 3);
        _save();
        _sfx(240, 0.5f, 0.16f, 2.0f);
    }
    // Updated before the early return, or a release between casts would go unnoticed.
    super_magic_latched = trigger;
    if (super_magic_waves == 0) return;
    super_magic_clock -= dt;
    // A long step fires all the waves that are due: with dt at 0.3 the clock goes from -0.3 to
    // -0.16, -0.02 and 0.12, releasing all three.
    while (super_magic_clock <= 0 && super_magic_waves > 0) {
        const Vec2 centre = p + SIZE * 0.5f;
        const float turn = float(SUPER_MAGIC_WAVES - super_magic_waves) * WAVE_TURN;
        for (int k = 0; k < BOLTS_PER_WAVE; ++k) {
            // Steps of 30 degrees make twelve bolts a full circle. The divisor 6 is half of
            // BOLTS_PER_WAVE and must change with it.
            const float angle = float(k) * std::numbers::pi_v<float> / 6 + turn;
            const Vec2 direction{std::cos(angle), std::sin(angle)};
            projectiles.push_back(
                {centre + direction * SUPER_BOLT_START, direction * SUPER_BOLT_SPEED, SUPER_BOLT_LIFE, true});
        }
        --super_magic_waves;
        // Adding the interval instead of setting it keeps the overshoot, so the rhythm does not
        // depend on the step length.
        super_magic_clock += WAVE_INTERVAL;
    }
}

}  // namespace batu
