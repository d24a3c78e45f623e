/*
 * Decodes picture files through SDL_image into one packed 32-bit layout and answers pixel and
 * alpha questions from that memory. Packaged pictures are shared through a process-wide map;
 * preloading decodes on several threads but reads and fills the map only on the calling thread.
 * The pixel buffer holds exactly width times height entries from construction on, and the pixel
 * readers and the PNG writer rely on that.
 */
#include "platform/image.h"

#include <map>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>

namespace batu::platform {

namespace {

// Canvases cache textures by this id, so it must never repeat in a process.
std::atomic<uint64_t> next_image_id{1};

// Alpha is the top byte: 0x80FF0000 gives red 1, green and blue 0, and alpha 128/255, about 0.5.
Color unpack(uint32_t argb) {
    return {float((argb >> 16) & 0xff) / 255.0f, float((argb >> 8) & 0xff) / 255.0f, float(argb & 0xff) / 255.0f,
            float(argb >> 24) / 255.0f};
}

// Packaged pictures by path, decoded once per process; only the main thread touches it.
std::map<std::string, std::shared_ptr<const Image>>& packaged() {
    static std::map<std::string, std::shared_ptr<const Image>> decoded;
    return decoded;
}

constexpr unsigned MAX_DECODERS = 8;

}  // namespace

// Negative sizes become zero, and a buffer that is too long is cut. The id counter is atomic
// because preload_packaged() builds images on several threads at once.
Image::Image(int width, int height, std::vector<uint32_t> pixels)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(std::move(pixels)), id_(next_image_id++) {
    // A short buffer would make every read below unsafe; pad it as transparent.
    pixels_.resize(size_t(width_) * size_t(height_), 0);
}

std::shared_ptr<const Image> Image::load_packaged(const std::string& path) {
    auto& decoded = packaged();
    auto it = decoded.find(path);
    if (it != decoded.end()) return it->second;
    std::shared_ptr<const Image> image = load(path);
    // A failed load is not remembered, so the next call tries the file again.
    if (image) decoded.emplace(path, image);
    return image;
}

void Image::preload_packaged(const std::vector<std::string>& paths) {
    auto& decoded = packaged();
    std::vector<std::string> missing;
    for (const std::string& path : paths)
        if (!decoded.count(path) && std::find(missing.begin(), missing.end(), path) == missing.end()) missing.push_back(path);
    if (missing.empty()) return;
    std::vector<std::shared_ptr<Image>> results(missing.size());
    std::atomic<size_t> next{0};
    const auto decode = [&] {
        // Each index is handed out once, so no two threads write the same slot of results and no
        // lock is needed.
        for (size_t i = next++; i < missing.size(); i = next++) results[i] = load(missing[i]);
    };
    // hardware_concurrency() may return 0, which the clamp turns into 1. The calling thread is one
    // of the workers, so three pictures on eight cores start two threads.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, MAX_DECODERS);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < workers && i < missing.size(); ++i) {
        try {
            threads.emplace_back(decode);
        } catch (const std::system_error&) {
            break;  // no threads here (the web build): this thread decodes the rest
        }
    }
    decode();
    // The slots may be read only after the threads that fill them have ended.
    for (std::thread& thread : threads) thread.join();
    for (size_t i = 0; i < missing.size(); ++i)
        if (results[i]) decoded.emplace(missing[i], std::move(results[i]));
}

std::shared_ptr<Image> Image::load(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return nullptr;

    std::vector<uint32_t> pixels(size_t(argb->w) * size_t(argb->h));
    SDL_LockSurface(argb);
    // Copied row by row because the surface's pitch may be wider than w * 4 bytes.
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(argb->pixels) + size_t(y) * size_t(argb->pitch);
        std::memcpy(pixels.data() + size_t(y) * size_t(argb->w), row, size_t(argb->w) * 4);
    }
    SDL_UnlockSurface(argb);
    auto image = std::make_shared<Image>(argb->w, argb->h, std::move(pixels));
    SDL_FreeSurface(argb);
    return image;
}

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    return unpack(pixels_[size_t(y) * size_t(width_) + size_t(x)]);
}

float Image::alpha(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return float(pixels_[size_t(y) * size_t(width_) + size_t(x)] >> 24) / 255.0f;
}

// The region is widened to whole pixels and clipped to the image: x 2.5 with w 3 covers columns 2
// to 5. With a step above 1 the box fits only the samples: opaque columns 3 to 9, sampled every 4
// from 0, are seen at 4 and 8, giving x 4 and width 5.
Rect Image::alpha_bounds(Rect region, int step, float threshold) const {
    // A step of 0 would keep the loops below from advancing.
    step = std::max(step, 1);
    const int x_begin = std::max(0, int(std::floor(region.x)));
    const int y_begin = std::max(0, int(std::floor(region.y)));
    const int x_end = std::min(width_, int(std::ceil(region.x + region.w)));
    const int y_end = std::min(height_, int(std::ceil(region.y + region.h)));

    int x0 = x_end, y0 = y_end, x1 = -1, y1 = -1;
    for (int y = y_begin; y < y_end; y += step) {
        const uint32_t* row = pixels_.data() + size_t(y) * size_t(width_);
        for (int x = x_begin; x < x_end; x += step) {
            if (float(row[x] >> 24) / 255.0f <= threshold) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {};
    return {float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

bool Image::save_png(const std::string& path) const {
    if (width_ == 0 || height_ == 0) return false;
    // SDL only reads the pixels here; the surface just borrows them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels_.data()), width_, height_,
                                                              32, width_ * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    // This frees only the surface; the borrowed pixels stay with the Image.
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace batu::platform
