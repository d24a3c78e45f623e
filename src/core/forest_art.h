// The pictures of chapters one to three and the boxes the game cuts them by.
// Every sheet is split into its cells once, at start-up, and each cell is
// trimmed to the box of its visible pixels; drawing then only reads these.
#pragma once

#include <array>
#include <memory>

#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/image.h"

namespace batu {

// Sprite-sheet cells.
enum SpriteCell : int {
    HERO_STAND = 0,
    HERO_RUN_FIRST = 1,
    HERO_AIR = 4,
    HERO_CAST = 5,
    HERO_CROUCH = 6,
    HERO_CLIMB = 7,
    MUSHROOM_FIRST = 8,
    GUARDIAN_IDLE = 10,
    GUARDIAN_ATTACK = 11,
    CHEST_CLOSED = 12,
    UNUSED_CELL = 13,
    ROCK_STRIP = 14,
    KISMET_SHOP = 15,
};

inline constexpr int SPRITE_COLUMNS = 4;
inline constexpr int SPRITE_CELLS = 16;
inline constexpr float HERO_DRAWN_SIZE = 64;
// What of the casting and crouching cells is drawn.
inline constexpr float CAST_KEPT_FRACTION = 0.65f;
inline constexpr float CROUCH_DROPPED_FRACTION = 1.0f / 8.0f;
inline constexpr float CROUCH_DROPPED_PIXELS = 8;

using ImageRef = std::shared_ptr<const platform::Image>;

struct ForestArt {
    ImageRef sprites;      // 4 x 4 cells
    ImageRef cloaked;      // the hero's cells again, wearing the cloak
    ImageRef bats;         // 2 x 2 flight frames
    ImageRef gold_loot;    // coin, purse
    ImageRef forest;       // chapter-one background
    ImageRef ruins;        // chapter-two background
    ImageRef castle_key;   // the key the Stone Gatekeeper leaves behind
    ImageRef thorns;
    ImageRef vine;
    ImageRef lava;
    ImageRef water;
    ImageRef chest_empty;
    ImageRef story;        // Gülfem, the sorcerer, two stork frames
    ImageRef victory;      // two cheering frames, unlit and lit lamp post
    ImageRef kismet_interior;  // the shop inside; its plain board makes every KISMET sign
    ImageRef logo;             // the studio's emblem on the title screen

    std::array<Rect, SPRITE_CELLS> sprite_regions{};
    std::array<Rect, SPRITE_CELLS> sprite_bounds{};
    std::array<Rect, SPRITE_CELLS> cloaked_regions{};
    std::array<Rect, 4> bat_regions{};
    std::array<Rect, 2> gold_bounds{};
    Rect thorn_bounds;
    Rect vine_bounds;
    Rect chest_empty_bounds;
    std::array<Rect, 4> story_regions{};
    std::array<Rect, 4> story_bounds{};
    std::array<Rect, 4> victory_regions{};
    std::array<Rect, 4> victory_bounds{};
    Rect sign_board;
};

// Loads every picture (a missing one stays empty and is not drawn) and
// prepares all the boxes.
ForestArt load_forest_art(const platform::Files& files);
// The boxes alone, from the pictures already loaded.
void prepare_forest_bounds(ForestArt& art);

// The cells of a sheet of two columns whose top row takes `top_fraction` of the height.
std::array<Rect, 4> two_row_cells(const platform::Image& image, float top_fraction);

// The box of a cell's pixels above `threshold` (every `step`-th pixel), grown
// by `widening` in width and height; the whole cell when it is empty.
Rect trim_widened(const platform::Image& image, Rect cell, int step, float threshold, float widening);

// A trimmed region drawn `height` high with its proportions kept, its bottom
// centre at `bottom`, mirrored when `flip`.
void draw_trimmed(platform::Canvas& canvas, const ImageRef& image, Rect region, Vec2 bottom, float height, bool flip,
                  Color tint = WHITE);

// A hero pose as the game shows it: the whole cell, 64 x 64, its bottom centre
// at the feet; the casting cell keeps its left 65 %, the crouching cell drops
// its left eighth. The cloaked sheet may be drawn at another resolution.
void draw_hero_pose(platform::Canvas& canvas, const ForestArt& art, int pose, Vec2 feet, bool flip, bool cloaked,
                    Color tint = WHITE);

}  // namespace batu
