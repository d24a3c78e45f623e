// The shared art objects: the machinery sheet, the dog cut out along its
// outline, ladders, the cape, potions, portal and symbols, and one reference
// picture of them all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "castle/castle_detail_art.h"
#include "castle/fantasy_polish.h"
#include "chapters/mill_hardware.h"
#include "platform/headless.h"
#include "platform/image_outline.h"

namespace batu {
namespace {

// Draws castle objects on an off-screen canvas and checks the pixels read back, or checks their
// outlines, meshes and colour tables without drawing. The fixture loads the art before each test,
// and the tests that look at pixels begin a frame, draw, flush and only then read. ink_box turns a
// finished frame into the rectangle that was painted, which the flame and ladder tests measure.
// The last test puts many objects into one scene and compares it with a stored picture.
class ArtObjects : public ::testing::Test {
protected:
    void SetUp() override {
        hardware.initialize(headless.files());
        detail.initialize(headless.files());
        polish.initialize(headless.files());
        // A failed ASSERT in SetUp makes gtest skip the test body, so the tests can index the four
        // dog outlines freely.
        ASSERT_TRUE(hardware.ready());
        ASSERT_EQ(detail.dog_outlines().size(), 4u);
    }

    // The box of pixels that differ from the clear colour.
    Rect ink_box(Color clear = BLACK) {
        auto& canvas = headless.canvas();
        // The box starts inside out, so the first differing pixel sets all four sides; if x1 is
        // still -1 at the end, nothing was painted and the empty Rect is returned.
        int x0 = 960, y0 = 540, x1 = -1, y1 = -1;
        for (int y = 0; y < 540; ++y)
            for (int x = 0; x < 960; ++x)
                if (canvas.read_pixel(x, y) != clear) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        // Both ends are inclusive pixels, hence the + 1: a single pixel at (5, 7) gives a box one
        // wide and one high.
        return x1 < 0 ? Rect{} : Rect{float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
    }

    platform::Headless headless;
    MillHardware hardware;
    CastleDetailArt detail;
    FantasyPolish polish;
};

TEST_F(ArtObjects, FlameIsThirtyHighCentredOnItsPointLessTheCamera) {
    auto& canvas = headless.canvas();
    canvas.begin_frame(BLACK);
    canvas.push();
    // The shift moves the point (500, 300) to (400, 250) on the canvas, which is where the box
    // centre is expected below.
    canvas.translate(-100, -50);
    hardware.draw(canvas, MillHardware::FLAME, {500, 300}, 30);
    canvas.pop();
    canvas.flush();
    const Rect box = ink_box();
    ASSERT_FALSE(box.empty());
    EXPECT_NEAR(box.y + box.h / 2, 250, 2);
    EXPECT_NEAR(box.x + box.w / 2, 400, 2);
    EXPECT_GE(box.h, 24);
    EXPECT_LE(box.h, 31);
}

TEST_F(ArtObjects, EveryMachineryCellIsTrimmedInsideItsCell) {
    for (int i = 0; i < MillHardware::CELL_COUNT; ++i) {
        const Rect b = hardware.bounds(i);
        EXPECT_FALSE(b.empty()) << i;
        EXPECT_LT(b.w, 768 / 3.0f + 3) << i;
    }
}

TEST_F(ArtObjects, DogOutlinesAreWholeSilhouettes) {
    const auto& dogs = detail.dog_outlines();
    for (size_t pose = 0; pose < dogs.size(); ++pose) {
        SCOPED_TRACE(pose);
        EXPECT_GT(dogs[pose].points.size(), 20u);
        // A simple outline of n points cuts into n - 2 triangles with three indices each; the
        // final - 3 tolerates one triangle fewer. For 21 points that means at least 54 indices.
        EXPECT_GE(dogs[pose].triangles.size(), 3 * (dogs[pose].points.size() - 2) - 3) << "cut into triangles";
        const Rect region = CastleDetailArt::REGIONS[pose];
        EXPECT_GT(platform::outline_area(dogs[pose].points), 0.25f * region.w * region.h) << "the dog fills its frame";
    }
    // The area check has only a lower limit, so an outline that took in too much would pass it;
    // these points must stay outside.
    EXPECT_FALSE(platform::outline_contains(dogs[1].points, {487, 75}));
    EXPECT_FALSE(platform::outline_contains(dogs[2].points, {5, 210}));
}

TEST_F(ArtObjects, CapeClaspStaysWhileItsHemWaves) {
    const CapeMesh still = polish.dog_cape_mesh(0);
    const CapeMesh later = polish.dog_cape_mesh(0.2f);
    EXPECT_EQ(still.points[0], later.points[0]);
    EXPECT_NE(still.points[6], later.points[6]);
    EXPECT_EQ(still.uvs[0].x, FantasyPolish::REGIONS[0].right()) << "the cloth is mirrored";
}

TEST_F(ArtObjects, EachPowerColourShowsItsOwnBottle) {
    // Two equal colours in the table would fail here, since one lookup cannot return both indices.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(FantasyPolish::potion_for(FantasyPolish::POTION_COLORS[size_t(i)]), i);
    EXPECT_EQ(FantasyPolish::potion_for(Color::hex(0xef7049)), 0) << "the nearest colour wins";
}

TEST_F(ArtObjects, LadderCoversItsClimbableFromCapToFoot) {
    auto& canvas = headless.canvas();
    const Rect climbable{400, 100, 36, 300};
    for (bool metal : {false, true}) {
        SCOPED_TRACE(metal);
        canvas.begin_frame(BLACK);
        detail.ladder(canvas, climbable, metal);
        canvas.flush();
        const Rect box = ink_box();
        EXPECT_NEAR(box.y, climbable.y - 13, 3) << "the cap rises above the top";
        EXPECT_NEAR(box.bottom(), climbable.bottom() + 8, 3) << "the foot stands below the bottom";
        EXPECT_NEAR(box.w, climbable.w + 14, 4);
        // Only rows within the climbable are sampled, every 7 pixels, so a gap in the rails shows
        // up even where the overall box is right.
        for (float y = climbable.y; y < climbable.bottom(); y += 7) {
            int lit = 0;
            for (float x = box.x; x < box.right(); ++x)
                if (canvas.read_pixel(int(x), int(y)) != BLACK) ++lit;
            EXPECT_GT(lit, 4) << "rails at y " << y;
        }
    }
}

// Mean difference of two pictures of the same size, 0..1.
double difference(const platform::Image& a, const platform::Image& b) {
    // The loops take their size from a, so the caller checks that both sizes agree first. A
    // picture that differs fully in one channel everywhere gives 1/3.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Color p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b);
        }
    return sum / (3.0 * a.width() * a.height());
}

TEST_F(ArtObjects, SceneMatchesTheReferencePicture) {
    auto& canvas = headless.canvas();
    canvas.begin_frame(Color::hex(0x22233a));
    canvas.rect({0, 470, 960, 70}, Color::hex(0x3b3f5c));
    detail.ladder(canvas, {40, 220, 36, 250}, false);
    detail.ladder(canvas, {110, 220, 36, 250}, true);
    for (int pose = 0; pose < 4; ++pose) detail.sprite(canvas, pose, {230.0f + pose * 120, 470}, 80, pose % 2 == 1);
    // The cape goes over pose 0, which the loop above placed at the same (230, 470), so it must be
    // drawn after the dog.
    polish.dog_cape(canvas, {230, 470}, 1, 0.3f);
    polish.portal(canvas, {760, 470}, 170, true, 1.0f);
    polish.portal(canvas, {890, 470}, 120, false, 1.0f);
    for (int i = 0; i < 3; ++i) polish.symbol(canvas, i, {240.0f + i * 70, 300}, i == 1);
    for (int i = 0; i < 8; ++i) polish.potion(canvas, {100.0f + i * 60, 100}, FantasyPolish::POTION_COLORS[size_t(i)]);
    for (int i = 0; i < 6; ++i) hardware.draw(canvas, i, {600.0f + i * 55, 240}, 44, i == 0 ? 0.4f : 0.0f);
    detail.sprite(canvas, CastleDetailArt::SEAL_1, {520, 360}, 60);
    detail.sprite(canvas, CastleDetailArt::SEAL_2, {590, 360}, 60);
    canvas.flush();
    auto shot = canvas.read_image();
    const std::string reference = std::string(BATU_SOURCE_DIR) + "/tests/castle/reference/art-objects.png";
    // When this variable is set the run overwrites the reference and skips, so nothing is compared
    // until a run without it.
    if (std::getenv("BATU_UPDATE_REFERENCES")) {
        ASSERT_TRUE(shot->save_png(reference));
        GTEST_SKIP() << "reference picture written";
    }
    auto expected = platform::Image::load(reference);
    ASSERT_TRUE(expected) << "no reference picture; run with BATU_UPDATE_REFERENCES=1";
    ASSERT_EQ(expected->width(), shot->width());
    ASSERT_EQ(expected->height(), shot->height());
    const double diff = difference(*expected, *shot);
    // The picture is saved before the expectation, under the same limit, so a mismatch leaves an
    // image to look at.
    if (diff >= 0.01) shot->save_png((std::filesystem::temp_directory_path() / "art-objects-actual.png").string());
    EXPECT_LT(diff, 0.01);
}

}  // namespace
}  // namespace batu
