/*
 * Checks pictures in memory and on disk: finding the visible part, reading single pixels, saving
 * and loading PNG files, and keeping packaged pictures once decoded. The in-memory tests share one
 * small, mostly transparent picture whose few visible pixels have different strengths, so each
 * expected rectangle can be worked out by hand. The file tests hold an SdlSession for their whole
 * run and use a folder of their own. Broken and missing files are expected to give a null picture,
 * not an error.
 */
#include "platform/image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/sdl_session.h"

namespace batu::platform {
namespace {

// 8 x 6, transparent except three pixels of different strength.
Image sparse_image() {
    // Pixels are 0xAARRGGBB, stored row by row, so (x, y) lies at y * 8 + x. The transparent ones
    // are white, not zero, so code that looks at colour instead of alpha would find them.
    std::vector<uint32_t> px(8 * 6, 0x00ffffff);
    px[1 * 8 + 2] = 0xff102030;  // (2, 1) opaque
    px[4 * 8 + 5] = 0x80ffffff;  // (5, 4) alpha 0.5
    px[2 * 8 + 6] = 0x28ffffff;  // (6, 2) alpha ~0.16
    return Image(8, 6, std::move(px));
}

TEST(ImageTest, AlphaBoundsSamplesTheRegion) {
    const Image img = sparse_image();
    struct Case {
        const char* name;
        Rect region;
        int step;
        float threshold;
        Rect expected;
    };
    // Rectangles are x, y, width, height. With no threshold the pixels span columns 2 to 6 and
    // rows 1 to 4, giving {2, 1, 5, 4}. A threshold of 0.2 drops (6, 2), whose alpha is 40 / 255,
    // and the width shrinks to 4. Steps count from the region's corner: from column 0 step 2 meets
    // only (6, 2), from column 1 only (5, 4).
    const Case cases[] = {
        {"all pixels", {0, 0, 8, 6}, 1, 0.0f, {2, 1, 5, 4}},
        {"threshold drops faint ones", {0, 0, 8, 6}, 1, 0.2f, {2, 1, 4, 4}},
        {"alpha equal to threshold is out", {0, 0, 8, 6}, 1, 128.0f / 255.0f, {2, 1, 1, 1}},
        {"step 2 visits even rows and columns only", {0, 0, 8, 6}, 2, 0.0f, {6, 2, 1, 1}},
        {"step 2 from an odd column", {1, 0, 7, 6}, 2, 0.0f, {5, 4, 1, 1}},
        {"region larger than the image is clipped", {-4, -4, 20, 20}, 1, 0.0f, {2, 1, 5, 4}},
        {"part of the image", {3, 0, 5, 6}, 1, 0.0f, {5, 2, 2, 3}},
        {"transparent part is empty", {0, 3, 4, 3}, 1, 0.0f, {}},
        {"outside the image is empty", {20, 20, 5, 5}, 1, 0.0f, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(img.alpha_bounds(c.region, c.step, c.threshold), c.expected) << c.name;
    }
}

TEST(ImageTest, PixelsReadBackAndOutsideIsTransparent) {
    const Image img = sparse_image();
    const Color p = img.pixel(2, 1);
    EXPECT_NEAR(p.r, 0x10 / 255.0f, 1e-6);
    EXPECT_NEAR(p.g, 0x20 / 255.0f, 1e-6);
    EXPECT_NEAR(p.b, 0x30 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(p.a, 1.0f);
    EXPECT_NEAR(img.alpha(5, 4), 128 / 255.0f, 1e-6);
    // One position just past each edge: left, top, right and bottom.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {8, 0}, {0, 6}}) {
        EXPECT_EQ(img.alpha(x, y), 0.0f);
        EXPECT_EQ(img.pixel(x, y).a, 0.0f);
    }
}

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder, so tests of this fixture do not share files.
        dir_ = std::filesystem::temp_directory_path() /
               ("batu_image_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    SdlSession session_{true};
    std::filesystem::path dir_;
};

TEST_F(ImageFileTest, MissingOrBrokenFilesLoadAsNull) {
    EXPECT_EQ(Image::load((dir_ / "missing.png").string()), nullptr);
    const auto broken = dir_ / "broken.png";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the load reads it.
    std::ofstream(broken) << "not a picture at all";
    EXPECT_EQ(Image::load(broken.string()), nullptr);
}

TEST_F(ImageFileTest, SavedPngLoadsBackTheSamePixels) {
    std::vector<uint32_t> px;
    // Alpha climbs in steps of 17 up to 238, and no colour channel exceeds 168, so nothing carries
    // into its neighbour. The many half-transparent values would expose rounding from multiplying
    // colour by alpha. Pixel 0 is then made opaque black.
    for (uint32_t i = 0; i < 5 * 3; ++i) px.push_back(((i * 17) << 24) | (i * 0x0a0b0c));
    px[0] = 0xff000000;
    const Image original(5, 3, px);
    const auto path = (dir_ / "round.png").string();
    ASSERT_TRUE(original.save_png(path));

    const auto loaded = Image::load(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width(), 5);
    EXPECT_EQ(loaded->height(), 3);
    // Fully transparent pixels may lose their colour; alpha and visible ones must not.
    for (size_t i = 0; i < px.size(); ++i) {
        if (px[i] >> 24) EXPECT_EQ(loaded->pixels()[i], px[i]) << "pixel " << i;
        else EXPECT_EQ(loaded->pixels()[i] >> 24, 0u) << "pixel " << i;
    }
    // Canvases key their textures by id: a new picture must never reuse one.
    EXPECT_NE(loaded->id(), original.id());
}

TEST_F(ImageFileTest, PreloadedPicturesAreTheOnesLaterLoadsGet) {
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        const auto path = (dir_ / ("picture-" + std::to_string(i) + ".png")).string();
        // Each width is different, from 3 to 14, so a picture filed under the wrong path is
        // noticed.
        ASSERT_TRUE(Image(3 + i, 2, std::vector<uint32_t>(size_t(3 + i) * 2, 0xff336699)).save_png(path));
        paths.push_back(path);
    }
    const auto broken = (dir_ / "broken.png").string();
    std::ofstream(broken) << "not a picture at all";
    // The broken file sits among good ones: it must not stop the others from loading, and asking
    // for it later still gives null.
    paths.push_back(broken);
    paths.push_back(paths[0]);  // listed twice, decoded once

    Image::preload_packaged(paths);
    for (int i = 0; i < 12; ++i) {
        const auto first = Image::load_packaged(paths[size_t(i)]);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->width(), 3 + i) << "each path keeps its own picture";
        // Rewriting the file changes nothing: the decoded picture is kept.
        ASSERT_TRUE(Image(1, 1, {0xff000000}).save_png(paths[size_t(i)]));
        // Compares pointers: the very same picture must come back, not an equal one decoded again.
        // The file now holds a 1 x 1 picture, so a fresh read would differ.
        EXPECT_EQ(Image::load_packaged(paths[size_t(i)]), first);
    }
    EXPECT_EQ(Image::load_packaged(broken), nullptr);
}

}  // namespace
}  // namespace batu::platform
