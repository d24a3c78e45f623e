// The KISMET potions, the portal, the dog's cape and the three folk symbols:
// chapter four's finishing art, used by the shop and by chapters three to five.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/image.h"

namespace batu {

struct CapeMesh {
    static constexpr int COLUMNS = 7;
    static constexpr int ROWS = 5;
    std::array<Vec2, COLUMNS * ROWS> points{};  // relative to the dog's feet
    std::array<Vec2, COLUMNS * ROWS> uvs{};     // image pixels of the cape cloth
};

class FantasyPolish {
public:
    static constexpr const char* IMAGE = "assets/chapter4/portal-cloak-symbols-v1.png";
    static constexpr const char* POTIONS = "assets/chapter4/potions-eight-v2.png";
    static constexpr std::array<Rect, 5> REGIONS = {{
        {16, 182, 401, 383},    // cape cloth
        {436, 111, 424, 488},   // portal
        {886, 169, 394, 392},   // eight-pointed star
        {1316, 164, 400, 399},  // tulip
        {1750, 164, 402, 400},  // evil-eye bead
    }};
    static constexpr std::array<Rect, 8> POTION_REGIONS = {{
        {7, 124, 264, 514},
        {271, 121, 272, 519},
        {543, 108, 271, 536},
        {824, 111, 259, 534},
        {1089, 116, 268, 525},
        {1357, 122, 264, 522},
        {1631, 97, 267, 549},
        {1907, 121, 260, 520},
    }};
    // One liquid colour per bottle, in the order of the shop's powers.
    static constexpr std::array<Color, 8> POTION_COLORS = {
        Color::hex(0xef7048), Color::hex(0x54aee9), Color::hex(0x74c889), Color::hex(0xb07ee1),
        Color::hex(0xffd27c), Color::hex(0xff98c6), Color::hex(0x9855ff), Color::hex(0xa7e7ff),
    };

    void initialize(const platform::Files& files);

    // The bottle whose liquid is nearest `liquid`, 70 high, centred on `center`.
    void potion(platform::Canvas& canvas, Vec2 center, Color liquid) const;
    static int potion_for(Color liquid);
    void portal(platform::Canvas& canvas, Vec2 bottom, float height, bool active, float tick) const;
    CapeMesh dog_cape_mesh(float time) const;
    void dog_cape(platform::Canvas& canvas, Vec2 bottom, int facing, float time) const;
    void symbol(platform::Canvas& canvas, int index, Vec2 center, bool selected) const;

private:
    std::shared_ptr<const platform::Image> image_;
    std::shared_ptr<const platform::Image> potions_;
    mutable std::vector<Vec2> points_;
};

}  // namespace batu
