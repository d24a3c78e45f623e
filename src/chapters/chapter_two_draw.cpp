// How the Misty Stone Pass looks: creature frames, stone strips, the cardons
// and ghosts, the Stone Gatekeeper, the mist over the chasms and the passage
// gate. Everything is drawn in world coordinates inside the camera's layer.
#include <array>
#include <cmath>
#include <numbers>

#include "chapters/chapter_two.h"
#include "chapters/misty_stone_pass.h"
#include "core/forest.h"

namespace batu {

namespace msp = misty_stone_pass;

namespace {
constexpr float PI = std::numbers::pi_v<float>;

constexpr float GROUND_TILE_HEIGHT = 95;
constexpr float LEDGE_TILE_HEIGHT = 38;
constexpr float TILE_RISE = 3;
constexpr Color GROUND_FILL = Color::hex(0x232633);

constexpr float GHOST_HEIGHT = 59;
constexpr Vec2 GHOST_BOTTOM{19, 43};
constexpr float CARDON_HEIGHT = 43;
constexpr Vec2 CARDON_BOTTOM{26, 28};
constexpr float WARNING_RADIUS = 32;
constexpr float WARNING_RISE = 18;
constexpr Color GHOST_WARNING{0.8f, 0.25f, 0.8f, 0.12f};
constexpr Color CARDON_WARNING{1, 0.1f, 0.1f, 0.12f};
constexpr Color HIT_TINT = Color::hex(0xffc5cb);
constexpr int WARNING_FRAME = 2;
constexpr int ATTACK_FRAME = 3;

constexpr float GATEKEEPER_HEIGHT = 133;
constexpr float GATEKEEPER_WINDUP = 0.6f;

constexpr float MIST_REACH = 700;
constexpr float MIST_RADIUS = 55;
constexpr Color MIST{0.55f, 0.52f, 0.75f, 0.09f};

// The passage gate, measured from EXIT_GATE_X, and drawn only near the screen.
constexpr float GATE_REACH = 600;
constexpr Color OPENING{0.05f, 0.04f, 0.12f, 0.64f};
constexpr float POST_WIDTH = 22;
constexpr float POST_HEIGHT = 134;
constexpr float POST_TOP = 336;
constexpr float POST_SOURCE_WIDTH = 100;
constexpr Vec2 ARCH_CENTRE{44, 339};
constexpr Color ARCH_STONE = Color::hex(0x33364c);
constexpr Color ARCH_LINE = Color::hex(0x9690aa);
constexpr Color ARCH_JOINT = Color::hex(0x222136);
constexpr float OPENING_TOP = 333;
constexpr float GATE_RISE = 140;
constexpr Color BAR = Color::hex(0x3d2930);
constexpr Color BAR_LIGHT = Color::hex(0xb49a66);
constexpr Color CROSSBAR = Color::hex(0x7e6850);
constexpr Color LOCK = Color::hex(0xdfb75b);
constexpr Color KEYHOLE = Color::hex(0x342238);
constexpr float LOCK_SHOWN_BELOW = 410;
constexpr Rect PLAQUE{-18, 267, 124, 29};
constexpr float PLAQUE_SOURCE_WIDTH = 620;
constexpr float PLAQUE_SOURCE_SHARE = 0.36f;
constexpr Color PLAQUE_TOP = Color::hex(0xada4ad);
constexpr Color PLAQUE_BOTTOM = Color::hex(0x292337);
constexpr Color PLAQUE_SHADOW = Color::hex(0xc2b7b4);
constexpr Color PLAQUE_TEXT = Color::hex(0x302735);
}  // namespace

// The frame is checked because it indexes the bounds array; an out-of-range one draws nothing. The
// sheet is not checked, so callers must pass a real one and not SHEET_COUNT.
void ChapterTwo::sprite(platform::Canvas& canvas, Sheet sheet, int frame, Vec2 bottom, float height, bool flip,
                        Color tint) const {
    if (frame < 0 || frame >= FRAMES) return;
    draw_trimmed(canvas, textures_[size_t(sheet)], bounds_[size_t(sheet)][size_t(frame)], bottom, height, flip, tint);
}

void ChapterTwo::stone(platform::Canvas& canvas, Rect rect, bool ground) const {
    const auto& image = textures_[STONE];
    // The flat fill goes down first, backing the stone strip and standing in for it when the image
    // is absent. A ledge has no such fill and draws nothing without the image.
    if (ground) canvas.rect(rect, GROUND_FILL);
    if (!image) return;
    const Rect src = bounds_[STONE][0];
    const float tile_h = ground ? GROUND_TILE_HEIGHT : LEDGE_TILE_HEIGHT;
    // Width follows from the fixed tile height so the stone keeps its proportions: a 600 by 100
    // source at height 95 gives tiles 570 wide. It must stay above zero or the loop below would
    // not advance.
    const float tile_w = tile_h * src.w / src.h;
    for (float x = rect.x; x < rect.right(); x += tile_w) {
        // The last tile is cut in source and destination by the same share, so it is cropped and
        // not squeezed. On a platform 700 wide with 570-wide tiles, the second tile is 130 wide
        // and takes 130/570 of the source.
        const float w = std::min(tile_w, rect.right() - x);
        canvas.image(*image, {src.x, src.y, src.w * w / tile_w, src.h}, {x, rect.y - TILE_RISE, w, tile_h});
    }
}

void ChapterTwo::draw_enemy(const Forest& g, platform::Canvas& canvas, const Enemy& enemy) const {
    const bool ghost = enemy.kind == EnemyKind::ghost;
    if (!ghost && enemy.kind != EnemyKind::cardon) return;
    // Frames 0 and 1 alternate each time tick grows by a sixth. Rest, turn and homeward use them
    // too, as only warning, charge and chase override the choice below.
    int frame = int(g.tick * 6) % 2;
    if (enemy.phase == EnemyPhase::warning) frame = WARNING_FRAME;
    if (enemy.phase == EnemyPhase::charge || enemy.phase == EnemyPhase::chase) frame = ATTACK_FRAME;
    const Vec2 bottom = enemy.p + (ghost ? GHOST_BOTTOM : CARDON_BOTTOM);
    // Drawn before the sprite so that the glow lies behind the creature.
    if (enemy.phase == EnemyPhase::warning)
        canvas.circle(bottom - Vec2{0, WARNING_RISE}, WARNING_RADIUS, ghost ? GHOST_WARNING : CARDON_WARNING);
    // Flipping on a positive direction means the sheets are expected to face left.
    sprite(canvas, ghost ? GHOST : CARDON, frame, bottom, ghost ? GHOST_HEIGHT : CARDON_HEIGHT, enemy.dir > 0,
           enemy.flash > 0 ? HIT_TINT : WHITE);
}

void ChapterTwo::draw_boss(const Forest& g, platform::Canvas& canvas) const {
    if (g.boss_defeated) return;
    // The warning frame is held while boss_timer is below the wind-up time; afterwards frames 0
    // and 1 alternate.
    const int frame = g.boss_timer < GATEKEEPER_WINDUP ? WARNING_FRAME : int(g.tick * 3) % 2;
    sprite(canvas, GATEKEEPER, frame, {g.boss_x + 35, msp::GROUND_TOP}, GATEKEEPER_HEIGHT, g.boss_dir > 0);
}

void ChapterTwo::atmosphere(const Forest& g, platform::Canvas& canvas) const {
    for (float edge : msp::GAP_EDGES) {
        if (!g._near_view(edge, MIST_REACH)) continue;
        for (int i = 0; i < 4; ++i) {
            // Puffs start 40 past the edge and sit 65 apart, each swaying by up to 22. Adding i to
            // the sine puts them out of step, yet neighbours with a radius of 55 still overlap, so
            // the mist has no holes.
            const float x = edge + 40 + float(i) * 65 + std::sin(g.tick * 0.4f + float(i)) * 22;
            canvas.circle({x, 525 + float(i) * 9}, MIST_RADIUS, MIST);
        }
    }
}

void ChapterTwo::draw_gate(const Forest& g, platform::Canvas& canvas) const {
    const float x = g.EXIT_GATE_X;
    // Distance is measured from the arch's centre, not from the gate's left side.
    if (!g._near_view(x + ARCH_CENTRE.x, GATE_REACH)) return;
    canvas.rect({x + 4, OPENING_TOP, 73, 137}, OPENING);

    const auto& stone_image = textures_[STONE];
    const Rect src = bounds_[STONE][0];
    if (stone_image) {
        // Only the left end of the strip is used for a post, and the minimum keeps the source
        // inside a strip narrower than 100.
        const Rect post_src{src.x, src.y, std::min(POST_SOURCE_WIDTH, src.w), src.h};
        for (float post_x : {x - 12, x + 80}) canvas.image(*stone_image, post_src, {post_x, POST_TOP, POST_WIDTH, POST_HEIGHT});
    }

    const Vec2 arch = Vec2{x, 0} + ARCH_CENTRE;
    // With y growing downward, the angles from PI to 2 PI trace the upper half of the circle.
    canvas.arc(arch, 46, PI, 2 * PI, 24, ARCH_STONE);
    canvas.arc(arch, 56, PI, 2 * PI, 1.5f, ARCH_LINE);
    // Nine joints split the half circle into eight stones of 22.5 degrees. At i = 4 the direction
    // is (0, -1), which is the joint at the crown.
    for (int i = 0; i <= 8; ++i) {
        const float angle = PI + float(i) * PI / 8;
        const Vec2 along{std::cos(angle), std::sin(angle)};
        canvas.line(arch + along * 35, arch + along * 57, 2, ARCH_JOINT);
    }

    // An animation value of 0 leaves the bars down to the ground and 1 raises their lower end by
    // 140. Their top stays at OPENING_TOP, so they shorten from below and seem to slide up into
    // the arch.
    const float bottom = msp::GROUND_TOP - g.exit_gate_animation * GATE_RISE;
    if (bottom > OPENING_TOP) {
        for (int k = 0; k < 6; ++k) {
            const float bar_x = x + 12 + float(k) * 12;
            canvas.line({bar_x, OPENING_TOP}, {bar_x, bottom - 7}, 7, BAR);
            canvas.line({bar_x - 1, OPENING_TOP}, {bar_x - 1, bottom - 7}, 2, BAR_LIGHT);
            // The spike starts 2 above the end of its bar so that no gap shows, and its tip marks
            // the true lower end of the gate.
            const std::array<Vec2, 3> spike = {{{bar_x - 4, bottom - 9}, {bar_x + 4, bottom - 9}, {bar_x, bottom}}};
            canvas.polygon(spike, BAR_LIGHT);
        }
        // Crossbars keep their height and disappear once the rising bars no longer reach them:
        // with bottom at 400, the one at 417 is gone and the one at 366 remains.
        for (float bar_y : {366.0f, 417.0f})
            if (bar_y < bottom - 4) canvas.rect({x + 8, bar_y, 70, 6}, CROSSBAR);
        // The lock disc reaches down to 408, so it is hidden before the bars would end above its
        // lower edge.
        if (bottom > LOCK_SHOWN_BELOW) {
            canvas.circle({x + 44, 398}, 10, LOCK);
            canvas.circle({x + 44, 396}, 3, KEYHOLE);
            canvas.rect({x + 42, 396, 4, 8}, KEYHOLE);
        }
    }

    const Rect plaque{x + PLAQUE.x, PLAQUE.y, PLAQUE.w, PLAQUE.h};
    // The plaque comes after the arch because it covers the crown. Without the image its edge
    // lines and text are still drawn.
    if (stone_image)
        canvas.image(*stone_image, {src.x, src.y, std::min(PLAQUE_SOURCE_WIDTH, src.w), src.h * PLAQUE_SOURCE_SHARE}, plaque);
    canvas.line({plaque.x, plaque.y}, {plaque.right(), plaque.y}, 2, PLAQUE_TOP);
    canvas.line({plaque.x, plaque.bottom()}, {plaque.right(), plaque.bottom()}, 2, PLAQUE_BOTTOM);
    const std::string_view label = g._say("GEÇİT KAPISI", "PASSAGE GATE");
    // Measuring the label keeps either language centred on x + 44, the middle of both the plaque
    // and the arch.
    const float half = canvas.measure_text(label, 13, g.font) / 2;
    // The shadow copy, one unit right and down, has to be drawn before the text it sits under.
    g._text(canvas, {x + 44 - half + 1, 286 + 1}, label, 13, PLAQUE_SHADOW);
    g._text(canvas, {x + 44 - half, 286}, label, 13, PLAQUE_TEXT);
}

}  // namespace batu
