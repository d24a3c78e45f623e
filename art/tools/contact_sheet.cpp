// Draws every picture of the game at the size the game draws it, on its
// chapter's background, with the box the game trims it to outlined, and
// writes the pages one under the other into one PNG for review.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "castle/castle_detail_art.h"
#include "castle/fantasy_polish.h"
#include "chapters/chapter_three.h"
#include "chapters/chapter_two.h"
#include "chapters/mill_hardware.h"
#include "core/forest_art.h"
#include "platform/headless.h"

namespace {

using namespace batu;
using platform::Canvas;

// The colours mean the same on nearly every page: LABEL is text, TRIM the box a picture is drawn
// into, ANCHOR a point or box the game uses, such as the hero's collision box, and BASELINE the
// floor the feet stand on.
constexpr Color LABEL = Color::hex(0xfff0cc);
constexpr Color TRIM = Color::hex(0xff4fd8, 0.9f);
constexpr Color ANCHOR = Color::hex(0x6ff0ff);
constexpr Color BASELINE = Color::hex(0xffd27c, 0.5f);
// main lays the frames read back from the canvas into a sheet PAGE_W wide and PAGE_H tall per
// page, so these two must equal the headless canvas's size in pixels.
constexpr float PAGE_W = 960;
constexpr float PAGE_H = 540;

void label(Canvas& canvas, Vec2 at, const std::string& text) { canvas.text(at, text, 11, LABEL); }

void outline(Canvas& canvas, Rect r) { canvas.rect_outline(r, 1, TRIM); }

// The arms reach 5 px to either side, so the crossing itself is the exact point.
void cross(Canvas& canvas, Vec2 at) {
    canvas.line({at.x - 5, at.y}, {at.x + 5, at.y}, 1, ANCHOR);
    canvas.line({at.x, at.y - 5}, {at.x, at.y + 5}, 1, ANCHOR);
}

// The chapter background as the game shows it behind the play.
void forest_backdrop(Canvas& canvas, const ForestArt& art) {
    // The flat colour goes down first, so the page has a background even when the forest picture
    // did not load.
    canvas.rect({0, 0, PAGE_W, PAGE_H}, Color::hex(0x1d4a3f));
    if (art.forest) {
        // The picture is scaled to 580 px high with its proportions kept. Placed at y = -30 it
        // runs to 550, so 30 px are cut off above the page and 10 below.
        const float w = 580.0f * float(art.forest->width()) / float(art.forest->height());
        for (int k = 0; k < 2; ++k)
            canvas.image(*art.forest, {0, 0, float(art.forest->width()), float(art.forest->height())},
                         {k * w, -30, w, 580});
    }
    // The 35 % dark veil has to come after the picture and before the sprites, or it would darken
    // the sprites too.
    canvas.rect({0, 0, PAGE_W, PAGE_H}, {0.03f, 0.09f, 0.07f, 0.35f});
}

// A trimmed cell drawn at game height, its drawn box outlined.
void trimmed(Canvas& canvas, const ImageRef& image, Rect region, Vec2 bottom, float height, const std::string& name,
             bool flip = false) {
    // A picture that is missing, or a cell with nothing in it, leaves a gap on the page instead of
    // stopping the tool. The test also keeps the division by region.h below from meeting zero.
    if (!image || region.empty()) return;
    draw_trimmed(canvas, image, region, bottom, height, flip);
    // The width follows from the cell's proportions: a region of 50 x 100 at height 118 is 59
    // wide, and its box starts 29.5 px left of bottom.x. The box is worked out here and not taken
    // from draw_trimmed, so a change to the placement there has to be repeated here.
    const float w = height * region.w / region.h;
    outline(canvas, {bottom.x - w / 2, bottom.y - height, w, height});
    label(canvas, {bottom.x - w / 2, bottom.y - height - 4}, name);
}

// Three rows show the same eight poses: plain, cloaked and mirrored, in the order the heading
// gives them. Below them the run frames are laid over one another, and all poses stand once more
// without boxes.
void page_hero(Canvas& canvas, const ForestArt& art) {
    forest_backdrop(canvas, art);
    label(canvas, {12, 18}, "sprites-v2 cells 0-7 (64 x 64, bottom centre on the feet)  /  cloaked sheet  /  mirrored");
    const char* names[] = {"0 stand", "1 run", "2 run", "3 run", "4 air", "5 cast", "6 crouch", "7 climb"};
    for (int row = 0; row < 3; ++row) {
        // The feet lines fall at y = 120, 240 and 360, far enough apart for the 64 px cells and
        // their names.
        const float feet_y = 120.0f + row * 120.0f;
        canvas.line({10, feet_y}, {950, feet_y}, 1, BASELINE);
        for (int pose = 0; pose < 8; ++pose) {
            const Vec2 feet{60.0f + pose * 115.0f, feet_y};
            const bool cloaked = row == 1;
            const bool flip = row == 2;
            draw_hero_pose(canvas, art, pose, feet, flip, cloaked);
            // This is the whole 64 x 64 cell, not the pixels trimmed out of it: for feet at (60,
            // 120) it runs from (28, 56) to (92, 120). A pose that floats above its cell's lower
            // edge therefore shows as a gap over the baseline.
            outline(canvas, {feet.x - 32, feet.y - 64, 64, 64});
            // The hero's collision box, for scale.
            canvas.rect_outline({feet.x - 14, feet.y - 44, 28, 44}, 1, ANCHOR.with_alpha(0.5f));
            // The columns hold the same poses in all rows, so naming the first row is enough.
            if (row == 0) label(canvas, {feet.x - 30, feet.y - 70}, names[pose]);
        }
    }
    label(canvas, {12, 420}, "the run at 9 frames a second, overlaid:");
    // Poses 1 to 3 share one foot point at 45 % opacity, so a head or body that shifts between the
    // frames shows as a doubled edge.
    for (int pose = 1; pose <= 3; ++pose) draw_hero_pose(canvas, art, pose, {80, 510}, false, false, {1, 1, 1, 0.45f});
    for (int pose = 0; pose < 8; ++pose) draw_hero_pose(canvas, art, pose, {240.0f + pose * 90.0f, 510}, false, false);
}

// Standing creatures go through trimmed, with the bottom centre as their point. Bats and loot hang
// in the air and are placed round an anchor or a centre instead, so their boxes are worked out
// here.
void page_creatures(Canvas& canvas, const ForestArt& art) {
    forest_backdrop(canvas, art);
    label(canvas, {12, 18}, "mushrooms 39 px, guardian 118 px, chest 33 px, shop 173 px (trimmed); bats 88 x 88 with anchors");
    // The index into the bounds is the cell number on the sprite sheet, and the labels repeat it,
    // so a wrong cell can be traced straight to its entry.
    const auto& b = art.sprite_bounds;
    trimmed(canvas, art.sprites, b[8], {60, 200}, 39, "8");
    trimmed(canvas, art.sprites, b[9], {120, 200}, 39, "9");
    trimmed(canvas, art.sprites, b[8], {180, 200}, 39, "8 flip", true);
    trimmed(canvas, art.sprites, b[10], {300, 200}, 118, "10 idle");
    trimmed(canvas, art.sprites, b[11], {440, 200}, 118, "11 attack");
    trimmed(canvas, art.sprites, b[12], {560, 200}, 33, "12 chest");
    if (art.chest_empty)
        trimmed(canvas, art.chest_empty, art.chest_empty_bounds, {620, 200}, 33, "empty chest");
    trimmed(canvas, art.sprites, b[15], {800, 230}, 173, "15 shop (door x = centre + 8)");
    // The door lies 8 px right of the shop's centre, 800 + 8, and the box after it is centred on
    // the same x. That box is 96 x 48 and starts 6 px below the top of the shop's 173 px.
    cross(canvas, {808, 230});
    canvas.rect_outline({808 - 48, 230 - 173 + 6, 96, 48}, 1, ANCHOR.with_alpha(0.6f));

    // Each bat frame has its own anchor, given as a fraction of the drawn 88 px cell, because the
    // body sits at a different height in each frame's cell.
    const Vec2 anchors[4] = {{0.6f, 0.76f}, {0.6f, 0.75f}, {0.6f, 0.36f}, {0.6f, 0.45f}};
    for (int f = 0; f < 4 && art.bats; ++f) {
        const Vec2 centre{90.0f + f * 120.0f, 330};
        const Rect region = art.bat_regions[size_t(f)];
        // The cell is shifted so that its anchor lands on the centre. For frame 0 at (90, 330) the
        // left edge is 90 - 52.8 = 37.2 and the top 330 - 66.88 = 263.12. A cross that misses the
        // bat's body means the fraction is off.
        const Rect dst{centre.x - 88 * anchors[f].x, centre.y - 88 * anchors[f].y, 88, 88};
        canvas.image(*art.bats, region, dst);
        outline(canvas, dst);
        cross(canvas, centre);
        label(canvas, {dst.x, dst.y - 4}, "bat " + std::to_string(f));
    }
    if (art.gold_loot) {
        for (int kind = 0; kind < 2; ++kind) {
            const Rect r = art.gold_bounds[size_t(kind)];
            // The height is fixed by kind and the width follows from the trimmed proportions. Both
            // pictures are centred on c, not stood on a floor.
            const float h = kind == 0 ? 20.0f : 25.0f;
            const float w = h * r.w / r.h;
            const Vec2 c{600.0f + kind * 60.0f, 330};
            canvas.image(*art.gold_loot, r, {c.x - w / 2, c.y - h / 2, w, h});
            outline(canvas, {c.x - w / 2, c.y - h / 2, w, h});
        }
        label(canvas, {585, 300}, "coin 20, purse 25");
    }
    // A ground platform and a ledge cut from the rock strip as the game lays them.
    const Rect r = b[14];
    // An empty strip has no height, and tile_w divides by it.
    if (art.sprites && !r.empty()) {
        // One tile is the whole strip scaled to 35 px high, so the step of both loops below
        // depends on the picture's proportions.
        const float tile_w = 35 * r.w / r.h;
        canvas.rect({0, 470, PAGE_W, 70}, Color::hex(0x34352b));
        for (float x = 0; x < PAGE_W; x += tile_w) {
            // The fill under the surface repeats the lower 60 % of the strip in rows of 27 px from
            // y = 497, so the strip's top edge is not repeated inside the ground.
            for (int row = 1; row <= 3; ++row)
                canvas.image(*art.sprites, {r.x, r.y + r.h * 0.4f, r.w, r.h * 0.6f}, {x, 470.0f + row * 27, tile_w, 27});
            // The surface strip is drawn after the fill. It covers y = 467 to 502 and so hides the
            // upper 5 px of the first fill row, where a seam would show.
            canvas.image(*art.sprites, r, {x, 467, tile_w, 35});
        }
        // The last tile is narrowed to end at x = 900. With tiles 90 px wide they start at 700,
        // 790 and 880, and the third gets 20 px; the whole strip is squeezed into it, not cut.
        for (float x = 700; x < 900; x += tile_w)
            canvas.image(*art.sprites, r, {x, 397, std::min(tile_w, 900 - x), 35});
        outline(canvas, {700, 397, tile_w, 35});
        label(canvas, {700, 392}, "14 rock strip tiles");
    }
}

void page_story(Canvas& canvas, const ForestArt& art) {
    forest_backdrop(canvas, art);
    label(canvas, {12, 18}, "story sheet: Gulfem 104, sorcerer 137, stork at quarter size (anchor on the ring); victory: cheer 72/126, lamps 162");
    canvas.line({10, 250}, {950, 250}, 1, BASELINE);
    if (art.story) {
        trimmed(canvas, art.story, art.story_bounds[0], {80, 250}, 104, "0 Gulfem");
        trimmed(canvas, art.story, art.story_bounds[1], {200, 250}, 137, "1 sorcerer");
        // The ring's place across the cell, as a fraction of the cell's width, one value for each
        // of the two stork frames.
        const float anchor_x[2] = {0.90f, 0.84f};
        for (int f = 0; f < 2; ++f) {
            // The stork frames are cells 2 and 3 of the sheet, after the two standing figures.
            const Rect cell = art.story_regions[size_t(2 + f)];
            const Vec2 ring{360.0f + f * 170.0f, 200};
            // The anchor is in the picture's own pixels, measured from the cell's corner. Its
            // height is given as a fraction of the whole sheet, so cell.y is taken off to bring it
            // into the cell, while its x is already relative to the cell.
            const Vec2 anchor{cell.w * anchor_x[f], 0.877f * float(art.story->height()) - cell.y};
            // Cell and anchor are both divided by 4, which keeps the ring under the cross. In a
            // cell 400 wide the first anchor is at 360, so the left edge lies 90 px left of the
            // ring.
            const Rect dst{ring.x - anchor.x / 4, ring.y - anchor.y / 4, cell.w / 4, cell.h / 4};
            canvas.image(*art.story, cell, dst);
            outline(canvas, dst);
            cross(canvas, ring);
            label(canvas, {dst.x, dst.y - 4}, "stork " + std::to_string(2 + f));
        }
    }
    if (art.victory) {
        trimmed(canvas, art.victory, art.victory_bounds[0], {100, 470}, 72, "cheer 0");
        trimmed(canvas, art.victory, art.victory_bounds[1], {180, 470}, 72, "cheer 1");
        // The same two frames at 1.75 times the size, 126 against 72, on the same floor.
        trimmed(canvas, art.victory, art.victory_bounds[0], {300, 470}, 126, "cheer 0 zoomed");
        trimmed(canvas, art.victory, art.victory_bounds[1], {420, 470}, 126, "cheer 1 zoomed");
        trimmed(canvas, art.victory, art.victory_bounds[2], {600, 470}, 162, "lamp unlit");
        trimmed(canvas, art.victory, art.victory_bounds[3], {720, 470}, 162, "lamp lit");
        // The cross marks a point 120 px above the foot of the lit lamp, whose box reaches from y
        // = 308 to 470.
        cross(canvas, {720, 350});
    }
    canvas.line({10, 470}, {950, 470}, 1, BASELINE);
}

void page_world(Canvas& canvas, const ForestArt& art) {
    canvas.rect({0, 0, PAGE_W, PAGE_H}, Color::hex(0x0f2a27));
    label(canvas, {12, 18}, "forest background: two tiles side by side, 290 px high (seam at the gold mark); hazards and vine as stretched in play");
    if (art.forest) {
        const float h = 290, w = h * float(art.forest->width()) / float(art.forest->height());
        const Rect src{0, 0, float(art.forest->width()), float(art.forest->height())};
        // One copy ends at x = 480 and the other begins there, so the picture's right edge meets
        // its left edge in the middle of the page. What is wider than half a page runs off the
        // sides.
        canvas.image(*art.forest, src, {480 - w, 30, w, h});
        canvas.image(*art.forest, src, {480, 30, w, h});
        // The mark stops where the pictures begin, so it points at the seam without covering it.
        canvas.line({480, 24}, {480, 30}, 2, BASELINE.with_alpha(1));
    }
    if (art.thorns) {
        // The trimmed picture is stretched to the fixed box and its proportions are not kept, so
        // distortion shows here as it does in play.
        canvas.image(*art.thorns, art.thorn_bounds, {30, 372, 95, 38});
        outline(canvas, {30, 372, 95, 38});
        label(canvas, {30, 366}, "thorns 95 x 38");
    }
    if (art.vine) {
        // The sum gives a box from y = 275 to 520, 245 px high; the outline below repeats those
        // results as plain numbers, so change both together.
        canvas.image(*art.vine, art.vine_bounds, {170, 340 - 65, 74, 250 + 65 - 70});
        outline(canvas, {170, 275, 74, 245});
        label(canvas, {170, 270}, "vine");
    }
    if (art.water) {
        canvas.image(*art.water, {0, 0, float(art.water->width()), float(art.water->height())}, {280, 420, 130, 70});
        label(canvas, {280, 414}, "water 130 x 70");
    }
    if (art.lava) {
        canvas.image(*art.lava, {0, 0, float(art.lava->width()), float(art.lava->height())}, {440, 420, 500, 100});
        label(canvas, {440, 414}, "lava (780 x 100 in play, here 500 wide)");
    }
}

// The art every chapter shares: the machinery sheet, the dog and ladders,
// the potions, portal, cape and symbols, the shop inside, the logo and the key.
struct SharedArt {
    // The three load their pictures in their own initialize calls, which main makes before a page
    // is drawn.
    MillHardware hardware;
    CastleDetailArt detail;
    FantasyPolish polish;
};

void page_shared(Canvas& canvas, const ForestArt& art, const SharedArt& shared) {
    canvas.rect({0, 0, PAGE_W, PAGE_H}, Color::hex(0x22233a));
    label(canvas, {12, 18}, "machinery (bolt 30, star 28, machines 60, gem 44), dog 80 (cut along its outline), seals, ladders, cape, portals, symbols, potions 70");
    // Drawn heights by cell number. The loop runs to MillHardware::CELL_COUNT, so a new cell in
    // that sheet needs a height here too.
    const float heights[] = {28, 60, 60, 60, 30, 44};
    for (int i = 0; i < MillHardware::CELL_COUNT; ++i) {
        const Vec2 c{50.0f + i * 80.0f, 80};
        // The drawing is centred on c, and so is the box below, unlike the creatures, which stand
        // on their lower edge.
        shared.hardware.draw(canvas, i, c, heights[i]);
        const Rect b = shared.hardware.bounds(i);
        const float w = heights[i] * b.w / b.h;
        outline(canvas, {c.x - w / 2, c.y - heights[i] / 2, w, heights[i]});
    }
    for (int i = 0; i < 8; ++i)
        shared.polish.potion(canvas, {540.0f + i * 55, 80}, FantasyPolish::POTION_COLORS[size_t(i)]);
    // The bar is the floor for what follows: the dogs stand on its top at y = 300 and the ladders,
    // 140 px from y = 160, end there.
    canvas.rect({0, 300, PAGE_W, 4}, Color::hex(0x3b3f5c));
    for (int pose = 0; pose < 4; ++pose) shared.detail.sprite(canvas, pose, {90.0f + pose * 130, 300}, 80);
    // The cape takes the first dog's foot point and is drawn after the dog, so it lies over its
    // back.
    shared.polish.dog_cape(canvas, {90, 300}, 1, 0.3f);
    shared.detail.ladder(canvas, {620, 160, 36, 140}, false);
    shared.detail.ladder(canvas, {680, 160, 36, 140}, true);
    shared.detail.sprite(canvas, CastleDetailArt::SEAL_1, {780, 260}, 60);
    shared.detail.sprite(canvas, CastleDetailArt::SEAL_2, {860, 260}, 60);
    shared.polish.portal(canvas, {90, 520}, 160, true, 1);
    shared.polish.portal(canvas, {210, 520}, 110, false, 1);
    for (int i = 0; i < 3; ++i) shared.polish.symbol(canvas, i, {300.0f + i * 60, 480}, i == 0);
    if (art.kismet_interior) {
        const Rect thumb{500, 330, 256, 144};
        canvas.image(*art.kismet_interior, {0, 0, float(art.kismet_interior->width()), float(art.kismet_interior->height())},
                     thumb);
        // The sign board is stored in the pixels of the full picture, so it is scaled the same way
        // as the thumbnail, each direction by itself. For a picture 1024 wide sx is 0.25, and a
        // board at x = 400 is outlined at 500 + 100 = 600.
        const float sx = thumb.w / float(art.kismet_interior->width()), sy = thumb.h / float(art.kismet_interior->height());
        const Rect board = art.sign_board;
        outline(canvas, {thumb.x + board.x * sx, thumb.y + board.y * sy, board.w * sx, board.h * sy});
        label(canvas, {thumb.x, thumb.y - 4}, "shop inside (sign board outlined)");
    }
    if (art.logo) canvas.image(*art.logo, {0, 0, float(art.logo->width()), float(art.logo->height())}, {780, 330, 142, 52});
    if (art.castle_key) {
        canvas.image(*art.castle_key, {0, 0, float(art.castle_key->width()), float(art.castle_key->height())},
                     {800, 420, 54, 34});
        label(canvas, {800, 414}, "key 54 x 34");
    }
}

// Chapter two: the ruins as two tiles with the seam marked, the stone strip
// as ground and as ledges, and every creature frame at its drawn height.
void page_pass(Canvas& canvas, const ForestArt& art, const ChapterTwo& pass) {
    canvas.rect({0, 0, PAGE_W, PAGE_H}, Color::hex(0x262a40));
    if (art.ruins) {
        const float w = 580.0f * float(art.ruins->width()) / float(art.ruins->height());
        const float seam = 520;
        // Copy -1 ends exactly at the seam and copy 0 starts there, which puts the picture's right
        // edge against its left.
        for (int k = -1; k <= 0; ++k)
            canvas.image(*art.ruins, {0, 0, float(art.ruins->width()), float(art.ruins->height())},
                         {seam + float(k) * w, -30, w, 580});
        canvas.line({seam, 0}, {seam, 40}, 1, TRIM);
    }
    canvas.rect({0, 0, PAGE_W, PAGE_H}, {0.03f, 0.09f, 0.07f, 0.1f});
    label(canvas, {12, 18}, "ruins (seam at the mark) / ghost 59 / cardon 43 / gatekeeper 133 / stone: ground 95, ledges 38");
    const char* frames[] = {"0", "1", "2 warn", "3 attack"};
    // Draws the frames of one sheet on one floor, the first at x0 and the others a step further
    // right each. The floor line's length and the names above both count on four frames, so they
    // have to change with ChapterTwo::FRAMES.
    const auto row = [&](ChapterTwo::Sheet sheet, float x0, float step, float floor, float height, const char* name) {
        canvas.line({x0 - 40, floor}, {x0 + step * 3 + 60, floor}, 1, BASELINE);
        for (int frame = 0; frame < ChapterTwo::FRAMES; ++frame) {
            const Vec2 bottom{x0 + float(frame) * step, floor};
            pass.sprite(canvas, sheet, frame, bottom, height);
            const Rect b = pass.bounds(sheet, frame);
            // A frame without bounds gets no box or name, and the width below is not divided by a
            // zero height.
            if (b.empty()) continue;
            const float w = height * b.w / b.h;
            outline(canvas, {bottom.x - w / 2, bottom.y - height, w, height});
            label(canvas, {bottom.x - w / 2, bottom.y - height - 4}, std::string(name) + " " + frames[frame]);
        }
    };
    row(ChapterTwo::GHOST, 60, 90, 130, 59, "ghost");
    row(ChapterTwo::CARDON, 440, 90, 130, 43, "cardon");
    row(ChapterTwo::GATEKEEPER, 110, 230, 330, 133, "gatekeeper");
    pass.stone(canvas, {0, 440, PAGE_W, 100}, true);
    pass.stone(canvas, {60, 380, 190, 22}, false);
    pass.stone(canvas, {330, 370, 230, 22}, false);
    pass.stone(canvas, {640, 385, 120, 24}, false);
}

// Chapter three: the mill as two tiles with the seam marked, and each
// creature frame at its drawn height, the skull also with its red alert eyes.
void page_mill(Canvas& canvas, const ChapterThree& mill) {
    canvas.rect({0, 0, PAGE_W, PAGE_H}, Color::hex(0x2a2220));
    // Without the picture the page keeps its flat colour, the veil and the creatures.
    if (const auto& back = mill.background()) {
        const float w = 580.0f * float(back->width()) / float(back->height());
        const float seam = 520;
        for (int k = -1; k <= 0; ++k)
            canvas.image(*back, {0, 0, float(back->width()), float(back->height())}, {seam + float(k) * w, -30, w, 580});
        canvas.line({seam, 0}, {seam, 40}, 1, TRIM);
    }
    canvas.rect({0, 0, PAGE_W, PAGE_H}, {0.03f, 0.09f, 0.07f, 0.1f});
    label(canvas, {12, 18}, "ashen mill (seam at the mark) / skull 51, alert / spider 43 / warden 151, slam pose");
    // Draws one creature cell on a short floor of its own. The alert flag reaches the drawing but
    // not the region, so the skull's two versions get boxes of equal size and differ only in the
    // picture.
    const auto frame = [&](int index, Vec2 bottom, float height, bool alert, const char* name) {
        canvas.line({bottom.x - 60, bottom.y}, {bottom.x + 60, bottom.y}, 1, BASELINE);
        mill.sprite(canvas, index, bottom, height, false, WHITE, alert);
        const Rect b = mill.region(index);
        if (b.empty()) return;
        const float w = height * b.w / b.h;
        outline(canvas, {bottom.x - w / 2, bottom.y - height, w, height});
        label(canvas, {bottom.x - w / 2, bottom.y - height - 4}, name);
    };
    frame(ChapterThree::SKULL, {90, 160}, 51, false, "skull");
    frame(ChapterThree::SKULL, {220, 160}, 51, true, "skull alert");
    frame(ChapterThree::SPIDER, {360, 160}, 43, false, "spider");
    frame(ChapterThree::WARDEN, {560, 400}, 151, false, "warden");
    frame(ChapterThree::WARDEN_SLAM, {780, 400}, 151, false, "warden slam");
}

}  // namespace

// The art is loaded once, then each page is drawn on the same canvas, read back and appended to
// one pixel buffer. The output path is the first argument, or contact-sheet.png in the current
// folder.
int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "contact-sheet.png";
    platform::Headless headless;
    const ForestArt art = load_forest_art(headless.files());
    SharedArt shared;
    shared.hardware.initialize(headless.files());
    shared.detail.initialize(headless.files());
    shared.polish.initialize(headless.files());
    ChapterTwo pass;
    pass.initialize(headless.files());
    ChapterThree mill;
    mill.initialize(headless.files());
    Canvas& canvas = headless.canvas();
    // The order here is the order down the sheet. The functions hold the art by reference, so the
    // objects above must live until the loop is done.
    const std::vector<std::function<void(Canvas&)>> pages = {
        [&](Canvas& c) { page_hero(c, art); },
        [&](Canvas& c) { page_creatures(c, art); },
        [&](Canvas& c) { page_story(c, art); },
        [&](Canvas& c) { page_world(c, art); },
        [&](Canvas& c) { page_shared(c, art, shared); },
        [&](Canvas& c) { page_pass(c, art, pass); },
        [&](Canvas& c) { page_mill(c, mill); },
    };
    std::vector<uint32_t> pixels;
    for (const auto& page : pages) {
        canvas.begin_frame();
        page(canvas);
        // The drawing has to be flushed before the frame is read back, so that the image holds the
        // complete page.
        canvas.flush();
        auto image = canvas.read_image();
        // Pixels lie row after row and all pages have the same width, so appending one page to
        // another places it underneath without moving anything.
        pixels.insert(pixels.end(), image->pixels().begin(), image->pixels().end());
    }
    // Seven pages of 960 x 540 make a sheet of 960 x 3780. The buffer is handed over and not
    // copied, so pixels must not be used after this.
    platform::Image sheet(int(PAGE_W), int(PAGE_H) * int(pages.size()), std::move(pixels));
    if (!sheet.save_png(out)) {
        std::fprintf(stderr, "could not write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
