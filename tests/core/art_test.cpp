// The packaged pictures: they load, their cells hold art where the game cuts
// it, every trimmed box stays inside its cell, and the background tiles.
#include <gtest/gtest.h>

#include <cmath>

#include "core/forest_art.h"
#include "platform/headless.h"

namespace batu {
namespace {

// Loads the packaged pictures once for the whole suite and measures them by their alpha and
// colour. The tests share the loaded art through static pointers and only read it, so they can run
// in any order. Two helpers carry most checks: one compares rectangles, the other tells how much
// of a region is filled. Limits are mostly fractions of a cell or picture, so they hold at other
// picture sizes.
class ArtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The headless platform comes first because the art is read through its files; teardown
        // deletes the two in reverse.
        headless = new platform::Headless();
        art = new ForestArt(load_forest_art(headless->files()));
    }
    static void TearDownTestSuite() {
        delete art;
        delete headless;
    }
    static platform::Headless* headless;
    static ForestArt* art;
};
platform::Headless* ArtTest::headless = nullptr;
ForestArt* ArtTest::art = nullptr;

// Shared edges count as inside, so a box equal to its cell passes.
bool inside(Rect inner, Rect outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() && inner.bottom() <= outer.bottom();
}

// Fraction of the region's pixels that are at least half opaque.
float coverage(const platform::Image& image, Rect region) {
    // Every second pixel is read in both directions, so a region of 100 by 100 gives 2500 samples.
    int opaque = 0, total = 0;
    for (int y = int(region.y); y < int(region.bottom()); y += 2)
        for (int x = int(region.x); x < int(region.right()); x += 2, ++total)
            if (image.alpha(x, y) > 0.5f) ++opaque;
    // A region without samples counts as empty, which also avoids dividing by zero.
    return total ? float(opaque) / float(total) : 0;
}

TEST_F(ArtTest, EveryPictureLoads) {
    const std::pair<const char*, ImageRef> images[] = {
        {"sprites", art->sprites}, {"cloaked", art->cloaked}, {"bats", art->bats},   {"gold", art->gold_loot},
        {"forest", art->forest},   {"thorns", art->thorns},   {"vine", art->vine},   {"lava", art->lava},
        {"water", art->water},     {"chest", art->chest_empty}, {"story", art->story}, {"victory", art->victory},
    };
    for (const auto& [name, image] : images) {
        // A picture that failed to load ends the test here, before its size is read through a null
        // reference.
        ASSERT_TRUE(image) << name;
        EXPECT_GT(image->width(), 16) << name;
        EXPECT_GT(image->height(), 16) << name;
    }
}

TEST_F(ArtTest, SpriteCellsHoldArtWhereTheGameCutsIt) {
    ASSERT_TRUE(art->sprites);
    // Both sides divide by four, so cutting the sheet into quarters falls on whole pixels.
    EXPECT_EQ(art->sprites->width() % 4, 0);
    EXPECT_EQ(art->sprites->height() % 4, 0);
    for (int cell = 0; cell < SPRITE_CELLS; ++cell) {
        SCOPED_TRACE(cell);
        const Rect region = art->sprite_regions[size_t(cell)];
        const Rect bounds = art->sprite_bounds[size_t(cell)];
        EXPECT_TRUE(inside(bounds, region));
        const float filled = coverage(*art->sprites, region);
        // With no art to trim to, the box falls back to the full cell, so code using the bounds
        // never gets an empty rectangle.
        if (cell == UNUSED_CELL) {
            EXPECT_EQ(filled, 0) << "cell 13 stays empty";
            EXPECT_EQ(bounds, region) << "an empty cell is its own box";
        } else {
            EXPECT_GT(filled, 0.04f) << "a cell with art in it";
            EXPECT_LT(bounds.w * bounds.h, region.w * region.h) << "art is trimmed";
        }
    }
    // The poses share one anchor: every hero stands on the bottom of his cell.
    for (int pose = HERO_STAND; pose <= HERO_CLIMB; ++pose) {
        // The airborne and climbing poses have no floor to stand on, so they are left out.
        if (pose == HERO_AIR || pose == HERO_CLIMB) continue;
        const Rect region = art->sprite_regions[size_t(pose)];
        const Rect box = art->sprites->alpha_bounds(region, 1, 0.5f);
        // The feet may miss the cell's floor by 6% of its height, which is 12 pixels in a cell 200
        // high.
        EXPECT_NEAR(box.bottom(), region.bottom(), region.h * 0.06f) << "pose " << pose << " stands on the cell's floor";
    }
    const Rect cast = art->sprite_regions[HERO_CAST];
    // The right 34% must be clear: in a cell 300 wide, nothing may show from 198 onwards.
    EXPECT_EQ(coverage(*art->sprites, {cast.x + cast.w * 0.66f, cast.y, cast.w * 0.34f, cast.h}), 0)
        << "the casting pose keeps to the part the game draws";
    const Rect crouch = art->sprite_regions[HERO_CROUCH];
    // The crouching pose leaves the left eighth of its cell clear.
    EXPECT_EQ(coverage(*art->sprites, {crouch.x, crouch.y, crouch.w / 8, crouch.h}), 0);
}

TEST_F(ArtTest, CloakedSheetHasTheSamePoses) {
    ASSERT_TRUE(art->cloaked);
    for (int pose = HERO_STAND; pose <= HERO_CLIMB; ++pose)
        EXPECT_GT(coverage(*art->cloaked, art->cloaked_regions[size_t(pose)]), 0.04f) << pose;
}

TEST_F(ArtTest, SheetsOfTwoRowsAndTheirTrims) {
    struct Sheet {
        const char* name;
        ImageRef image;
        const std::array<Rect, 4>& regions;
        const std::array<Rect, 4>& bounds;
        // Where the second row begins, as a fraction of the picture's height.
        float top;
    };
    for (const Sheet& sheet : {Sheet{"story", art->story, art->story_regions, art->story_bounds, 0.54f},
                               Sheet{"victory", art->victory, art->victory_regions, art->victory_bounds, 0.47f}}) {
        SCOPED_TRACE(sheet.name);
        ASSERT_TRUE(sheet.image);
        // Region 2 is the first of the lower row; a story sheet 1000 high starts it at 540, give
        // or take a pixel for rounding.
        EXPECT_NEAR(sheet.regions[2].y, sheet.image->height() * sheet.top, 1);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(inside(sheet.bounds[i], sheet.regions[i])) << i;
            EXPECT_GT(coverage(*sheet.image, sheet.regions[i]), 0.03f) << i;
            EXPECT_LT(sheet.bounds[i].w * sheet.bounds[i].h, sheet.regions[i].w * sheet.regions[i].h) << i;
        }
    }
    for (size_t kind = 0; kind < 2; ++kind) {
        const float half = float(art->gold_loot->width()) / 2;
        // The two kinds lie side by side, so kind 0 must stay in the left half and kind 1 in the
        // right.
        EXPECT_TRUE(inside(art->gold_bounds[kind], {kind * half, 0, half, float(art->gold_loot->height())}));
        EXPECT_FALSE(art->gold_bounds[kind].empty());
    }
    for (int f = 0; f < 4; ++f) EXPECT_GT(coverage(*art->bats, art->bat_regions[size_t(f)]), 0.03f) << "bat " << f;
    EXPECT_FALSE(art->thorn_bounds.empty());
    EXPECT_FALSE(art->vine_bounds.empty());
    EXPECT_FALSE(art->chest_empty_bounds.empty());
}

TEST_F(ArtTest, BackgroundTilesWithoutASeam) {
    ASSERT_TRUE(art->forest);
    const platform::Image& bg = *art->forest;
    double difference = 0;
    for (int y = 0; y < bg.height(); ++y) {
        const Color a = bg.pixel(0, y), b = bg.pixel(bg.width() - 1, y);
        difference += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
    }
    // Dividing by three channels and the height gives the mean difference per channel; at 500 rows
    // the sum must stay below 45.
    EXPECT_LT(difference / (3.0 * bg.height()), 0.03) << "first and last columns match";
    // Opacity is sampled down the middle column only, every seventh row.
    for (int y = 0; y < bg.height(); y += 7) EXPECT_GT(bg.alpha(bg.width() / 2, y), 0.99f) << "the background is opaque";
}

}  // namespace
}  // namespace batu
