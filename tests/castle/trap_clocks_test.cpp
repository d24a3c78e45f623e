// Chapter four's trap clocks: when each press, burner and blade warns and
// hits, where the hero is safe, the beds he rides, the footing in the blade
// pass and the corridor saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "castle/castle_four_timing.h"

namespace batu {
namespace {

// Sets trap clocks to chosen moments or advances them step by step, and checks what the timing
// reports: phases, rectangles, warnings and the contact that harms the hero. CastleTiming holds
// the ground layout, and CastleFourTiming is checked with the press court 300 pixels higher.
// Walking tests move the hero, advance the clocks and then ask for contact with the same step
// length, because contact also sweeps over the motion of that step. Riding a bed is the other way
// round: the beds are placed before the clock advances. The corridor saw keeps its own time and is
// tested apart.
constexpr float GROUND_STAND = 470 - CastleTiming::HERO_SIZE.y;
constexpr float COURT_STAND = 170 - CastleTiming::HERO_SIZE.y;
// With a hero 44 high the three heights are 426, 126 and 86. The last suits a bed at its resting
// top of 130, where it stays while its press warns and strikes.
constexpr float BED_STAND = 130 - CastleTiming::HERO_SIZE.y;
// Steps a second; tests that move something repeat at each rate so that their result does not hang
// on the step length.
constexpr std::array<int, 3> STEP_RATES = {30, 60, 120};

// The hero standing with his body centred on x.
Vec2 centred(float x, float stand_y) { return {x - CastleTiming::HERO_SIZE.x / 2, stand_y}; }

// The type is a parameter so that the same moment can be set up in the ground layout as well as in
// the castle's.
template <typename Timing = CastleFourTiming>
Timing at_clocks(float presses, float fire, float blades) {
    Timing timing;
    timing.clocks = {presses, fire, blades};
    timing.started = {true, true, true};
    return timing;
}

TEST(ZoneClocks, StartNearTheSafeSpotAndRunOnAfterTheHeroLeaves) {
    CastleFourTiming timing;
    timing.advance(0.5f, 679);
    EXPECT_EQ(timing.clocks, (std::array<float, 3>{0, 0, 0}));
    // Reaching 680 starts the first clock and already counts this step, so it reads 0.5 and not 0.
    timing.advance(0.5f, 680);
    EXPECT_EQ(timing.clocks, (std::array<float, 3>{0.5f, 0, 0}));
    timing.advance(0.5f, 3320);
    // Back at 100 the hero is left of every start, yet both running clocks gain another 0.5: 1.5
    // and 1.
    timing.advance(0.5f, 100);
    EXPECT_EQ(timing.clocks, (std::array<float, 3>{1.5f, 1, 0}));
    EXPECT_EQ(timing.started, (std::array<bool, 3>{true, true, false}));
    timing.reset();
    EXPECT_EQ(timing.clocks, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(timing.started, (std::array<bool, 3>{false, false, false}));
}

TEST(ZoneClocks, ARunOrRespawnStartsEveryRoomAtOrLeftOfItsPlace) {
    const struct {
        float x;
        std::array<bool, 3> started;
    } cases[] = {
        {130, {false, false, false}}, {680, {true, false, false}},  {3319, {true, false, false}},
        {3320, {true, true, false}},  {6260, {true, true, true}},   {9000, {true, true, true}},
    };
    for (const auto& c : cases) {
        // Begins with every room running at 5, so the test also shows that start_from clears old
        // clocks and stops rooms to the right of x.
        CastleFourTiming timing = at_clocks(5, 5, 5);
        timing.start_from(c.x);
        EXPECT_EQ(timing.started, c.started) << c.x;
        EXPECT_EQ(timing.clocks, (std::array<float, 3>{0, 0, 0})) << c.x;
    }
}

TEST(Presses, HeadFollowsRaisedFallDownAndRise) {
    const struct {
        float phase;
        float bottom;
    } cases[] = {
        {0, 232}, {1.85f, 232}, {2.34f, 232}, {2.35f, 232}, {2.45f, 281.5f}, {2.549f, 428},
        {2.55f, 430}, {2.94f, 430}, {2.95f, 430}, {3.275f, 331}, {3.599f, 232.3f},
    };
    const CastleTiming timing;
    // The head falls from 232 to 430 in 0.2 s with the square of the time: halfway, at 2.45, it is
    // at 232 + 198 / 4 = 281.5. It rises evenly over 0.65 s, so at 3.275 it is half way up, at
    // 331.
    for (const auto& c : cases)
        EXPECT_NEAR(timing.press_bottom(0, c.phase), c.bottom, 0.5f) << c.phase;
    // A later press lags: press 2 at clock 2.35 + 1.44 is where press 0 is at 2.35.
    EXPECT_NEAR(timing.press_phase(2, 3.79f), 2.35f, 1e-4f);
    // A phase below zero wraps round by the period of 3.6 s, so a lagging press is already in the
    // middle of its cycle at clock 0.
    EXPECT_NEAR(timing.press_phase(3, 0), 3.6f - 2.16f, 1e-4f);
    // Press 1 lags 0.72, so clock 3.42 is phase 2.7: fully down, with its 54 pixel head ending at
    // 430.
    EXPECT_EQ(timing.press_rect(1, 3.42f), (Rect{1239, 376, 102, 54}));
}

TEST(Presses, EachWarnsThenCrushesAHeroOnItsBed) {
    for (int i = 0; i < CastleTiming::PRESS_COUNT; ++i) {
        const Vec2 on_bed = centred(CastleTiming::PRESS_X[size_t(i)], BED_STAND);
        // Each moment is given relative to the press's own cycle; the one at 3.7 falls in the next
        // round, after the head has risen again.
        const float lag = CastleTiming::PRESS_LAG * float(i);
        const struct {
            float clock;
            bool warning;
            TrapContact contact;
        } moments[] = {
            {lag + 1.5f, false, TrapContact::none},
            {lag + 2.15f, true, TrapContact::none},
            {lag + 2.6f, false, TrapContact::press},
            {lag + 3.7f, false, TrapContact::none},
        };
        for (const auto& m : moments) {
            const CastleFourTiming timing = at_clocks(m.clock, 0, 0);
            EXPECT_EQ(timing.press_warning(i), m.warning) << "press " << i << " at " << m.clock;
            EXPECT_EQ(timing.contact(on_bed, false, 1.0f / 60), m.contact) << "press " << i << " at " << m.clock;
            // Unlike under a blade, crouching changes nothing here.
            EXPECT_EQ(timing.contact(on_bed, true, 1.0f / 60), m.contact) << "crouching, press " << i;
        }
    }
}

TEST(Presses, AFastSlamStillHitsTheHeroItPassedThrough) {
    // In mid-air between the raised and the lowered head: missed by both ends
    // of a long step, hit by the sweep between them.
    const struct {
        float dt;
        TrapContact ground_layout;
        TrapContact castle;
    } steps[] = {
        {1.0f / 60, TrapContact::none, TrapContact::none},
        {0.2f, TrapContact::press, TrapContact::press},
    };
    // On the ground the hero fills 300 to 344. The raised head ends at 232 and the lowered one
    // starts at 376, so only the sweep over 0.2 s finds him. One 1/60 s step earlier the head's
    // top is at about 344.4, just below his feet, so the short step misses.
    for (const auto& s : steps) {
        const auto ground = at_clocks<CastleTiming>(2.55f, 0, 0);
        EXPECT_EQ(ground.contact(centred(1080, 300), false, s.dt), s.ground_layout) << s.dt;
        const CastleFourTiming castle = at_clocks(2.55f, 0, 0);
        // The same meeting 300 pixels higher, as the castle lays the court.
        EXPECT_EQ(castle.contact(centred(1080, 0), false, s.dt), s.castle) << s.dt;
    }
}

TEST(Presses, FallingBetweenTheBedsKillsLikeAPress) {
    const struct {
        Vec2 p;
        TrapContact contact;
    } cases[] = {
        {{1200, 177}, TrapContact::press_fall},  {{1200, 176}, TrapContact::none},
        {{1010, 300}, TrapContact::none},        {{1011, 300}, TrapContact::press_fall},
        {{1849, 300}, TrapContact::press_fall},  {{1850, 300}, TrapContact::none},
        {{1200, GROUND_STAND}, TrapContact::press_fall},
    };
    // The clocks are not started, so the fall between the beds counts whether or not the presses
    // are running. It needs x strictly between 1010 and 1850 and y above 176.
    const CastleFourTiming timing;
    for (const auto& c : cases)
        EXPECT_EQ(timing.contact(c.p, false, 1.0f / 60), c.contact) << c.p.x << "," << c.p.y;
}

TEST(Burners, WarnThenBurnThenRest) {
    for (int i = 0; i < CastleTiming::FIRE_COUNT; ++i) {
        const float lag = CastleTiming::FIRE_LAG * float(i);
        const Vec2 in_flame = centred(CastleTiming::FIRE_X[size_t(i)], GROUND_STAND);
        const struct {
            float clock;
            bool warning;
            bool active;
        } moments[] = {{lag + 0.4f, true, false}, {lag + 1.1f, false, true}, {lag + 2.0f, false, false}};
        for (const auto& m : moments) {
            const CastleFourTiming timing = at_clocks(0, m.clock, 0);
            EXPECT_EQ(timing.fire_warning(i), m.warning) << "burner " << i << " at " << m.clock;
            EXPECT_EQ(timing.fire_active(i), m.active) << "burner " << i << " at " << m.clock;
            // The hero crouches here, so the flame is shown to burn him in that pose too.
            EXPECT_EQ(timing.contact(in_flame, true, 1.0f / 60), m.active ? TrapContact::fire : TrapContact::none);
        }
    }
}

TEST(Burners, TheFlameIsAFixedColumnTouchedOnlyInside) {
    const CastleFourTiming timing = at_clocks(0, 1.1f, 0);
    const Rect flame = CastleTiming::fire_rect(0);
    EXPECT_EQ(flame, (Rect{3677, 316, 46, 154}));
    const struct {
        Vec2 p;
        TrapContact contact;
    } cases[] = {
        {{3677 - 28, GROUND_STAND}, TrapContact::none}, {{3677 - 27, GROUND_STAND}, TrapContact::fire},
        {{3723, GROUND_STAND}, TrapContact::none},      {{3722, GROUND_STAND}, TrapContact::fire},
        {{3690, 316 - 44}, TrapContact::none},          {{3690, 316 - 43}, TrapContact::fire},
    };
    // Edges that merely meet do not count: the hero is 28 wide, so at 3677 - 28 his right side
    // lies on the flame's left side and he is unharmed, and one pixel further he burns. The same
    // holds for his 44 pixels of height above the top.
    for (const auto& c : cases)
        EXPECT_EQ(timing.contact(c.p, false, 1.0f / 60), c.contact) << c.p.x << "," << c.p.y;
}

TEST(Burners, WalkingBehindTheWaveCrossesUntouched) {
    const struct {
        float speed;
        float start_clock;
    } walkers[] = {{250, 1.7f}, {285, 2.2f}};
    for (const auto& w : walkers)
        for (int rate : STEP_RATES) {
            const float dt = 1.0f / float(rate);
            CastleFourTiming timing = at_clocks(0, w.start_clock, 0);
            // He starts with his right side 9 pixels short of the first flame and ends with his
            // left side clear of the last, so the walk crosses all the columns completely.
            Vec2 p{CastleTiming::FIRE_X[0] - 60, GROUND_STAND};
            int contacts = 0;
            while (p.x < CastleTiming::FIRE_X[4] + 40) {
                p.x += w.speed * dt;
                // Clock and hero move before the contact is asked for, so both are at the end of
                // the same step.
                timing.advance(dt, p.x);
                contacts += timing.contact(p, false, dt) != TrapContact::none;
            }
            EXPECT_EQ(contacts, 0) << w.speed << " px/s at " << rate << " steps a second";
        }
}

TEST(Blades, RollLeftAndReenterAtTheRightEnd) {
    const CastleTiming timing;
    // The track is 1960 pixels long and is covered at 240 a second, so a turn takes about 8.17 s.
    EXPECT_EQ(timing.blade_position(0, 0), (Vec2{8440, 404}));
    EXPECT_NEAR(timing.blade_position(0, 1).x, 8200, 1e-2f);
    EXPECT_NEAR(timing.blade_position(3, 0).x, 8440 - 980, 1e-2f);
    // A hundredth of a second is 2.4 pixels: just before the wrap the blade is that far from the
    // left end at 6480, just after it that far from 8440.
    EXPECT_NEAR(timing.blade_position(0, 1960.0f / 240 - 0.01f).x, 6482.4f, 1e-1f);
    EXPECT_NEAR(timing.blade_position(0, 1960.0f / 240 + 0.01f).x, 8437.6f, 1e-1f);
}

TEST(Blades, StandingUnderOneIsFatalAndCrouchingSafe) {
    for (float clock : {0.0f, 0.7f, 1.9f, 4.3f, 7.75f}) {
        const CastleFourTiming timing = at_clocks(0, 0, clock);
        for (int i = 0; i < CastleTiming::BLADE_COUNT; ++i) {
            const Vec2 blade = timing.blade_position(i);
            // Blades near or past the exit wall, or left of the pass, are left out, since the
            // claim about standing under one holds only inside it.
            if (blade.x >= CastleTiming::BLADE_EXIT - 28 || blade.x < CastleTiming::BLADE_LEFT)
                continue;
            const Vec2 under = centred(blade.x, GROUND_STAND);
            EXPECT_EQ(timing.contact(under, false, 1.0f / 60), TrapContact::blade) << "blade " << i << " at " << clock;
            EXPECT_EQ(timing.contact(under, true, 1.0f / 60), TrapContact::none) << "blade " << i << " at " << clock;
        }
    }
}

TEST(Blades, TheSweptCircleTouchesOnlyInsideItsRadius) {
    const Rect box{0, 0, 10, 10};
    const struct {
        Vec2 before;
        Vec2 after;
        float radius;
        bool hit;
    } sweeps[] = {
        {{15, 5}, {15, 5}, 5, false},     {{15, 5}, {15, 5}, 5.01f, true},  {{40, 5}, {-30, 5}, 1, true},
        {{40, 16}, {-30, 16}, 6, false},  {{40, 16}, {-30, 16}, 6.01f, true}, {{13, 14}, {13, 14}, 5.01f, true},
        {{13, 14}, {13, 14}, 5, false},   {{-600, 5}, {100, 5}, 20, false},
    };
    // Touching needs a distance strictly below the radius. The point (13, 14) is 3 and 4 away from
    // the corner at (10, 10), so exactly 5: a radius of 5 misses and 5.01 hits. The last case
    // passes over the box in one jump of 700 pixels and is still no hit, because so long a move is
    // not swept.
    for (const auto& s : sweeps)
        EXPECT_EQ(CastleTiming::circle_sweep_hits(box, s.before, s.after, s.radius), s.hit)
            << s.before.x << "," << s.before.y << " to " << s.after.x << "," << s.after.y << " r " << s.radius;
}

TEST(Blades, AWrappingBladeDoesNotSweepTheWholeTrack) {
    const Rect hero = CastleTiming::body({7000, GROUND_STAND}, false);
    // This line runs across the hero, but it is a blade's jump from the left end back to the
    // right; the ordinary roll of 200 pixels below does hit.
    EXPECT_FALSE(CastleTiming::circle_sweep_hits(hero, {6483, 404}, {8439, 404}, 26));
    EXPECT_TRUE(CastleTiming::circle_sweep_hits(hero, {7100, 404}, {6900, 404}, 26));
    // Blade 0 wraps during this step; the others are far from the hero.
    const CastleFourTiming timing = at_clocks(0, 0, 1960.0f / 240 + 0.005f);
    EXPECT_EQ(timing.contact({7000, GROUND_STAND}, false, 1.0f / 60), TrapContact::none);
}

TEST(Blades, PastTheWallOrBetweenBladesTheHeroIsUntouched) {
    // Blade 0 is at 8200, hidden past the wall; the next two at 7873 and 7547.
    const CastleFourTiming timing = at_clocks(0, 0, 1);
    EXPECT_EQ(timing.contact(centred(8200, GROUND_STAND), false, 1.0f / 60), TrapContact::none);
    // The blade at 7547 is 39 pixels from the hero's left side, more than its radius of 26.
    EXPECT_EQ(timing.contact(centred(7600, GROUND_STAND), false, 1.0f / 60), TrapContact::none);
}

TEST(Blades, DuckingAsEachBladePassesCrossesUntouched) {
    for (int rate : STEP_RATES) {
        const float dt = 1.0f / float(rate);
        CastleFourTiming timing;
        timing.start_from(CastleTiming::SAFE_STARTS[2]);
        Vec2 p{CastleTiming::SAFE_STARTS[2], GROUND_STAND};
        int contacts = 0, ducks = 0;
        bool ducking = false;
        // The clock bound ends the loop if ducking holds the hero for ever; the check on his final
        // x then fails.
        while (p.x < CastleTiming::BLADE_EXIT + 40 && timing.clocks[2] < 60) {
            const float centre = p.x + CastleTiming::HERO_SIZE.x / 2;
            bool blade_near = false;
            for (int i = 0; i < CastleTiming::BLADE_COUNT; ++i) {
                const float bx = timing.blade_position(i).x;
                // He ducks well before the blade arrives and rises once it is 30 behind his
                // centre. It is then 16 pixels from his side and 22 above his head, about 27.2
                // away, just outside a radius of 26.
                blade_near = blade_near || (bx > centre - 30 && bx < centre + 155);
            }
            // Counts only the moment a duck begins, so one long duck over many steps is one.
            ducks += blade_near && !ducking;
            ducking = blade_near;
            // A ducking hero is held still on this floor, so he goes on only after the blade has
            // passed.
            if (!blade_pass_footing(p, true, ducking))
                p.x += 250 * dt;
            timing.advance(dt, p.x);
            contacts += timing.contact(p, ducking, dt) != TrapContact::none;
        }
        EXPECT_GE(p.x, CastleTiming::BLADE_EXIT + 40) << rate;
        EXPECT_EQ(contacts, 0) << rate << " steps a second";
        EXPECT_GE(ducks, 4) << rate;
    }
}

TEST(Footing, DuckingOnTheBladePassFloorHoldsTheHeroStill) {
    const struct {
        float x;
        bool grounded;
        bool down;
        bool held;
    } cases[] = {
        {6400, true, true, false}, {6401, true, true, true},  {7999, true, true, true}, {8000, true, true, false},
        {7000, false, true, false}, {7000, true, false, false}, {3700, true, true, false},
    };
    // Both ends are exclusive: 6400 and 8000 leave him free, and so do being in the air, not
    // pressing down, or ducking in another room.
    for (const auto& c : cases)
        EXPECT_EQ(blade_pass_footing({c.x, GROUND_STAND}, c.grounded, c.down), c.held) << c.x;
}

TEST(Beds, BobOnlyWhileTheirPressWaitsAndKeepTheirFoot) {
    const CastleFourTiming timing;
    for (float phase = 0; phase < 3.6f; phase += 0.05f) {
        const Rect bed = timing.bed_rect(0, phase);
        EXPECT_EQ(bed.x, 1035);
        EXPECT_EQ(bed.w, 90);
        // The foot stays at 170 while the top moves between 130 and 115, so the bed stretches from
        // 40 to 55 high and does not lift off its base.
        EXPECT_NEAR(bed.bottom(), 170, 1e-3f) << phase;
        EXPECT_GE(bed.y, 115 - 1e-3f) << phase;
        EXPECT_LE(bed.y, 130) << phase;
        if (phase >= 1.85f) {
            EXPECT_EQ(bed.y, 130) << phase;
        }
    }
    // 0.925 is the middle of the 1.85 s before the warning, where the bob is highest.
    EXPECT_NEAR(timing.bed_rect(0, 0.925f).y, 115, 1e-3f);
}

// The court's floor and the four beds as the ground layout lays them.
std::vector<Rect> court_floors() {
    // The floor comes first and the beds follow in press order, which the checks rely on when they
    // read bed i at index i + 1. The beds start at the ground height of 430, which ride_beds
    // replaces.
    std::vector<Rect> floors{{700, 170, 310, 28}};
    for (int i = 0; i < CastleTiming::PRESS_COUNT; ++i)
        floors.push_back({CastleFourTiming::bed_left(i), 430, 90, 40});
    return floors;
}

TEST(Beds, CarryAHeroStandingOnThemAndNoOneElse) {
    const float dt = 1.0f / 60;
    const CastleFourTiming timing = at_clocks(0.5f, 0, 0);
    // The beds are set to where they will be one step on, so the expected top is taken at the
    // clock plus dt.
    const float next_top = timing.bed_rect(0, 0.5f + dt).y;
    const struct {
        Vec2 p;
        bool grounded;
        float y_after;
    } cases[] = {
        {{1050, 430 - 44}, true, next_top - 44},   {{1050, 432 - 44}, true, next_top - 42},
        {{1050, 427 - 44}, true, 427 - 44},        {{1050, 430 - 44}, false, 430 - 44},
        {{1035 - 28, 430 - 44}, true, 430 - 44},   {{1035 - 27, 430 - 44}, true, next_top - 44},
        {{1125, 430 - 44}, true, 430 - 44},
    };
    // A carried hero keeps his offset: with his feet at 432, two below the old top, he ends two
    // below the new one. Feet at 427, a hero in the air, or a side that just meets the bed's edge
    // are not carried.
    for (const auto& c : cases) {
        std::vector<Rect> floors = court_floors();
        Vec2 p = c.p;
        timing.ride_beds(floors, p, c.grounded, dt);
        EXPECT_NEAR(p.y, c.y_after, 1e-3f) << c.p.x << "," << c.p.y;
        EXPECT_EQ(floors[0], (Rect{700, 170, 310, 28}));
        for (int i = 0; i < CastleTiming::PRESS_COUNT; ++i)
            EXPECT_EQ(floors[size_t(i) + 1], timing.bed_rect(i, 0.5f + dt));
    }
}

TEST(Beds, BeforeTheCourtStartsTheyRestAtTheirClockZero) {
    const CastleFourTiming timing;
    std::vector<Rect> floors = court_floors();
    Vec2 p{130, GROUND_STAND};
    // A press clock that has not started must not gain the step's dt, so the beds stay at phase 0.
    timing.ride_beds(floors, p, true, 1.0f / 60);
    for (int i = 0; i < CastleTiming::PRESS_COUNT; ++i)
        EXPECT_EQ(floors[size_t(i) + 1], timing.bed_rect(i, 0));
}

TEST(Beds, AHeroRidesABedThroughItsWholeBobAtEveryStepRate) {
    for (int rate : STEP_RATES) {
        const float dt = 1.0f / float(rate);
        CastleFourTiming timing;
        std::vector<Rect> floors = court_floors();
        Vec2 p = centred(CastleTiming::PRESS_X[0], BED_STAND);
        // The first call moves the beds from the laid 430 up to 130, right under the hero. He was
        // not standing on the old top, so he is not carried along.
        timing.ride_beds(floors, p, true, dt);
        // Stops just short of 1.85, when the bed comes to rest for the warning.
        while (timing.clocks[0] < 1.8f) {
            timing.ride_beds(floors, p, true, dt);
            timing.advance(dt, p.x);
            ASSERT_NEAR(p.y + 44, floors[1].y, 1e-3f) << rate << " at " << timing.clocks[0];
        }
    }
}

TEST(SafeSpots, NeverTouchedThroughAWholeCycle) {
    const struct {
        float x;
        float stand_y;
    } spots[] = {
        {CastleTiming::SAFE_STARTS[0], COURT_STAND},
        {CastleTiming::SAFE_STARTS[1], GROUND_STAND},
        {CastleTiming::SAFE_STARTS[2], GROUND_STAND},
    };
    for (const auto& spot : spots)
        for (bool crouching : {false, true}) {
            CastleFourTiming timing;
            const Vec2 p{spot.x, spot.stand_y};
            timing.start_from(p.x);
            int contacts = 0;
            // 240 steps make 4 s, longer than the presses' 3.6 s round and than the roughly 1.36 s
            // between two blades.
            for (int step = 0; step < 4 * 60; ++step) {
                timing.advance(1.0f / 60, p.x);
                contacts += timing.contact(p, crouching, 1.0f / 60) != TrapContact::none;
            }
            EXPECT_EQ(contacts, 0) << spot.x << (crouching ? " crouching" : " standing");
        }
}

TEST(TrapRooms, StandMoreThan1800PixelsApart) {
    EXPECT_GT(CastleTiming::FIRE_X[0] - CastleTiming::PRESS_X[3], 1800);
    EXPECT_GT(CastleTiming::BLADE_LEFT - CastleTiming::FIRE_X[4], 1800);
}

TEST(CorridorSaw, SwingsOverTheCorridorAndSparesACrouchingHero) {
    EXPECT_EQ(CorridorSaw::position_at(0), (Vec2{5500, -66}));
    // The swing is a sine of 150 pixels to each side at 1.1 radians a second, so a quarter of it,
    // about 1.43 s, brings the saw to its right end.
    EXPECT_NEAR(CorridorSaw::position_at(std::numbers::pi_v<float> / 2 / 1.1f).x, 5650, 1e-2f);
    for (int rate : STEP_RATES) {
        const float dt = 1.0f / float(rate);
        for (bool crouching : {false, true}) {
            CorridorSaw saw;
            int hits = 0;
            Vec2 p{5310, -44};
            // The walk of 650 pixels takes about 5.4 s, nearly a full swing of 5.7 s, so the saw
            // has time to come over him from both sides.
            while (p.x < 5960) {
                p.x += 120 * dt;
                hits += saw.advance(dt, p, crouching).hit;
            }
            if (crouching) {
                EXPECT_EQ(hits, 0) << rate;
            } else {
                EXPECT_GT(hits, 0) << rate;
            }
        }
    }
}

TEST(CorridorSaw, ScrapesOnceEveryTurnOnlyWithinEarshot) {
    const struct {
        Vec2 p;
        int scrapes;
    } listeners[] = {{{5400, -44}, 2}, {{5249, -44}, 0}, {{5740, -44}, 2}, {{5500, 120}, 0}, {{5500, 119}, 2}};
    // Six seconds hold one full swing and a little more, so two scrapes make one for each half
    // swing. The listeners at 5249 and at a height of 120 are just out of earshot, and 119 is just
    // within it.
    for (const auto& l : listeners) {
        CorridorSaw saw;
        int scrapes = 0;
        for (int step = 0; step < 6 * 60; ++step)
            scrapes += saw.advance(1.0f / 60, l.p, true).scrape;
        EXPECT_EQ(scrapes, l.scrapes) << l.p.x << "," << l.p.y;
    }
}

}  // namespace
}  // namespace batu
