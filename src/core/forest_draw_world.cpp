// The world layer of the draw pass: water, platforms, climbables, gold,
// chests, lamps, enemies, the boss, shots, the shop, and the lava crossing.
// Everything here is in world coordinates; far objects are skipped.
#include <cmath>
#include <numbers>

#include "core/forest.h"
#include "core/lantern_forest.h"

namespace batu {

namespace {
constexpr float PI = std::numbers::pi_v<float>;

constexpr Color WATER_SURFACE{0.7f, 0.9f, 0.92f, 0.65f};
constexpr Color WATER_RIPPLE{0.75f, 0.92f, 0.95f, 1};
constexpr float SURFACE_SEGMENT = 8;

constexpr float PLATFORM_VIEW_MARGIN = 80;
// The top strip starts 3 px above the platform and so reaches 32 px below its top edge, while the
// first stone row starts at 27. The 5 px overlap hides the joint.
constexpr float TILE_HEIGHT = 35;
constexpr float TILE_RISE = 3;
constexpr float STONE_ROW_HEIGHT = 27;
// The part of the rock strip's height, from its top, that counts as grass. _rock_strip repeats the
// rest as bare stone, and _chest_cover uses only the grass.
constexpr float GRASS_SHARE = 0.4f;
constexpr Color GROUND_FILL = Color::hex(0x34352b);

constexpr float VINE_REACH = 600;
constexpr float VINE_HALF_WIDTH = 37;
constexpr float VINE_BOUGH = 65;
constexpr float COIN_REACH = 530;
constexpr float LOOT_REACH = 560;
constexpr float CHEST_REACH = 550;
constexpr float LAMP_REACH = 570;
constexpr float ENEMY_REACH = 560;

constexpr float CHEST_HEIGHT = 33;
constexpr Vec2 CHEST_SIZE{36, 28};
constexpr float LAMP_HEIGHT = 162;
constexpr float LAMP_TOP = 308;
constexpr Color LAMP_GLOW{1, 0.76f, 0.36f, 0.1f};

constexpr float MUSHROOM_HEIGHT = 39;
constexpr Color MUSHROOM_HIT = Color::hex(0xffc6aa);
constexpr float BAT_SIZE = 88;
constexpr Color BAT_HIT = Color::hex(0xffb99b);
constexpr Color BAT_WARNING = Color::hex(0xffc46d);
// For each wing frame, the point of the picture, as a share of its size, that belongs on the bat's
// centre. Without separate anchors the body would jump as the frames change.
constexpr std::array<Vec2, 4> BAT_ANCHORS = {{{0.6f, 0.76f}, {0.6f, 0.75f}, {0.6f, 0.36f}, {0.6f, 0.45f}}};
constexpr float GUARDIAN_HEIGHT = 118;
constexpr float GUARDIAN_ATTACK_POSE = 1.2f;

constexpr float BOLT_HEIGHT = 30;
constexpr float STAR_HEIGHT = 28;
constexpr Color ORB_HALO{0.6f, 0.8f, 0.45f, 0.2f};
constexpr Color ORB_CORE = Color::hex(0xbacb8d);

constexpr float SHOP_HEIGHT = 173;
// The x is measured from the shop door, while the y is a fixed world height. Running from -48 to
// 48, the sign is centred on the door.
constexpr Rect SHOP_SIGN_FROM_DOOR{-48, 303, 96, 48};
constexpr Color SIGN_OUTLINE = Color::hex(0x4d2b15);
constexpr Color SIGN_HIGHLIGHT = Color::hex(0xc69d65);
constexpr Color SIGN_NAIL = Color::hex(0x382519);
constexpr Color SIGN_CORD = Color::hex(0x533e22);
constexpr Color SIGN_TEXT = Color::hex(0xffe1a3);

constexpr float LAVA_SURFACE_SEGMENT = 14;
constexpr Color LAVA_SURFACE{1, 0.76f, 0.26f, 0.7f};
constexpr Color LAVA_BUBBLE{1, 0.7f, 0.2f, 1};
constexpr Color LAVA_EMBER{1, 0.6f, 0.15f, 0.5f};
constexpr float STORK_SCALE = 0.25f;
// Where the ring sits in each of the two stork frames: x is a share of the cell's width, but y is
// a share of the whole picture's height.
constexpr std::array<float, 2> STORK_RING_X = {0.90f, 0.84f};
constexpr float STORK_RING_Y = 0.877f;


Rect whole(const platform::Image& image) { return {0, 0, float(image.width()), float(image.height())}; }
}  // namespace

void Forest::_sprite(platform::Canvas& canvas, int index, Vec2 bottom, float height, bool flip, Color tint) const {
    // An index outside the sheet draws nothing rather than reading past the bounds array.
    if (index < 0 || index >= SPRITE_CELLS) return;
    draw_trimmed(canvas, art.sprites, art.sprite_bounds[size_t(index)], bottom, height, flip, tint);
}

void Forest::_gold_sprite(platform::Canvas& canvas, Vec2 center, int kind, float height) const {
    if (!art.gold_loot || kind < 0 || kind > 1) return;
    const Rect src = art.gold_bounds[size_t(kind)];
    // Empty bounds would make the width below divide by a zero height.
    if (src.empty()) return;
    const float width = height * src.w / src.h;
    canvas.image(*art.gold_loot, src, {center.x - width / 2, center.y - height / 2, width, height});
}

void Forest::_rock_strip(platform::Canvas& canvas, Rect rect, bool ground) const {
    // Outside chapter one the other stone is used once it is ready; until then the forest strip
    // below stands in, so platforms do not depend on that picture.
    if (chapter != 1 && chapter_two.ready(ChapterTwo::STONE)) {
        chapter_two.stone(canvas, rect, ground);
        return;
    }
    const Rect r = art.sprite_bounds[ROCK_STRIP];
    if (!art.sprites || r.empty()) return;
    const float tile_w = TILE_HEIGHT * r.w / r.h;
    const Rect stone{r.x, r.y + r.h * GRASS_SHARE, r.w, r.h * (1 - GRASS_SHARE)};
    // Rows run from the left edge in whole tiles; the last is cut to the edge.
    auto row = [&](Rect src, float y, float h) {
        for (float x = rect.x; x < rect.right(); x += tile_w) {
            // The last tile is cut, not squeezed, because the source shrinks by the same share.
            // With tiles 100 px wide on a 250 px platform, the third is 50 px wide and shows the
            // left half of the picture.
            const float w = std::min(tile_w, rect.right() - x);
            canvas.image(*art.sprites, {src.x, src.y, src.w * w / tile_w, src.h}, {x, y, w, h});
        }
    };
    // Ground gets a fill and three stone rows starting 27, 54 and 81 px down. The grassy strip is
    // drawn after them so that it covers their upper edge; other platforms have only that strip.
    if (ground) {
        canvas.rect(rect, GROUND_FILL);
        for (int i = 1; i <= 3; ++i) row(stone, rect.y + STONE_ROW_HEIGHT * float(i), STONE_ROW_HEIGHT);
    }
    row(r, rect.y - TILE_RISE, TILE_HEIGHT);
}

void Forest::_wooden_sign(platform::Canvas& canvas, Rect rect, bool outside) const {
    // If the board picture is not there, the outline, nails and lettering still make a readable
    // sign.
    if (art.kismet_interior && !art.sign_board.empty()) canvas.image(*art.kismet_interior, art.sign_board, rect);
    canvas.rect_outline(rect, 2, SIGN_OUTLINE);
    canvas.line({rect.x + 2, rect.y + 2}, {rect.right() - 2, rect.y + 2}, 1, SIGN_HIGHLIGHT);
    const Vec2 nails[2] = {{rect.x + 5, rect.y + 5}, {rect.right() - 5, rect.y + 5}};
    for (Vec2 nail : nails) {
        // Only the sign outside hangs on cords, each running 8 px up from its nail.
        if (outside) canvas.line(nail, nail + Vec2{0, -8}, 2, SIGN_CORD);
        canvas.circle(nail, 1.5f, SIGN_NAIL);
    }
    const float big = outside ? 18 : 27;
    const float small = outside ? 13 : 18;
    const std::string_view name = "KISMET";
    const std::string_view shop = _say("DÜKKAN", "SHOP");
    // The widths are measured because the second word changes with the language, and both lines
    // have to stay centred on the board.
    const float name_w = canvas.measure_text(name, big, font);
    const float shop_w = canvas.measure_text(shop, small, font);
    const float centre = rect.x + rect.w / 2;
    _text(canvas, {centre - name_w / 2, rect.y + rect.h * 0.45f}, name, big, SIGN_TEXT);
    _text(canvas, {centre - shop_w / 2, rect.y + rect.h * 0.83f}, shop, small, SIGN_TEXT);
}

void Forest::_water(platform::Canvas& canvas) const {
    for (const Rect& gap : lantern_forest::WATER) {
        if (gap.right() < camera_x || gap.x > camera_x + platform::CANVAS_WIDTH) continue;
        if (art.water) canvas.image(*art.water, whole(*art.water), gap);
        for (float x = gap.x; x < gap.right(); x += SURFACE_SEGMENT) {
            const float x2 = std::min(x + SURFACE_SEGMENT, gap.right());
            // The height depends only on time and world x, so neighbouring segments meet at the
            // same point and the waterline has no gaps. The last segment ends at the bank.
            auto surface = [&](float at) { return gap.y + 2 + 1.4f * std::sin(tick * 2.2f + at * 0.065f); };
            canvas.line({x, surface(x)}, {x2, surface(x2)}, 1.4f, WATER_SURFACE);
        }
        for (int i = 0; i < 3; ++i) {
            // Three ripples, a third of a cycle apart, grow from 0 to 14 px while fading from 0.4
            // to nothing, so the jump back to the start is not seen.
            const float r = positive_mod(tick * 0.3f + 0.33f * float(i), 1);
            canvas.arc({gap.x + 25 + 32 * float(i), gap.y + 5}, 14 * r, PI, 2 * PI, 1,
                       WATER_RIPPLE.with_alpha(0.4f * (1 - r)));
        }
    }
}

void Forest::_platforms(platform::Canvas& canvas) const {
    const float left = camera_x - PLATFORM_VIEW_MARGIN;
    const float right = camera_x + platform::CANVAS_WIDTH + PLATFORM_VIEW_MARGIN;
    for (const Rect& platform : platforms) {
        if (platform.right() < left || platform.x > right) continue;
        // Wheel supports are left out of the drawing here but remain in platforms, so bolts still
        // stop at them.
        if (chapter == 3 && chapter_three.is_wheel_support(platform)) continue;
        // An exact match with GROUND_TOP is what marks a platform as ground; one placed even
        // slightly off that height loses its fill and stone rows.
        _rock_strip(canvas, platform, platform.y == GROUND_TOP);
    }
}

void Forest::_climbables_and_thorns(platform::Canvas& canvas) const {
    for (const Rect& vine : vines) {
        // The picture is 74 px wide whatever the width of the climbable box, and starts 65 px
        // above it, so the bough shows over the part that can be climbed.
        if (!art.vine || !_near_view(vine.x + vine.w / 2, VINE_REACH)) continue;
        canvas.image(*art.vine, art.vine_bounds,
                     {vine.x + vine.w / 2 - VINE_HALF_WIDTH, vine.y - VINE_BOUGH, 2 * VINE_HALF_WIDTH, vine.h + VINE_BOUGH});
    }
    for (const Rect& ladder : ladders) {
        if (ladder.right() < camera_x - PLATFORM_VIEW_MARGIN || ladder.x > camera_x + platform::CANVAS_WIDTH + PLATFORM_VIEW_MARGIN)
            continue;
        detail_art.ladder(canvas, ladder, chapter == 3);
    }
    // Thorns are drawn last because this return ends the method. Without the picture they are
    // invisible, yet _update_hazards still lets them hurt.
    if (!art.thorns) return;
    for (const Rect& thorns : hazards) {
        if (thorns.right() < camera_x || thorns.x > camera_x + platform::CANVAS_WIDTH) continue;
        canvas.image(*art.thorns, art.thorn_bounds, thorns);
    }
}

void Forest::_gold(platform::Canvas& canvas) const {
    for (const Coin& coin : coins) {
        if (!coin.active || coin.taken || !_near_view(coin.p.x, COIN_REACH)) continue;
        // Adding the coin's x to the phase makes neighbours bob out of step. Dropped loot is drawn
        // exactly where it is, without the bobbing.
        _gold_sprite(canvas, {coin.p.x, coin.p.y + 3 * std::sin(tick * 3 + coin.p.x)}, 0, 20);
    }
    for (const Loot& drop : loot) {
        if (!_near_view(drop.p.x, LOOT_REACH)) continue;
        _gold_sprite(canvas, drop.p, drop.kind, drop.kind == 1 ? 25.0f : 22.0f);
    }
}

void Forest::_chests(platform::Canvas& canvas) const {
    for (const Chest& chest : chests) {
        if (!_near_view(chest.p.x, CHEST_REACH)) continue;
        const Vec2 at = chest.p;
        // Three looks: covered, open and closed. A hidden chest that a bolt has revealed falls
        // through to the closed sprite, like an ordinary one. The small bobbing light above the
        // cover is the hint that something is there.
        if (chest.hidden && !chest.open && !chest.revealed) {
            _chest_cover(canvas, at);
            canvas.circle({at.x + 18, at.y - 8 + 3 * std::sin(tick * 4)}, 2, GOLD);
        } else if (chest.open) {
            if (art.chest_empty && !art.chest_empty_bounds.empty()) {
                const Rect src = art.chest_empty_bounds;
                // The width follows the picture's proportions, centred on the 36 px chest.
                // Starting 5 px up with a height of 33 puts its base 28 px down, level with the
                // closed sprite, so opening does not shift the chest.
                const float w = CHEST_HEIGHT * src.w / src.h;
                canvas.image(*art.chest_empty, src, {at.x + 18 - w / 2, at.y - 5, w, CHEST_HEIGHT});
            }
        } else {
            _sprite(canvas, CHEST_CLOSED, {at.x + CHEST_SIZE.x / 2, at.y + CHEST_SIZE.y}, CHEST_HEIGHT);
        }
    }
}

void Forest::_chest_cover(platform::Canvas& canvas, Vec2 at) const {
    // The cover is wider than the 36 px chest so that no edge shows: 5 px on each side with stone
    // here, 8 px with the grass patch below.
    if (chapter == 2) {
        _rock_strip(canvas, {at.x - 5, at.y, 46, 28}, false);
        return;
    }
    const Rect r = art.sprite_bounds[ROCK_STRIP];
    if (!art.sprites || r.empty()) return;
    canvas.image(*art.sprites, {r.x, r.y, r.w, r.h * GRASS_SHARE}, {at.x - 8, at.y - 1, 52, 29});
}

void Forest::_lamp_posts(platform::Canvas& canvas) const {
    if (!art.victory) return;
    for (float marker : markers) {
        if (!_near_view(marker, LAMP_REACH)) continue;
        // Lamps light by position: every marker at or before the checkpoint counts as lit,
        // including any the hero passed without stopping.
        const bool lit = checkpoint >= marker;
        // The lit picture is number 3 and the unlit one number 2. Both stand on y 470, from 308 +
        // 162.
        draw_trimmed(canvas, art.victory, art.victory_bounds[lit ? 3 : 2], {marker, LAMP_TOP + LAMP_HEIGHT}, LAMP_HEIGHT,
                     false);
        if (lit) canvas.circle({marker, 350}, 25, LAMP_GLOW);
    }
}

void Forest::_enemies(platform::Canvas& canvas) const {
    for (const Enemy& enemy : enemies) {
        if (enemy.dead || !_near_view(enemy.p.x, ENEMY_REACH)) continue;
        switch (enemy.kind) {
            case EnemyKind::bat: _bat(canvas, enemy); break;
            case EnemyKind::mushroom: {
                const int frame = MUSHROOM_FIRST + int(tick * 5) % 2;
                // The offset of 17 and 30 is the bottom middle of the 34 by 30 box in _enemy_rect,
                // so the picture stands where the contact box ends.
                _sprite(canvas, frame, enemy.p + Vec2{17, 30}, MUSHROOM_HEIGHT, enemy.dir > 0,
                        enemy.flash > 0 ? MUSHROOM_HIT : WHITE);
                break;
            }
            default: _chapter_enemy(canvas, enemy); break;
        }
    }
}

void Forest::_bat(platform::Canvas& canvas, const Enemy& bat) const {
    // Half of the 48 by 24 box in _enemy_rect, so the picture and the warning arc share the middle
    // of the contact box.
    const Vec2 centre = bat.p + Vec2{24, 12};
    // With y growing downward, these negative angles put the arc above the bat. It comes before
    // the picture check, so the warning shows even without the bat art.
    if (bat.phase == EnemyPhase::warning) canvas.arc(centre, 30, -0.8f * PI, -0.2f * PI, 2, BAT_WARNING);
    if (!art.bats) return;
    // The perch shifts the frame count, so bats from different places can flap out of step. The
    // sum must not be negative, because the remainder is used as an array index.
    const int frame = int(tick * 11 + bat.perch.x) % 4;
    const Vec2 anchor = BAT_ANCHORS[size_t(frame)] * BAT_SIZE;
    Rect dst{centre.x - anchor.x, centre.y - anchor.y, BAT_SIZE, BAT_SIZE};
    // A negative width mirrors the picture. Its starting edge moves to the right of the centre by
    // the anchor, so the same body point still lands on the centre.
    if (bat.dir < 0) dst = {centre.x + anchor.x, dst.y, -BAT_SIZE, BAT_SIZE};
    canvas.image(*art.bats, art.bat_regions[size_t(frame)], dst, bat.flash > 0 ? BAT_HIT : WHITE);
}

void Forest::_boss(platform::Canvas& canvas) const {
    if (chapter != 1 || boss_defeated) {
        // The other chapters are called even after the boss is beaten, because chapter three draws
        // its machinery and puzzles there as well.
        if (chapter != 1) _chapter_boss(canvas);
        return;
    }
    // The timer is reset to the full period at each volley, so a high value means a shot has just
    // been fired. With a period of 2, the attack pose would last the first 0.8 s.
    _sprite(canvas, boss_timer > GUARDIAN_ATTACK_POSE ? GUARDIAN_ATTACK : GUARDIAN_IDLE, {boss_x + 35, GROUND_TOP},
            GUARDIAN_HEIGHT, boss_dir > 0);
}

void Forest::_shots(platform::Canvas& canvas) const {
    // The flame is turned a quarter past the flight direction: a bolt flying right has angle 0 and
    // is drawn at PI / 2, one flying left at 1.5 PI.
    for (const Bolt& bolt : projectiles)
        mill_hardware.draw(canvas, MillHardware::FLAME, bolt.p, BOLT_HEIGHT, std::atan2(bolt.v.y, bolt.v.x) + PI / 2);
    for (const HostileShot& shot : hostile) {
        // Stars show the angle kept in the shot. Other shots are an orb with a 6 px core, close to
        // the 7 px reach used for the hit, while the wider halo is only glow.
        if (shot.kind == HostileShot::Kind::shuriken) {
            mill_hardware.draw(canvas, MillHardware::METAL_STAR, shot.p, STAR_HEIGHT, shot.angle);
        } else {
            canvas.circle(shot.p, 11, ORB_HALO);
            canvas.circle(shot.p, 6, ORB_CORE);
        }
    }
}

void Forest::_shop_front(platform::Canvas& canvas) const {
    _sprite(canvas, KISMET_SHOP, {SHOP_DOOR_X - 8, GROUND_TOP}, SHOP_HEIGHT);
    // Drawn after the building so that the sign hangs in front of it.
    _wooden_sign(canvas,
                 {SHOP_DOOR_X + SHOP_SIGN_FROM_DOOR.x, SHOP_SIGN_FROM_DOOR.y, SHOP_SIGN_FROM_DOOR.w, SHOP_SIGN_FROM_DOOR.h},
                 true);
}

void Forest::_lava_and_stork(platform::Canvas& canvas) const {
    // This return also skips the stork and the climbing hints, which therefore appear only while
    // some of the lava is in view.
    if (LAVA.right() < camera_x || LAVA.x > camera_x + platform::CANVAS_WIDTH) return;
    if (art.lava) canvas.image(*art.lava, whole(*art.lava), LAVA);
    for (float x = LAVA.x; x < LAVA.right(); x += LAVA_SURFACE_SEGMENT) {
        const float x2 = std::min(x + LAVA_SURFACE_SEGMENT, LAVA.right());
        // As with the water, height is a function of world x, so the segments join without gaps.
        auto surface = [&](float at) { return 472 + 1.5f * std::sin(tick * 2.7f + at * 0.035f); };
        canvas.line({x, surface(x)}, {x2, surface(x2)}, 2, LAVA_SURFACE);
    }
    for (int i = 0; i < 18; ++i) {
        const float phase = positive_mod(tick * 0.6f + 0.37f * float(i), 1);
        const Vec2 centre{7816 + 42 * float(i) + 8 * std::sin(8 * float(i)), 475};
        // The bubble swells from a radius of 3 px to 9 halfway through its phase, then shrinks
        // while fading out. Steps of 0.37 in phase keep neighbours from bursting together.
        canvas.arc(centre, 3 + 6 * std::sin(PI * phase), PI, 2 * PI, 2, LAVA_BUBBLE.with_alpha(1 - phase));
        if (phase <= 0.75f) continue;
        // The last quarter of a phase becomes a burst running from 0 to 1. At phase 0.875 it is
        // 0.5: the outer drops are 8 px to either side, all three are 16 px up, and their radius
        // is down to 1.
        const float rise = 4 * (phase - 0.75f);
        for (int d = 0; d < 3; ++d)
            canvas.circle(centre + Vec2{float(d - 1) * 16 * rise, -16 * std::sin(PI * rise)}, 2 * (1 - rise), GOLD);
    }
    // Embers climb 43 px from y 463 and start over; the index shifts each one's height so they do
    // not rise in a row.
    for (int i = 0; i < 13; ++i)
        canvas.circle({7810 + 59 * float(i), 463 - positive_mod(tick * 22 + 7 * float(i), 43)}, 2.5f, LAVA_EMBER);
    _stork(canvas);
    // The grab hint stays at a fixed place near the first ring position, while the release hint
    // moves with the ring the hero is holding.
    if (!hanging && std::fabs(p.x - lantern_forest::RING_NEAR_X) < 200) {
        _text(canvas, {7530, 208}, _say("Tırman • Yukarı: halkaya tutun", "Climb • Up: grab the ring"), 16, CREAM);
    } else if (hanging) {
        _text(canvas, bird_ring + Vec2{-120, 80}, _say("Aşağı: halkayı bırak", "Down: release the ring"), 15, GOLD);
    }
}

void Forest::_stork(platform::Canvas& canvas) const {
    if (!art.story) return;
    const int frame = 2 + int(tick * 3.5f) % 2;
    const Rect cell = art.story_regions[size_t(frame)];
    // The ring's place inside the cell, in picture pixels. Its y is a share of the whole sheet, so
    // the cell's own top is subtracted.
    const Vec2 anchor{cell.w * STORK_RING_X[size_t(frame - 2)], STORK_RING_Y * float(art.story->height()) - cell.y};
    // The stork faces right during the first half of its period and left during the second,
    // following the sign of the sine.
    const bool right = std::sin(2 * PI * bird_time / lantern_forest::STORK_PERIOD) >= 0;
    const float w = cell.w * STORK_SCALE, h = cell.h * STORK_SCALE;
    const float top = bird_ring.y - anchor.y * STORK_SCALE;
    // Both cases put the pictured ring on bird_ring. In a cell 200 px wide with an anchor share of
    // 0.90, the ring is 180 px in, or 45 after scaling, so the picture starts 45 px left of the
    // ring, or 45 px right of it when mirrored.
    const Rect dst = right ? Rect{bird_ring.x - anchor.x * STORK_SCALE, top, w, h}
                           : Rect{bird_ring.x + anchor.x * STORK_SCALE, top, -w, h};
    canvas.image(*art.story, cell, dst);
}

}  // namespace batu
