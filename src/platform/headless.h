// A platform with no display and no sound card, for tests and benchmarks:
// a software canvas, the dummy audio driver, a data directory of its own and
// input made as real SDL events run through the same conversion as the window.
// Its HTTP is the real client: tests talk to real peers on this machine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/input_event.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/sdl_session.h"

namespace batu::platform {

class EventConverter;

struct HeadlessOptions {
    std::vector<std::string> arguments;
    Features features;
    ProjectSettings settings;
    std::map<std::string, std::string> query;
    PageAddress page;
    std::string data_dir;  // empty: a new temporary folder, removed at the end
};

class Headless {
public:
    explicit Headless(HeadlessOptions options = {});
    ~Headless();

    Platform platform() { return {*audio_, *files_, *process_, *http_}; }
    Canvas& canvas() { return *canvas_; }
    Audio& audio() { return *audio_; }
    Files& files() { return *files_; }
    Process& process() { return *process_; }
    Http& http() { return *http_; }

    // The window's size in pixels (one point a pixel); the canvas is
    // letterboxed into it as in a real window. 960 x 540 at first.
    void set_output_size(int width, int height);
    // Everything the last frame put on the output, the bars beside the picture too.
    std::shared_ptr<Image> read_output();

    // Each call makes an SDL event and queues it; events() drains the queue
    // through the window's conversion. Positions are canvas coordinates,
    // placed on the output where the window would have them.
    void key(Key key, bool down, bool repeat = false, bool alt = false);
    void mouse_button(Vec2 at, bool down, int button = 1, bool from_touch = false);
    void mouse_move(Vec2 at, bool from_touch = false);
    void touch(Vec2 at, int finger, bool down);
    void touch_move(Vec2 at, int finger);
    void wheel(float notches);
    // Typed text as the keyboard layout delivers it (at most 31 bytes at once).
    void text(const std::string& utf8);
    // What a copy elsewhere put on the clipboard.
    void clipboard(const std::string& utf8);
    // What the game last put on the clipboard (or what a copy elsewhere did).
    std::string clipboard() const;
    void focus_lost();
    void pad_button(int pad, PadButton button, bool down);
    void pad_axis(int pad, PadAxis axis, float value);
    void pad_removed(int pad);
    std::vector<InputEvent> events();

private:
    std::unique_ptr<SdlSession> sdl_;
    std::unique_ptr<EventConverter> converter_;
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Files> files_;
    std::unique_ptr<Process> process_;
    std::unique_ptr<Http> http_;
    std::string temp_dir_;
    Vec2 output_size_{float(CANVAS_WIDTH), float(CANVAS_HEIGHT)};
};

}  // namespace batu::platform
