/*
 * Turns picture sheets into source rectangles and draws figures from them. The image references
 * have to be filled before prepare_forest_bounds runs, because it reads their sizes and alpha;
 * load_forest_art does both in that order. The results are kept in the ForestArt itself, which the
 * hero drawing only reads. A picture that is null leaves its rectangles at their defaults, and
 * both draw functions return early when they have no sheet to draw from.
 */
#include "core/forest_art.h"

#include <algorithm>
#include <cmath>

namespace batu {

namespace {

constexpr float ANY_ALPHA = 0.0f;
// Pixels fainter than this do not count towards a sprite's box, so a soft edge cannot inflate it;
// SPRITE_MARGIN then gives a little of that edge back.
constexpr float SPRITE_ALPHA = 0.45f;
constexpr float VINE_ALPHA = 0.98f;
constexpr int SPRITE_STEP = 2;
constexpr float SPRITE_MARGIN = 3;
constexpr int VINE_STEP = 2;
constexpr float VINE_WIDENING = 2;
constexpr float STORY_TOP_ROW = 0.54f;
constexpr float VICTORY_TOP_ROW = 0.47f;
// The plain wooden board in the shop interior, as fractions of the picture.
constexpr Rect SIGN_BOARD{0.12f, 0.11f, 0.12f, 0.065f};

ImageRef load(const platform::Files& files, const char* name) {
    return platform::Image::load_packaged(files.resource_path(name));
}

Rect whole(const platform::Image& image) { return {0, 0, float(image.width()), float(image.height())}; }

// Rectangles that only touch, or do not meet at all, give a default Rect instead of one with zero
// or negative size.
Rect intersect(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.right(), b.right()), y1 = std::min(a.bottom(), b.bottom());
    return x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

// The used rectangle: every pixel that is not fully transparent.
Rect used(const platform::Image& image, Rect region) { return image.alpha_bounds(region, 1, ANY_ALPHA); }

// Cells are numbered row by row: index 6 is column 6 % 4 = 2, row 6 / 4 = 1. The column count also
// divides the height, so the sheet must have as many rows as columns.
std::array<Rect, SPRITE_CELLS> grid_cells(const platform::Image& image) {
    std::array<Rect, SPRITE_CELLS> cells{};
    const float w = float(image.width()) / SPRITE_COLUMNS;
    const float h = float(image.height()) / SPRITE_COLUMNS;
    for (int i = 0; i < SPRITE_CELLS; ++i)
        cells[size_t(i)] = {float(i % SPRITE_COLUMNS) * w, float(i / SPRITE_COLUMNS) * h, w, h};
    return cells;
}

// The sheet holds two kinds side by side, each measured within its own half. Unlike the other
// sheets' boxes, an empty result is kept here, with no fallback to the half.
void prepare_gold(ForestArt& art) {
    if (!art.gold_loot) return;
    const float half = float(art.gold_loot->width()) / 2;
    for (int kind = 0; kind < 2; ++kind)
        art.gold_bounds[size_t(kind)] = used(*art.gold_loot, {kind * half, 0, half, float(art.gold_loot->height())});
}

void prepare_vine(ForestArt& art) {
    if (!art.vine) return;
    Rect box = art.vine->alpha_bounds(whole(*art.vine), VINE_STEP, VINE_ALPHA);
    if (box.empty()) box = whole(*art.vine);
    // The box grows only to the right and downwards. The intersection below cuts it back to the
    // picture, which also undoes the growth when the whole picture was the fallback.
    box.w += VINE_WIDENING;
    box.h += VINE_WIDENING;
    art.vine_bounds = intersect(box, whole(*art.vine));
}

void prepare_two_row_sheet(const ImageRef& image, float top_fraction, std::array<Rect, 4>& regions,
                           std::array<Rect, 4>& bounds) {
    if (!image) return;
    regions = two_row_cells(*image, top_fraction);
    for (size_t i = 0; i < 4; ++i) {
        bounds[i] = used(*image, regions[i]);
        if (bounds[i].empty()) bounds[i] = regions[i];
    }
}

void prepare_sprites(ForestArt& art) {
    if (art.sprites) {
        art.sprite_regions = grid_cells(*art.sprites);
        for (size_t i = 0; i < SPRITE_CELLS; ++i) {
            const Rect cell = art.sprite_regions[i];
            const Rect box = art.sprites->alpha_bounds(cell, SPRITE_STEP, SPRITE_ALPHA);
            // The margin stays inside the cell, so no neighbour's pixels are ever drawn.
            art.sprite_bounds[i] = box.empty() ? cell : intersect(box.grown(SPRITE_MARGIN), cell);
        }
    }
    // The cloaked cells are cut but not trimmed, since hero poses are drawn from whole cells.
    if (art.cloaked) art.cloaked_regions = grid_cells(*art.cloaked);
}

}  // namespace

std::array<Rect, 4> two_row_cells(const platform::Image& image, float top_fraction) {
    const float w = float(image.width()) / 2;
    // Rounding down puts the row boundary on a whole pixel, and the bottom row takes the rest: a
    // height of 1001 at 0.54 gives rows of 540 and 461.
    const float top = std::floor(float(image.height()) * top_fraction);
    const float bottom = float(image.height()) - top;
    return {{{0, 0, w, top}, {w, 0, w, top}, {0, top, w, bottom}, {w, top, w, bottom}}};
}

// The result is not clipped, so it can reach past the cell's right and bottom edges by up to
// `widening`.
Rect trim_widened(const platform::Image& image, Rect cell, int step, float threshold, float widening) {
    Rect box = image.alpha_bounds(cell, step, threshold);
    if (box.empty()) return cell;
    box.w += widening;
    box.h += widening;
    return box;
}

ForestArt load_forest_art(const platform::Files& files) {
    ForestArt art;
    art.sprites = load(files, "assets/sprites-v2.png");
    art.cloaked = load(files, "assets/sprites-protection-v1.png");
    art.bats = load(files, "assets/bats-v1.png");
    art.gold_loot = load(files, "assets/gold-loot-v1.png");
    art.forest = load(files, "assets/forest-v2.png");
    art.ruins = load(files, "assets/chapter2/ruins-v1.png");
    art.castle_key = load(files, "assets/chapter4/castle-key-realistic-v1.png");
    art.thorns = load(files, "assets/tree-thorns-v1.png");
    art.vine = load(files, "assets/vine-v2.png");
    art.lava = load(files, "assets/lava-v1.png");
    art.water = load(files, "assets/water-v1.png");
    art.chest_empty = load(files, "assets/chest-empty-v1.png");
    art.story = load(files, "assets/story-stork-v1.png");
    art.victory = load(files, "assets/victory-lamps-v1.png");
    art.kismet_interior = load(files, "assets/kismet-interior-v1.png");
    art.logo = load(files, "assets/brand/derevedoru-logo-v1.png");
    prepare_forest_bounds(art);
    return art;
}

void prepare_forest_bounds(ForestArt& art) {
    prepare_gold(art);
    if (art.thorns) art.thorn_bounds = used(*art.thorns, whole(*art.thorns));
    prepare_vine(art);
    prepare_two_row_sheet(art.story, STORY_TOP_ROW, art.story_regions, art.story_bounds);
    prepare_two_row_sheet(art.victory, VICTORY_TOP_ROW, art.victory_regions, art.victory_bounds);
    if (art.kismet_interior) {
        const float w = float(art.kismet_interior->width()), h = float(art.kismet_interior->height());
        art.sign_board = {w * SIGN_BOARD.x, h * SIGN_BOARD.y, w * SIGN_BOARD.w, h * SIGN_BOARD.h};
    }
    if (art.chest_empty) art.chest_empty_bounds = used(*art.chest_empty, whole(*art.chest_empty));
    prepare_sprites(art);
    if (art.bats) {
        const float w = float(art.bats->width()) / 2, h = float(art.bats->height()) / 2;
        for (int f = 0; f < 4; ++f) art.bat_regions[size_t(f)] = {float(f % 2) * w, float(f / 2) * h, w, h};
    }
}

void draw_trimmed(platform::Canvas& canvas, const ImageRef& image, Rect region, Vec2 bottom, float height, bool flip,
                  Color tint) {
    if (!image || region.empty()) return;
    // A 50 x 100 region drawn 60 high becomes 30 wide. Mirrored, the rectangle starts 15 right of
    // the centre with width -30, covering the same ground.
    const float width = height * region.w / region.h;
    const Rect dst = flip ? Rect{bottom.x + width / 2, bottom.y - height, -width, height}
                          : Rect{bottom.x - width / 2, bottom.y - height, width, height};
    canvas.image(*image, region, dst, tint);
}

void draw_hero_pose(platform::Canvas& canvas, const ForestArt& art, int pose, Vec2 feet, bool flip, bool cloaked,
                    Color tint) {
    const ImageRef& sheet = cloaked && art.cloaked ? art.cloaked : art.sprites;
    if (!sheet || pose < 0 || pose >= SPRITE_CELLS) return;
    // The regions follow the sheet really chosen, not the `cloaked` flag: without a cloaked
    // picture the plain sheet is used, and its cells may differ in size.
    Rect src = (sheet == art.cloaked ? art.cloaked_regions : art.sprite_regions)[size_t(pose)];
    Rect dst{feet.x - HERO_DRAWN_SIZE / 2, feet.y - HERO_DRAWN_SIZE, HERO_DRAWN_SIZE, HERO_DRAWN_SIZE};
    if (pose == HERO_CROUCH) {
        // The source loses an eighth of its cell and the target 8 of its 64 pixels, the same
        // share, so the figure is not stretched.
        const float dropped = src.w * CROUCH_DROPPED_FRACTION;
        src.x += dropped;
        src.w -= dropped;
        dst.x += CROUCH_DROPPED_PIXELS;
        dst.w -= CROUCH_DROPPED_PIXELS;
    } else if (pose == HERO_CAST) {
        // Both widths shrink by the same factor, to 41.6 pixels on screen, while the left edge
        // stays 32 left of the feet; the pose is therefore not centred on them.
        src.w *= CAST_KEPT_FRACTION;
        dst.w *= CAST_KEPT_FRACTION;
    }
    // This must follow the pose cuts, so that the shortened rectangle is what gets mirrored. With
    // feet at 100, a crouch covering 76 to 132 becomes x 124 with width -56, covering 68 to 124.
    if (flip) {
        // Mirrored about the feet: what lay left of them now lies right.
        dst = {2 * feet.x - dst.x, dst.y, -dst.w, dst.h};
    }
    canvas.image(*sheet, src, dst, tint);
}

}  // namespace batu
