// A packaged picture kept in memory as RGBA pixels. The game reads its size,
// its pixels and the boxes of its opaque parts at start-up; the canvas turns
// it into a texture the first time it is drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace batu::platform {

class Image {
public:
    // Pixels are packed 0xAARRGGBB, row by row from the top.
    Image(int width, int height, std::vector<uint32_t> pixels);

    // Loads a PNG (or any format the image library reads) from a file path.
    // A missing or broken file gives nullptr.
    static std::shared_ptr<Image> load(const std::string& path);
    // A packaged picture, decoded once per process and shared by every scene
    // that draws it (they never change it).
    static std::shared_ptr<const Image> load_packaged(const std::string& path);
    // Decodes the packaged pictures not decoded yet, several at once, so the
    // first start-up waits for the slowest picture rather than for all in turn.
    static void preload_packaged(const std::vector<std::string>& paths);

    int width() const { return width_; }
    int height() const { return height_; }
    uint64_t id() const { return id_; }
    const std::vector<uint32_t>& pixels() const { return pixels_; }
    Color pixel(int x, int y) const;
    float alpha(int x, int y) const;

    // Smallest box, in image pixels, holding every sampled pixel of the region
    // whose alpha is above the threshold (0..1). Sampling visits every
    // step-th column and row of the region. No such pixel gives an empty Rect.
    Rect alpha_bounds(Rect region, int step, float threshold) const;

    bool save_png(const std::string& path) const;

private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
    uint64_t id_;
};

}  // namespace batu::platform
