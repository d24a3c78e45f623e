// Platform-internal: how the window, the headless harness and the platform
// tests make canvases. Names the renderer without including SDL.
#pragma once

#include <memory>
#include <string>

#include "platform/canvas.h"

struct SDL_Renderer;

namespace batu::platform {

// Draws through an accelerated (or any) renderer that the caller owns.
std::unique_ptr<Canvas> make_renderer_canvas(SDL_Renderer* renderer);
// Offscreen canvas: SDL's software renderer drawing into a 960 x 540 surface.
std::unique_ptr<Canvas> make_software_canvas();

// The fonts used by text(); without them text draws nothing and measures 0.
void set_canvas_fonts(Canvas& canvas, const std::string& regular_ttf, const std::string& bold_ttf);
// The output is `pixel_w` x `pixel_h` device pixels: the canvas is scaled to
// fit, centred, with black bars (letterbox). Text is rasterised at the
// device scale so it stays crisp.
void set_canvas_output(Canvas& canvas, int pixel_w, int pixel_h);
// The whole output as drawn, letterbox bars included (after flush).
std::shared_ptr<Image> read_canvas_output(Canvas& canvas);
// Maps a device pixel to canvas coordinates (inverse of the letterbox).
Vec2 device_to_canvas(const Canvas& canvas, Vec2 device_pixel);
// Where a canvas point lands on the output.
Vec2 canvas_to_device(const Canvas& canvas, Vec2 canvas_point);
void present_canvas(Canvas& canvas);

}  // namespace batu::platform
