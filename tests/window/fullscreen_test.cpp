// The game in a real window on an X display (tests/window/on-virtual-display
// gives it a virtual one of 1280 x 1024): F11 and Alt+Enter switch to
// fullscreen and back, and each time the whole 960 x 540 picture is on the
// screen, letterboxed between black bars in fullscreen. The screen is read
// back from the X server, as a player would see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "core/forest.h"
#include "platform/event_queue.h"
#include "platform/fonts.h"
#include "platform/http.h"
#include "platform/sdl_session.h"
#include "platform/window.h"

namespace batu {
namespace {

namespace fs = std::filesystem;
using platform::CANVAS_HEIGHT;
using platform::CANVAS_WIDTH;
using platform::Image;
using platform::Key;

// A switch may take a few frames to reach the screen; past this it failed.
constexpr auto LONGEST_SWITCH = std::chrono::seconds(3);
// The picture is compared in squares this big (canvas pixels), which
// evens out the renderers' own filtering of edges and text.
constexpr int BLOCK = 24;
constexpr float MEAN_BLOCK_DIFFERENCE = 0.03f;
constexpr float WORST_BLOCK_DIFFERENCE = 0.25f;
// Above this (sum of channels) a pixel is not black.
constexpr float LIT = 0.02f;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

std::string describe(const Box& b) {
    std::ostringstream out;
    out << b.w << "x" << b.h << " at (" << b.x << ", " << b.y << ")";
    return out.str();
}

float light(Color c) { return c.r + c.g + c.b; }

// The box of every pixel that is not black.
Box lit_box(const Image& shot) {
    int x0 = shot.width(), y0 = shot.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (light(shot.pixel(x, y)) <= LIT) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Where the picture belongs on a fullscreen window of this screen.
Box letterbox(int screen_w, int screen_h) {
    const float scale = std::min(float(screen_w) / CANVAS_WIDTH, float(screen_h) / CANVAS_HEIGHT);
    const int w = int(std::lround(CANVAS_WIDTH * scale)), h = int(std::lround(CANVAS_HEIGHT * scale));
    return {(screen_w - w) / 2, (screen_h - h) / 2, w, h};
}

bool near_box(const Box& a, const Box& b) {
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && std::abs(a.w - b.w) <= 2 &&
           std::abs(a.h - b.h) <= 2;
}

// Mean colour of a canvas square as `shot` shows it when the picture fills `at`.
Color block_mean(const Image& shot, const Box& at, int bx, int by) {
    const float sx = float(at.w) / CANVAS_WIDTH, sy = float(at.h) / CANVAS_HEIGHT;
    auto edge = [](int start, int block, float scale) {
        return start + int(std::lround(float(block * BLOCK) * scale));
    };
    const int x0 = edge(at.x, bx, sx), x1 = edge(at.x, bx + 1, sx);
    const int y0 = edge(at.y, by, sy), y1 = edge(at.y, by + 1, sy);
    Color sum{0, 0, 0, 0};
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Color p = shot.pixel(x, y);
            sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b, 0};
            ++n;
        }
    }
    return n ? Color{sum.r / float(n), sum.g / float(n), sum.b / float(n), 1} : Color{0, 0, 0, 1};
}

// "" when the picture in `at` of `shot` is the reference picture at any scale.
std::string compare_picture(const Image& reference, const Box& reference_at, const Image& shot, const Box& at) {
    float total = 0, worst = 0;
    int blocks = 0, worst_x = 0, worst_y = 0;
    for (int by = 0; by < CANVAS_HEIGHT / BLOCK; ++by) {
        for (int bx = 0; bx < CANVAS_WIDTH / BLOCK; ++bx) {
            const Color a = block_mean(reference, reference_at, bx, by), b = block_mean(shot, at, bx, by);
            const float d = (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b)) / 3;
            total += d;
            ++blocks;
            if (d > worst) {
                worst = d;
                worst_x = bx * BLOCK;
                worst_y = by * BLOCK;
            }
        }
    }
    const float mean = total / float(blocks);
    if (mean <= MEAN_BLOCK_DIFFERENCE && worst <= WORST_BLOCK_DIFFERENCE) return "";
    std::ostringstream out;
    out << "the picture differs from the game's: mean difference " << mean << ", worst " << worst
        << " at canvas (" << worst_x << ", " << worst_y << ")";
    return out.str();
}

// Lit pixels outside the picture's place (a pixel's width off its edge).
int lit_outside(const Image& shot, const Box& picture) {
    int lit = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const bool beside = x < picture.x - 1 || x > picture.x + picture.w || y < picture.y - 1 ||
                                y > picture.y + picture.h;
            if (beside && light(shot.pixel(x, y)) > LIT) ++lit;
        }
    }
    return lit;
}

class FullscreenWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no X display: run through tests/window/on-virtual-display (./dev test does)";
        ASSERT_EQ(std::system("command -v import >/dev/null 2>&1"), 0)
            << "ImageMagick's import reads the screen back (./dev test installs it)";
        data_dir_ = fs::temp_directory_path() /
                    ("batu-window-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(data_dir_);
        shot_path_ = (data_dir_ / "screen.bmp").string();

        session_ = std::make_unique<platform::SdlSession>(false);
        window_ = std::make_unique<platform::Window>("Batu");
        ASSERT_TRUE(window_->ok()) << "the window did not open on " << display;
        audio_ = std::make_unique<platform::Audio>();
        files_ = std::make_unique<platform::Files>(data_dir_.string() + "/",
                                                   platform::Files::default_resource_dir());
        platform::use_default_fonts(window_->canvas(), *files_);
        process_ = std::make_unique<platform::Process>(std::vector<std::string>{}, platform::Features{},
                                                       platform::Process::build_settings());
        http_ = std::make_unique<platform::Http>(*files_);
        game_ = Forest::create({*audio_, *files_, *process_, *http_});
        // Mid-run with the HUD up, drawn the same every frame: nothing steps.
        game_->seed_random(3);
        game_->_start(false);
        game_->message_timer = 0;
        game_->tick = 2.5f;
        game_->p = {3000, 426};
        game_->camera_x = 3000 - 330;

        // The window as it opens, 960 x 540 at one pixel a canvas pixel: the
        // picture every later one is compared with.
        const std::string failure = settle([&](const Image& shot) -> std::string {
            const Box box = lit_box(shot);
            if (box.w != CANVAS_WIDTH || box.h != CANVAS_HEIGHT) return "the window shows " + describe(box);
            reference_box_ = box;
            return "";
        });
        ASSERT_EQ(failure, "") << "as the window opens";
        reference_ = shot_;
    }

    void TearDown() override {
        game_.reset();
        process_.reset();
        files_.reset();
        audio_.reset();
        window_.reset();
        session_.reset();
        std::error_code ec;
        if (!data_dir_.empty()) fs::remove_all(data_dir_, ec);
    }

    // One frame as the app makes it: the window's events, then the picture.
    void frame() {
        for (const platform::InputEvent& event : window_->poll_events()) game_->handle(event);
        window_->canvas().begin_frame();
        game_->draw(window_->canvas());
        window_->present();
    }

    void press(Key key, bool alt = false) {
        platform::queue_key(key, true, false, alt);
        platform::queue_key(key, false, false, alt);
    }

    bool take_screenshot() {
        const std::string command = "import -window root BMP3:'" + shot_path_ + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) return false;
        shot_ = Image::load(shot_path_);
        return shot_ != nullptr;
    }

    // Shows frames and reads the screen until `check` finds nothing wrong
    // with it; its last complaint otherwise.
    std::string settle(const std::function<std::string(const Image&)>& check) {
        std::string failure = "the screen could not be read back";
        const auto give_up = std::chrono::steady_clock::now() + LONGEST_SWITCH;
        do {
            frame();
            frame();
            if (take_screenshot()) failure = check(*shot_);
        } while (!failure.empty() && std::chrono::steady_clock::now() < give_up);
        return failure;
    }

    // Fullscreen: the whole picture fills the screen's width or height, the bars black.
    std::string check_fullscreen(const Image& shot, bool compare = true) {
        const Box expected = letterbox(shot.width(), shot.height());
        const Box seen = lit_box(shot);
        if (!near_box(seen, expected))
            return "the picture is " + describe(seen) + " where it belongs " + describe(expected);
        if (const int lit = lit_outside(shot, expected); lit > 0)
            return std::to_string(lit) + " pixels of the bars are not black";
        return compare ? compare_picture(*reference_, reference_box_, shot, expected) : "";
    }

    // Back in the window: the picture at one pixel a canvas pixel, as it opened.
    std::string check_windowed(const Image& shot) {
        const Box seen = lit_box(shot);
        if (seen.w != CANVAS_WIDTH || seen.h != CANVAS_HEIGHT) return "the window shows " + describe(seen);
        return compare_picture(*reference_, reference_box_, shot, seen);
    }

    void switch_there_and_back(Key key, bool alt) {
        press(key, alt);
        EXPECT_EQ(settle([&](const Image& shot) { return check_fullscreen(shot); }), "") << "in fullscreen";
        press(key, alt);
        EXPECT_EQ(settle([&](const Image& shot) { return check_windowed(shot); }), "") << "back in the window";
    }

    std::unique_ptr<platform::SdlSession> session_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<platform::Audio> audio_;
    std::unique_ptr<platform::Files> files_;
    std::unique_ptr<platform::Process> process_;
    std::unique_ptr<platform::Http> http_;
    std::unique_ptr<Forest> game_;
    fs::path data_dir_;
    std::string shot_path_;
    std::shared_ptr<Image> shot_;
    std::shared_ptr<Image> reference_;
    Box reference_box_;
};

TEST_F(FullscreenWindow, F11ShowsTheWholePictureInFullscreenAndBackInTheWindow) {
    switch_there_and_back(Key::f11, false);
    // A second round trip finds the window where the first left it.
    switch_there_and_back(Key::f11, false);
}

TEST_F(FullscreenWindow, AltEnterShowsTheWholePictureInFullscreenAndBackInTheWindow) {
    switch_there_and_back(Key::enter, true);
}

TEST_F(FullscreenWindow, BarsStayBlackUnderThePauseShade) {
    press(Key::f11);
    ASSERT_EQ(settle([&](const Image& shot) { return check_fullscreen(shot); }), "");
    press(Key::escape);
    EXPECT_EQ(settle([&](const Image& shot) {
                  if (game_->mode != Mode::paused) return std::string("the game is not paused");
                  return check_fullscreen(shot, false);
              }),
              "");
}

}  // namespace
}  // namespace batu
