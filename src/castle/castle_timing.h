// Chapter four's traps run on fixed clocks instead of chasing the hero: the
// press court's four presses, the fire hall's five burners and the blade
// pass's six rolling saws, each room on a clock of its own that starts when
// the hero first nears its safe spot. Every trap kills at the first touch.
#pragma once

#include <array>
#include <vector>

#include "platform/canvas.h"
#include "platform/geometry.h"

namespace batu {

class Forest;

// What a trap test found, in the order it looks.
enum class TrapContact { none, press, press_fall, fire, blade };

class CastleTiming {
public:
    static constexpr int PRESS_COUNT = 4;
    static constexpr int FIRE_COUNT = 5;
    static constexpr int ZONE_COUNT = 3;
    enum Zone { PRESSES = 0, FIRE, BLADES };

    static constexpr std::array<float, PRESS_COUNT> PRESS_X = {1080, 1290, 1500, 1710};
    static constexpr std::array<float, FIRE_COUNT> FIRE_X = {3700, 3900, 4100, 4300, 4500};
    // The safe waiting spot at the entrance of each trap room.
    static constexpr std::array<float, ZONE_COUNT> SAFE_STARTS = {760, 3400, 6340};
    // A room's clock starts this far left of its safe spot.
    static constexpr float ZONE_LEAD = 80;
    static constexpr float BLADE_LEFT = 6480;
    // Blades enter at the right end of their track.
    static constexpr float BLADE_RIGHT = 8440;
    // The blade pass's right-hand wall: blades beyond it are hidden and
    // harmless to a hero left of it.
    static constexpr float BLADE_EXIT = 7920;
    static constexpr int BLADE_COUNT = 6;
    static constexpr float BLADE_RADIUS = 26;

    // Each press slams 0.72 s after the one to its left, every 3.6 s.
    static constexpr float PRESS_PERIOD = 3.6f;
    static constexpr float PRESS_LAG = 0.72f;
    static constexpr float PRESS_WARNING_START = 1.85f;
    static constexpr float PRESS_FALL_START = 2.35f;
    static constexpr float PRESS_DOWN_START = 2.55f;
    static constexpr float PRESS_RISE_START = 2.95f;
    static constexpr float PRESS_RAISED_BOTTOM = 232;
    static constexpr float PRESS_DOWN_BOTTOM = 430;
    static constexpr float PRESS_HALF_WIDTH = 51;
    static constexpr Vec2 PRESS_HEAD{102, 54};

    // Each burner flames 0.8 s after the one to its left, every 3.2 s: the
    // wave moves right at the hero's walking speed.
    static constexpr float FIRE_PERIOD = 3.2f;
    static constexpr float FIRE_LAG = 0.8f;
    static constexpr float FIRE_WARNING_START = 0.15f;
    static constexpr float FIRE_ACTIVE_START = 0.65f;
    static constexpr float FIRE_ACTIVE_END = 1.65f;
    // Taller than a single jump clears.
    static constexpr Rect FIRE_COLUMN{-23, 316, 46, 154};

    static constexpr float BLADE_SPEED = 240;
    static constexpr float BLADE_Y = 404;
    static constexpr float BLADE_SPAN = BLADE_RIGHT - BLADE_LEFT;
    // A blade that moved further than this in one step wrapped to the other end.
    static constexpr float BLADE_WRAP_JUMP = 500;

    static constexpr Vec2 HERO_SIZE{28, 44};
    static constexpr float CROUCH_DROP = 16;

    virtual ~CastleTiming() = default;

    void reset();
    // Starts at once every room whose safe spot is not far right of x: a run
    // or a respawn beginning there.
    void start_from(float x);
    void advance(float dt, float player_x);

    // `at` is a clock value to look at instead of the room's own; negative means now.
    float press_phase(int i, float at = -1) const;
    float press_bottom(int i, float at = -1) const;
    Rect press_rect(int i, float at = -1) const;
    bool press_warning(int i) const;

    float fire_phase(int i, float at = -1) const;
    bool fire_active(int i) const;
    bool fire_warning(int i) const;
    static Rect fire_rect(int i);

    Vec2 blade_position(int i, float at = -1) const;

    static Rect body(Vec2 player, bool crouching);
    // Whether a circle moving horizontally from `before` to `after` touches the rectangle.
    static bool circle_sweep_hits(const Rect& rect, Vec2 before, Vec2 after, float radius);

    virtual TrapContact contact(Vec2 player, bool crouching, float dt) const;

    // In world space, near the screen only: presses, then burners, then blades.
    void draw_world(platform::Canvas& canvas, const Forest& g) const;

    std::array<float, ZONE_COUNT> clocks{};
    std::array<bool, ZONE_COUNT> started{};

protected:
    float zone_clock(int zone, float at) const { return at < 0 ? clocks[size_t(zone)] : at; }
    float clock_before(int zone, float dt) const;
    // The head now, stretched back to where it was a step ago while falling,
    // so a fast slam cannot skip over the hero.
    Rect press_sweep(int i, float dt) const;
    bool fire_hits(const Rect& body) const;
    bool blades_hit(const Rect& body, float dt) const;

    virtual void draw_presses(platform::Canvas& canvas, const Forest& g) const;
    // A press's rods, crossbar and head, the whole picture raised by `lift`.
    void draw_press(platform::Canvas& canvas, const Forest& g, int i, float lift) const;
    void draw_burners(platform::Canvas& canvas, const Forest& g) const;
    void draw_blades(platform::Canvas& canvas, const Forest& g) const;
};

}  // namespace batu
