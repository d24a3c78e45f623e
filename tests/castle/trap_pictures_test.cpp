// The three trap rooms as the castle draws them, each caught mid-cycle: a
// press warning and one slammed down, burners warning and burning, blades
// rolling through the pass, and the corridor saw.
#include <gtest/gtest.h>

#include "castle/castle_four_timing.h"
#include "support/headless_game.h"
#include "support/reference_picture.h"

namespace batu {
namespace {

using testing::HeadlessGame;

// Only the traps over a plain backdrop, so each picture shows what they add.
std::shared_ptr<platform::Image> draw_traps(HeadlessGame& scene, const CastleFourTiming& timing, Vec2 camera,
                                            const CorridorSaw* saw = nullptr) {
    scene->camera_x = camera.x;
    scene->camera_y = camera.y;
    auto& canvas = scene.canvas();
    canvas.begin_frame(Color::hex(0x1b1e2b));
    canvas.push();
    canvas.translate(-camera.x, -camera.y);
    timing.draw_world(canvas, scene.game());
    if (saw) saw->draw(canvas, scene.game());
    canvas.pop();
    canvas.flush();
    return canvas.read_image();
}

TEST(TrapRooms, MatchTheirReferencePictures) {
    struct Shot {
        const char* name;
        std::array<float, 3> clocks;
        Vec2 camera;
        bool corridor_saw;
    };
    // Press 3 warns while press 1 is down; burner 1 warns while burner 0 burns.
    for (const Shot& shot : {Shot{"press-court", {2.6f + 0.72f, 0, 0}, {760, -250}, false},
                             Shot{"fire-hall", {0, 1.1f, 0}, {3620, 0}, false},
                             Shot{"blade-pass", {0, 0, 1.3f}, {6420, 0}, false},
                             Shot{"corridor-saw", {0, 0, 0}, {5020, -270}, true}}) {
        SCOPED_TRACE(shot.name);
        HeadlessGame scene;
        CastleFourTiming timing;
        timing.clocks = shot.clocks;
        timing.started = {true, true, true};
        CorridorSaw saw;
        saw.extra_blade_clock = 0.6f;
        auto picture = draw_traps(scene, timing, shot.camera, shot.corridor_saw ? &saw : nullptr);
        const std::string problem =
            testing::compare_with_reference(*picture, std::string("castle/reference/traps-") + shot.name + ".png");
        EXPECT_TRUE(problem.empty()) << problem;
    }
}

TEST(TrapRooms, OnlyTrapsNearTheScreenAreDrawn) {
    HeadlessGame scene;
    CastleFourTiming timing;
    timing.clocks = {2.6f, 1.1f, 1.3f};
    draw_traps(scene, timing, {2400, 0});
    const Color backdrop = Color::hex(0x1b1e2b);
    int inked = 0;
    for (int y = 0; y < 540; y += 4)
        for (int x = 0; x < 960; x += 4) inked += scene.canvas().read_pixel(x, y) != backdrop;
    EXPECT_EQ(inked, 0) << "nothing of the court or the fire hall shows between them";
}

}  // namespace
}  // namespace batu
