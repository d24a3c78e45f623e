// How the trap rooms look: steel press heads hanging from their rods, jet
// burners with their flames and the saws rolling through the blade pass.
#include <algorithm>
#include <cmath>
#include <string>

#include "castle/castle_four_timing.h"
#include "core/forest.h"

namespace batu {

namespace {
// Traps further than this from the screen's centre are not drawn.
constexpr float TRAP_REACH = 600;

// Sideways measures count from the press's centre; heights are those of the ground court, before
// any lift.
constexpr float ROD_OFFSET = 31;
constexpr float ROD_WIDTH = 12;
constexpr float ROD_TOP = 124;
constexpr float ROD_SHINE_WIDTH = 3;
constexpr float ROD_SHINE_LEFT = 2;
constexpr Color ROD = Color::hex(0x252935);
constexpr Color ROD_SHINE = Color::hex(0xa4a8b2);
// x is relative to the press's centre, with -67 half of the width 134, while y is a world height.
constexpr Rect CROSSBAR{-67, 114, 134, 29};

constexpr Color HEAD_STEEL = Color::hex(0x252a33);
constexpr float HEAD_BAND_ROW = 9;
constexpr float HEAD_BAND_SPREAD = 4;
constexpr float HEAD_BAND_LIGHT = 0.2f;
constexpr float HEAD_DARKENING = 0.08f;
constexpr int SCRATCHES = 13;
constexpr Color SCRATCH = Color::hex(0xc9ced8, 0.12f);
constexpr Color BEVEL_LIGHT = Color::hex(0x6d7482);
constexpr Color BEVEL_DARK = Color::hex(0x111318);
constexpr float BEVEL_WIDTH = 2;
constexpr float FOOT_BAND = 6;
constexpr Color FOOT = Color::hex(0x15171c);
constexpr float BOLT_INSET = 12;
constexpr float BOLT_DROP = 16;
constexpr float BOLT_RADIUS = 3.5f;
constexpr Color BOLT = Color::hex(0x8d919a);
constexpr float NUMBER_SIZE = 15;
constexpr Color EMBOSS_LIGHT = Color::hex(0x7b8290);
constexpr Color EMBOSS_SHADOW = Color::hex(0x0d0f13);

constexpr Color WARNING_AMBER = Color::hex(0xffb343);
constexpr float WARNING_HALF_WIDTH = 40;
constexpr float WARNING_LINE_WIDTH = 4;
constexpr float WARNING_ABOVE = 3;
constexpr int SPARKS = 4;
constexpr float PRESS_SPARK_RADIUS = 1.5f;
constexpr float PRESS_SPARK_LOOP = 1.0f / 3;
constexpr float SPARK_TRAVEL = 24;

constexpr float BED_PLATE = 8;
constexpr Color BED_PLATE_COLOR = Color::hex(0x898b94);
constexpr Color BED_SHINE = Color::hex(0xd1d2d4);
constexpr float BED_SHINE_HEIGHT = 2;
constexpr float BED_LEG_WIDTH = 7;
constexpr float BED_LEG_INSET = 12;
constexpr Color BED_LEG = Color::hex(0x504852);

constexpr float NOZZLE_Y = 465;
constexpr float NOZZLE_HEIGHT = 20;
constexpr float FLAME_HEIGHT = 154;
constexpr float FLAME_FLICKER = 5;
constexpr float FLAME_FLICKER_RATE = 19;
constexpr float FLAME_BASE = 463;
// x is an offset from the burner, y a world height.
constexpr Vec2 GLOW_AT{0, 451};
constexpr float GLOW_RADIUS = 27;
constexpr Color GLOW = Color::hex(0xff8a2a, 0.22f);
constexpr float PILOT_Y = 456;
constexpr float PILOT_HEIGHT = 11;
constexpr float PILOT_FLICKER = 2;
constexpr float PILOT_FLICKER_RATE = 30;
constexpr float FIRE_SPARK_RADIUS = 1.2f;
constexpr float FIRE_SPARK_LOOP = 0.5f;
constexpr Color FIRE_SPARK = Color::hex(0xffc067);

constexpr Vec2 POST_SIZE{18, 95};
constexpr float POST_TOP = 300;
constexpr float LEFT_POST_OFFSET = 38;
constexpr float RIGHT_POST_OFFSET = 26;
// Twice BLADE_RADIUS, so the picture's height matches the circle that kills.
constexpr float BLADE_HEIGHT = 52;
constexpr float BLADE_SPIN = -12;
// Twice CorridorSaw::RADIUS, for the same match; change the two together.
constexpr float CORRIDOR_SAW_HEIGHT = 48;
constexpr float CORRIDOR_SAW_SPIN = 10;

// Colour channels raised (or lowered, below 0) by `amount`.
Color shade(Color c, float amount) {
    // The clamp matters for dark steel, where a negative amount could push a channel below 0.
    // Alpha passes through unchanged.
    return {std::clamp(c.r + amount, 0.0f, 1.0f), std::clamp(c.g + amount, 0.0f, 1.0f),
            std::clamp(c.b + amount, 0.0f, 1.0f), c.a};
}

// A loop's progress 0..1, each spark a fraction of the loop behind the last.
float spark_progress(float clock, int spark, float loop) {
    // At clock 0 the four sparks stand at 0, 0.25, 0.5 and 0.75, so they never leave in one burst.
    return positive_mod(clock + loop * float(spark) / float(SPARKS), loop) / loop;
}

// Painted from the back forwards: steel rows, scratches, bevels, foot, bolts and last the number,
// each covering what lies under it.
void press_head(platform::Canvas& canvas, Rect head, int number) {
    for (int row = 0; row < int(head.h); ++row) {
        // A bell-shaped highlight centred on row 9, over a slow darkening downwards. Row 9 gets
        // about 0.2 - 0.013 = 0.187, while the last row of a 54 high head gets about -0.079.
        const float band = (float(row) - HEAD_BAND_ROW) / HEAD_BAND_SPREAD;
        const float light = HEAD_BAND_LIGHT * std::exp(-band * band) - HEAD_DARKENING * float(row) / head.h;
        canvas.rect({head.x, head.y + float(row), head.w, 1}, shade(HEAD_STEEL, light));
    }
    // The same scratches on every head, scattered by their index.
    for (int k = 0; k < SCRATCHES; ++k) {
        // The remainder wraps within head.w - 24, which leaves room for the longest scratch of 12
        // units before the right edge. For number 1 and k = 2, 74 + 11 = 85 wraps at 78 to 7, so x
        // is head.x + 15.
        const float x = head.x + 8 + positive_mod(float(k) * 37.0f + float(number) * 11.0f, head.w - 24);
        const float y = head.y + 14 + positive_mod(float(k) * 23.0f, head.h - 26);
        canvas.line({x, y}, {x + 6 + float(k % 4) * 2, y + float(k % 3) - 1}, 1, SCRATCH);
    }
    canvas.line({head.x + 1, head.y}, {head.x + 1, head.bottom()}, BEVEL_WIDTH, BEVEL_LIGHT);
    canvas.line({head.x, head.y + 1}, {head.right(), head.y + 1}, BEVEL_WIDTH, BEVEL_LIGHT);
    canvas.line({head.right() - 1, head.y}, {head.right() - 1, head.bottom()}, BEVEL_WIDTH, BEVEL_DARK);
    // Comes after the side bevels, since it covers their lowest 6 units.
    canvas.rect({head.x, head.bottom() - FOOT_BAND, head.w, FOOT_BAND}, FOOT);
    for (float bolt_x : {head.x + BOLT_INSET, head.right() - BOLT_INSET})
        canvas.circle({bolt_x, head.y + BOLT_DROP}, BOLT_RADIUS, BOLT);
    const std::string label = std::to_string(number);
    const float width = canvas.measure_text(label, NUMBER_SIZE, platform::FontWeight::bold);
    // Half of the spare width goes to the left of the label, so the measured width must use the
    // same size and weight as the drawing below.
    const Vec2 at{head.x + (head.w - width) / 2, head.y + head.h / 2 + NUMBER_SIZE / 3};
    // The dark copy lies one unit right and down and goes first, so the light copy leaves only its
    // edge showing and the number looks raised.
    canvas.text(at + Vec2{1, 1}, label, NUMBER_SIZE, EMBOSS_SHADOW, platform::FontWeight::bold);
    canvas.text(at, label, NUMBER_SIZE, EMBOSS_LIGHT, platform::FontWeight::bold);
}
// A bed's plate and the two legs it stands on down to the court's floor.
void press_bed(platform::Canvas& canvas, const Rect& bed) {
    canvas.rect({bed.x, bed.y, bed.w, BED_PLATE}, BED_PLATE_COLOR);
    canvas.rect({bed.x, bed.y, bed.w, BED_SHINE_HEIGHT}, BED_SHINE);
    const float leg_top = bed.y + BED_PLATE;
    // Beds are drawn outside draw_press's shifted canvas, so the rise is taken off here: 470 - 300
    // = 170. This end is fixed while leg_top follows the plate, so the legs change length as the
    // bed bobs.
    const float leg_bottom = CastleFourTiming::BED_FOOT - CastleFourTiming::PRESS_RISE;
    for (float leg_x : {bed.x + BED_LEG_INSET, bed.right() - BED_LEG_INSET - BED_LEG_WIDTH})
        canvas.rect({leg_x, leg_top, BED_LEG_WIDTH, leg_bottom - leg_top}, BED_LEG);
}
}  // namespace

// Only the press step is virtual: a derived layout can replace the court and keep the same burners
// and blades.
void CastleTiming::draw_world(platform::Canvas& canvas, const Forest& g) const {
    draw_presses(canvas, g);
    draw_burners(canvas, g);
    draw_blades(canvas, g);
}

void CastleTiming::draw_presses(platform::Canvas& canvas, const Forest& g) const {
    for (int i = 0; i < PRESS_COUNT; ++i)
        if (g._near_view(PRESS_X[size_t(i)], TRAP_REACH)) draw_press(canvas, g, i, 0);
}

// Works in ground court coordinates throughout and lets the canvas shift do the lifting, so `lift`
// changes the picture and not press_rect or the hit tests.
void CastleTiming::draw_press(platform::Canvas& canvas, const Forest& g, int i, float lift) const {
    const float x = PRESS_X[size_t(i)];
    const Rect head = press_rect(i);
    canvas.push();
    canvas.translate(0, -lift);
    for (float rod_x : {x - ROD_OFFSET, x + ROD_OFFSET}) {
        // The rod's top is fixed and its length follows the head: 178 - 124 = 54 units when
        // raised, 376 - 124 = 252 when down.
        canvas.rect({rod_x - ROD_WIDTH / 2, ROD_TOP, ROD_WIDTH, head.y - ROD_TOP}, ROD);
        canvas.rect({rod_x - ROD_SHINE_LEFT - ROD_SHINE_WIDTH / 2, ROD_TOP, ROD_SHINE_WIDTH, head.y - ROD_TOP}, ROD_SHINE);
    }
    // Drawn over the rods to hide their upper ends: it spans heights 114 to 143 and they begin at
    // 124.
    g.chapter_two.stone(canvas, {x + CROSSBAR.x, CROSSBAR.y, CROSSBAR.w, CROSSBAR.h}, false);
    press_head(canvas, head, i + 1);
    // The head is still raised during the whole warning, so the amber line holds at 232 - 3 = 229
    // and the sparks fall from there.
    if (press_warning(i)) {
        const float y = head.bottom() - WARNING_ABOVE;
        canvas.line({x - WARNING_HALF_WIDTH, y}, {x + WARNING_HALF_WIDTH, y}, WARNING_LINE_WIDTH, WARNING_AMBER);
        for (int k = 0; k < SPARKS; ++k) {
            const float t = spark_progress(clocks[PRESSES], k, PRESS_SPARK_LOOP);
            // Half a step in from the ends spaces the sparks evenly, at x - 30, x - 10, x + 10 and
            // x + 30.
            const float spark_x = x - WARNING_HALF_WIDTH + 2 * WARNING_HALF_WIDTH * (float(k) + 0.5f) / float(SPARKS);
            // Alpha reaches 0 as the spark ends its fall, which hides the jump back to the line.
            canvas.circle({spark_x, y + SPARK_TRAVEL * t}, PRESS_SPARK_RADIUS, WARNING_AMBER.with_alpha(1 - t));
        }
    }
    // Pairs with the push above; without it the lift would carry over into whatever is drawn next.
    canvas.pop();
}

void CastleTiming::draw_burners(platform::Canvas& canvas, const Forest& g) const {
    const float clock = clocks[FIRE];
    for (int i = 0; i < FIRE_COUNT; ++i) {
        const float x = FIRE_X[size_t(i)];
        if (!g._near_view(x, TRAP_REACH)) continue;
        g.mill_hardware.draw(canvas, MillHardware::JET_NOZZLE, {x, NOZZLE_Y}, NOZZLE_HEIGHT);
        if (fire_active(i)) {
            // Adding i shifts the wave by one radian per burner, so neighbouring flames do not
            // flicker together. The height runs from 149 to 159, while fire_rect keeps its fixed
            // size.
            const float h = FLAME_HEIGHT + FLAME_FLICKER * std::sin(FLAME_FLICKER_RATE * clock + float(i));
            // Placing the middle at half the height above FLAME_BASE keeps the foot still, so the
            // flicker shows at the tip.
            g.mill_hardware.draw(canvas, MillHardware::FLAME, {x, FLAME_BASE - h / 2}, h);
            canvas.circle({x + GLOW_AT.x, GLOW_AT.y}, GLOW_RADIUS, GLOW);
        } else if (fire_warning(i)) {
            // The warning flame is 9 to 13 units high, far below the full one, and does not kill:
            // fire_hits looks at fire_active alone.
            const float h = PILOT_HEIGHT + PILOT_FLICKER * std::sin(PILOT_FLICKER_RATE * clock);
            g.mill_hardware.draw(canvas, MillHardware::FLAME, {x, PILOT_Y}, h);
            for (int k = 0; k < SPARKS; ++k) {
                const float t = spark_progress(clock, k, FIRE_SPARK_LOOP);
                const float spark_x = x - 9 + 6 * float(k);
                // Subtracting makes these sparks rise, unlike those under a press.
                canvas.circle({spark_x, PILOT_Y - SPARK_TRAVEL * t}, FIRE_SPARK_RADIUS, FIRE_SPARK.with_alpha(1 - t));
            }
        }
    }
}

void CastleTiming::draw_blades(platform::Canvas& canvas, const Forest& g) const {
    g.chapter_two.stone(canvas, {BLADE_LEFT - LEFT_POST_OFFSET, POST_TOP, POST_SIZE.x, POST_SIZE.y}, false);
    g.chapter_two.stone(canvas, {BLADE_EXIT + RIGHT_POST_OFFSET, POST_TOP, POST_SIZE.x, POST_SIZE.y}, false);
    for (int i = 0; i < BLADE_COUNT; ++i) {
        const Vec2 at = blade_position(i);
        // Blades on the stretch from 7920 to 8440 keep moving but stay unseen, so they come into
        // view already rolling instead of appearing in the pass.
        if (at.x > BLADE_EXIT || !g._near_view(at.x, TRAP_REACH)) continue;
        // The angle comes from the room's clock, so the blades stop turning whenever that clock
        // stands still.
        g.mill_hardware.draw(canvas, MillHardware::SAW_BLADE, at, BLADE_HEIGHT, BLADE_SPIN * clocks[BLADES]);
    }
}

void CastleFourTiming::draw_presses(platform::Canvas& canvas, const Forest& g) const {
    for (int i = 0; i < PRESS_COUNT; ++i) {
        if (!g._near_view(PRESS_X[size_t(i)], TRAP_REACH)) continue;
        // The lift applies to the press alone; bed_rect is used as it comes, with no shift.
        draw_press(canvas, g, i, PRESS_RISE);
        press_bed(canvas, bed_rect(i));
    }
}

void CorridorSaw::draw(platform::Canvas& canvas, const Forest& g) const {
    // Swing and spin both come from extra_blade_clock, so the picture stays where the saw's own
    // position says it is.
    g.mill_hardware.draw(canvas, MillHardware::SAW_BLADE, position(), CORRIDOR_SAW_HEIGHT,
                         CORRIDOR_SAW_SPIN * extra_blade_clock);
}

}  // namespace batu
