// The machinery sheet: six trimmed cells that every chapter draws with — the
// hero's bolts are its flame, the mill's machines and the cache's gem too.
#pragma once

#include <array>
#include <memory>

#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/image.h"

namespace batu {

class MillHardware {
public:
    enum Cell { METAL_STAR = 0, SAW_BLADE, LAUNCH_WHEEL, JET_NOZZLE, FLAME, GEM, CELL_COUNT };
    static constexpr const char* IMAGE = "assets/chapter3/hardware-v2.png";

    void initialize(const platform::Files& files);
    // Cell `index` scaled to `height` with its own proportions, centred on
    // `centre` and turned by `angle` radians about it.
    void draw(platform::Canvas& canvas, int index, Vec2 centre, float height, float angle = 0,
              Color tint = WHITE) const;

    Rect bounds(int index) const { return bounds_.at(size_t(index)); }
    bool ready() const { return image_ != nullptr; }

private:
    std::shared_ptr<const platform::Image> image_;
    std::array<Rect, CELL_COUNT> bounds_{};
};

}  // namespace batu
