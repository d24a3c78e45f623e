// The picture in a window of any shape: letterboxed, with nothing of the game
// in the bars beside it, while playing and while the pause shade dims it; and
// the mouse still lands where the player points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/headless_game.h"

namespace batu {
namespace {

using platform::CANVAS_HEIGHT;
using platform::CANVAS_WIDTH;
using platform::Key;
using testing::HeadlessGame;

struct WindowShape {
    const char* name;
    int width, height;
};

const WindowShape SHAPES[] = {
    {"4:3", 1024, 768},
    {"tall", 540, 960},
    {"wide", 1600, 540},
    {"16:10, scaled down", 640, 400},
};

// Where the 960 x 540 picture sits in a window of this size.
struct Picture {
    float x, y, w, h;
};

Picture picture_in(const WindowShape& shape) {
    const float scale = std::min(float(shape.width) / CANVAS_WIDTH, float(shape.height) / CANVAS_HEIGHT);
    const float w = CANVAS_WIDTH * scale, h = CANVAS_HEIGHT * scale;
    return {(float(shape.width) - w) / 2, (float(shape.height) - h) / 2, w, h};
}

// Pixels of the bars (a pixel's width off the picture's edge, for rounding)
// that are not black, and of the picture that are.
struct OutputCount {
    int lit_in_bars = 0;
    int bar_pixels = 0;
    int dark_in_picture = 0;
    int picture_pixels = 0;
};

OutputCount count_output(const platform::Image& shot, const Picture& picture) {
    OutputCount count;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
            const Color p = shot.pixel(x, y);
            const float light = p.r + p.g + p.b;
            const bool in_bar = cx < picture.x - 1 || cx > picture.x + picture.w + 1 || cy < picture.y - 1 ||
                                cy > picture.y + picture.h + 1;
            const bool in_picture = cx > picture.x + 1 && cx < picture.x + picture.w - 1 && cy > picture.y + 1 &&
                                    cy < picture.y + picture.h - 1;
            if (in_bar) {
                ++count.bar_pixels;
                if (light > 0) ++count.lit_in_bars;
            } else if (in_picture) {
                ++count.picture_pixels;
                if (light < 0.02f) ++count.dark_in_picture;
            }
        }
    }
    return count;
}

struct Letterbox : HeadlessGame {
    Letterbox() {
        game().seed_random(3);
        game()._start(false);
        game().message_timer = 0;
        game().tick = 2.5f;
        // Mid-chapter, so scenery lies on both sides of the picture.
        game().p = {3000, 426};
        game().camera_x = 3000 - 330;
    }

    void expect_black_bars(const WindowShape& shape, const char* what) {
        platform().set_output_size(shape.width, shape.height);
        draw();
        const auto shot = platform().read_output();
        ASSERT_NE(shot, nullptr);
        ASSERT_EQ(shot->width(), shape.width);
        ASSERT_EQ(shot->height(), shape.height);
        const OutputCount count = count_output(*shot, picture_in(shape));
        EXPECT_GT(count.bar_pixels, 0) << shape.name;
        EXPECT_EQ(count.lit_in_bars, 0) << shape.name << ", " << what << ": of " << count.bar_pixels
                                        << " bar pixels, these are not black";
        // The whole picture is there, not a black window with a corner of it.
        EXPECT_LT(count.dark_in_picture, count.picture_pixels / 20) << shape.name << ", " << what;
    }
};

TEST(LetterboxBars, StayBlackInEveryWindowShapeWhilePlayingAndPaused) {
    for (const WindowShape& shape : SHAPES) {
        Letterbox window;
        window.expect_black_bars(shape, "playing");
        window.tap_key(Key::escape);
        ASSERT_EQ(window->mode, Mode::paused) << shape.name;
        window.expect_black_bars(shape, "paused");
    }
}

TEST(LetterboxBars, PointerLandsOnTheButtonUnderIt) {
    for (const WindowShape& shape : SHAPES) {
        Letterbox window;
        window.platform().set_output_size(shape.width, shape.height);
        window.tap_key(Key::escape);
        window.draw();
        ASSERT_EQ(window->mode, Mode::paused) << shape.name;
        ASSERT_TRUE(window.tap_button("continue")) << shape.name;
        EXPECT_EQ(window->mode, Mode::playing) << shape.name;
    }
}

}  // namespace
}  // namespace batu
