// Chapter two, the Misty Stone Pass: its world, the stone platform that
// ferries the hero over the chasm, the charging cardons and floating ghosts,
// and the drawing of those, the stone, the mist and the passage gate. The
// stone strip and the creature frames are drawn by the later chapters too.
#pragma once

#include <array>
#include <memory>

#include "core/records.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/image.h"

namespace batu {

class Forest;

class ChapterTwo {
public:
    enum Sheet { GHOST = 0, CARDON, GATEKEEPER, STONE, SHEET_COUNT };
    static constexpr int FRAMES = 4;

    // Loads the four sheets and trims them; once, before any chapter is built.
    void initialize(const platform::Files& files);
    void build(Forest& g);
    void update_platform(Forest& g, float dt);
    // A cardon (or any walker that charges like one) or a ghost.
    void update_enemy(Forest& g, Enemy& enemy, float dt) const;

    // A creature frame `height` high with its proportions kept, its bottom
    // centre at `bottom`.
    void sprite(platform::Canvas& canvas, Sheet sheet, int frame, Vec2 bottom, float height, bool flip = false,
                Color tint = WHITE) const;
    // One platform's stone: tiles from its left edge, the last one cropped.
    void stone(platform::Canvas& canvas, Rect rect, bool ground) const;
    void draw_enemy(const Forest& g, platform::Canvas& canvas, const Enemy& enemy) const;
    void draw_boss(const Forest& g, platform::Canvas& canvas) const;
    void atmosphere(const Forest& g, platform::Canvas& canvas) const;
    void draw_gate(const Forest& g, platform::Canvas& canvas) const;

    Rect bounds(Sheet sheet, int frame = 0) const { return bounds_[size_t(sheet)][size_t(frame)]; }
    bool ready(Sheet sheet) const { return textures_[size_t(sheet)] != nullptr; }

    int moving_index = -1;
    float travel_time = 0;

private:
    void update_cardon(Forest& g, Enemy& cardon, float dt) const;
    void update_ghost(Forest& g, Enemy& ghost, float dt) const;
    void lay_out_enemies(Forest& g) const;

    std::array<std::shared_ptr<const platform::Image>, SHEET_COUNT> textures_{};
    std::array<std::array<Rect, FRAMES>, SHEET_COUNT> bounds_{};
};

}  // namespace batu
