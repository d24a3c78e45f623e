// Control schemes, sound levels and language: read at start-up, changed from
// the hub and the title screen, and written back to the player's files.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/forest.h"
#include "core/json_file.h"

namespace batu {

using platform::Key;

namespace {
constexpr const char* CONTROLS_FILE = "controls.json";
constexpr const char* AUDIO_FILE = "audio.json";
constexpr const char* LANGUAGE_FILE = "language.txt";

float clamp_level(double value) { return float(std::clamp(value, 0.0, 1.0)); }
// Levels are kept as floats; the file shows them as the player set them (0.35, not 0.3499999940395355).
double file_level(float level) { return std::round(double(level) * 10000.0) / 10000.0; }
}  // namespace

// Without a readable object the schemes keep the values they had. The configure call stands
// outside the condition because it also fills the key bindings, which are needed whether or not a
// file was found.
void Forest::_read_controls_file() {
    if (auto controls = read_json_object(platform_.files, CONTROLS_FILE)) {
        movement_scheme = text_member(*controls, "movement", "arrows");
        fire_scheme = text_member(*controls, "fire", "space");
    }
    _configure_controls();
}

void Forest::_read_audio_file() {
    if (auto audio = read_json_object(platform_.files, AUDIO_FILE)) {
        music_level = clamp_level(number_member(*audio, "music", 1.0));
        effects_level = clamp_level(number_member(*audio, "effects", 1.0));
    }
}

void Forest::_read_language() {
    if (auto text = platform_.files.read_text(LANGUAGE_FILE)) {
        const std::string value = trimmed(*text);
        if (value == "tr" || value == "en") language = value;
    }
    // The address comes after the file so that it wins: with "tr" saved and lang=en in the query,
    // this session runs in English. The choice is not written back here.
    if (platform_.process.features().web) {
        if (auto lang = platform_.process.query_parameter("lang"); lang && (*lang == "tr" || *lang == "en"))
            language = *lang;
    }
}

// Replaces an unknown scheme name with its default and rebuilds the bindings that _key_bound_to
// and _action look up. Must run after each change of either scheme, or the old keys stay in force.
void Forest::_configure_controls() {
    if (movement_scheme != "arrows" && movement_scheme != "wasd") movement_scheme = "arrows";
    if (fire_scheme != "space" && fire_scheme != "mouse") fire_scheme = "space";
    const bool wasd = movement_scheme == "wasd";
    action_keys_["left"] = {wasd ? Key::a : Key::left};
    action_keys_["right"] = {wasd ? Key::d : Key::right};
    action_keys_["up"] = {wasd ? Key::w : Key::up};
    action_keys_["down"] = {wasd ? Key::s : Key::down};
    // With the mouse scheme no key fires; _action then reads mouse_fire_held instead.
    action_keys_["fire"] = fire_scheme == "space" ? std::vector<Key>{Key::space} : std::vector<Key>{};
    action_keys_["sprint"] = {Key::left_shift, Key::right_shift};
    // A shot or touch begun under the old scheme must not stay held under the new one.
    mouse_fire_held = false;
    touches.clear();
}

void Forest::_set_controls(const std::string& movement, const std::string& firing) {
    movement_scheme = movement;
    fire_scheme = firing;
    // Configuring comes before the JSON is built, so the file receives the corrected names: an
    // unknown movement is saved as "arrows".
    _configure_controls();
    nlohmann::ordered_json controls = {{"movement", movement_scheme}, {"fire", fire_scheme}};
    platform_.files.write_text(CONTROLS_FILE, controls.dump());
}

void Forest::_set_audio(float music, float effects) {
    music_level = clamp_level(music);
    effects_level = clamp_level(effects);
    // Built from the clamped members, not the arguments, so a level of 1.4 is saved as 1.
    nlohmann::ordered_json audio = {{"music", file_level(music_level)}, {"effects", file_level(effects_level)}};
    platform_.files.write_text(AUDIO_FILE, audio.dump());
}

// _read_language takes back only "tr" and "en"; another code would not survive a restart.
void Forest::_set_language(const std::string& code) {
    language = code;
    platform_.files.write_text(LANGUAGE_FILE, code);
}

std::string Forest::_controls_hint() const {
    const bool english = language == "en";
    const char* movement = movement_scheme == "wasd" ? "WASD" : english ? "Arrow keys" : "Ok tuşları";
    const char* move = english ? "move / climb" : "hareket / tırmanma";
    const char* firing = fire_scheme == "mouse" ? (english ? "Left mouse" : "Mouse sol tuşu") : english ? "Space" : "Boşluk";
    const char* fire = english ? "fire" : "ateş";
    // The longest pairing, Turkish arrows with the mouse, needs about 60 bytes, as the accented
    // letters and the bullet take more than one each.
    char hint[160];
    std::snprintf(hint, sizeof hint, "%s: %s • %s: %s", movement, move, firing, fire);
    return hint;
}

// Touch and mouse holds are dropped so that nothing goes on firing or running when play resumes;
// held keys are left alone because they follow the hardware.
void Forest::_pause() {
    mode = Mode::paused;
    touches.clear();
    mouse_fire_held = false;
    _save();
}

}  // namespace batu
