// Feedback for the player: the notice banner, bursts of particles, effect
// tones, and the text and panel primitives every screen draws with.
#include <random>

#include "core/effect_tone.h"
#include "core/forest.h"
#include "frontend/localization.h"

namespace batu {

namespace {
constexpr float BURST_SPEED_X = 90;
// Vertical speeds are negative upward. Drawn evenly between -120 and 20, about six sparks in seven
// start by rising and the rest drop slowly.
constexpr float BURST_RISE = -120;
constexpr float BURST_DROP = 20;
constexpr float BURST_SHORTEST_LIFE = 0.3f;
constexpr float BURST_LONGEST_LIFE = 0.7f;
constexpr float PANEL_RADIUS = 12;

constexpr float BANNER_TEXT_SIZE = 16;
constexpr float BANNER_PADDING = 38;
constexpr float BANNER_TOP = 129;
constexpr float BANNER_HEIGHT = 37;
constexpr float BANNER_BASELINE = 153;
constexpr Color BANNER_FILL = Color::hex(0x143a35);
constexpr Color BANNER_BORDER = Color::hex(0x547b62);

// In the Misty Stone Pass every green panel turns violet.
constexpr Color PASS_PANEL = {0.11f, 0.12f, 0.22f, 1};
constexpr Color PASS_BORDER = Color::hex(0x746590);

const char* const EFFECTS_GROUP = "effects";
}  // namespace

// There is one message slot and no queue: a new notice replaces the one showing and restarts the
// timer. The banner draws only while the timer is above zero.
void Forest::_notice(const std::string& text, float duration) {
    message = text;
    message_timer = duration;
}

// Each spark leaves from the same point with its own random speed and lifetime. A count of zero or
// less adds nothing.
void Forest::_burst(Vec2 at, Color color, int count) {
    std::uniform_real_distribution<float> speed_x(-BURST_SPEED_X, BURST_SPEED_X);
    std::uniform_real_distribution<float> speed_y(BURST_RISE, BURST_DROP);
    std::uniform_real_distribution<float> life(BURST_SHORTEST_LIFE, BURST_LONGEST_LIFE);
    for (int i = 0; i < count; ++i) {
        Particle particle;
        particle.p = at;
        particle.v.x = speed_x(cosmetic_random_);
        particle.v.y = speed_y(cosmetic_random_);
        particle.life = life(cosmetic_random_);
        particle.color = color;
        particles.push_back(particle);
    }
}

void Forest::_sfx(float frequency, float duration, float volume, float slide) {
    if (muted || effects_level <= 0) return;
    // The effects level is baked into the samples here, which is why play below gets a plain 1.0.
    // Passing the level there as well would apply it twice.
    auto samples = effect_tone(frequency, duration, volume * effects_level, slide);
    if (samples.empty()) return;
    auto sound = platform_.audio.make_sound(std::move(samples), TONE_RATE, "tone");
    platform_.audio.play(sound, 1.0f, EFFECTS_GROUP);
}

std::string Forest::_localize(std::string_view text) const { return translate(text, language); }

void Forest::_text(platform::Canvas& canvas, Vec2 at, std::string_view text, float size, Color color) const {
    if (language == "en") {
        canvas.text(at, _localize(text), size, color, font);
    } else {
        canvas.text(at, text, size, color, font);
    }
}

void Forest::_center(platform::Canvas& canvas, float y, std::string_view text, float size, Color color) const {
    // Turkish is drawn as written, without a copy each frame.
    const std::string english = language == "en" ? _localize(text) : std::string();
    // The view may point into the local string above, so that string has to stay alive until the
    // text is measured and drawn.
    const std::string_view shown = language == "en" ? std::string_view(english) : text;
    const float width = canvas.measure_text(shown, size, font);
    canvas.text({(platform::CANVAS_WIDTH - width) / 2, y}, shown, size, color, font);
}

void Forest::_panel(platform::Canvas& canvas, Rect rect, Color color, Color border) const {
    // The test goes by colour, not by caller: green must be strictly the largest channel. The
    // banner fill 0x143a35 passes, with green 58 over blue 53 and red 20, while greys keep their
    // colour. Only the fill's alpha survives the swap.
    if (chapter == 2 && color.g > color.r && color.g > color.b) {
        color = PASS_PANEL.with_alpha(color.a);
        border = PASS_BORDER;
    }
    canvas.rounded_box(rect, PANEL_RADIUS, color, border, 1);
}

void Forest::_notice_banner(platform::Canvas& canvas) const {
    if (message_timer <= 0) return;
    // Measure the translated text, since that is what appears: text 200 wide gives a banner of
    // 238, with 19 free on each side. The raw message still goes to _center, which translates it
    // itself.
    const float width = canvas.measure_text(_localize(message), BANNER_TEXT_SIZE, font) + BANNER_PADDING;
    _panel(canvas, {(platform::CANVAS_WIDTH - width) / 2, BANNER_TOP, width, BANNER_HEIGHT}, BANNER_FILL, BANNER_BORDER);
    _center(canvas, BANNER_BASELINE, message, BANNER_TEXT_SIZE, CREAM);
}

}  // namespace batu
