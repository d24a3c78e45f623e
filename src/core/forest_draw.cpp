// The draw pass: the whole screen from the state, in a fixed layer order.
// It reads the game and fills the button registry; nothing else changes.
#include <cmath>

#include "core/forest.h"

namespace batu {

namespace {
constexpr float PARTICLE_SIZE = 4;

constexpr float BACKGROUND_HEIGHT = 580;
constexpr float BACKGROUND_TOP = -30;
constexpr float BACKGROUND_PARALLAX = 0.32f;
constexpr Color VEIL{0.03f, 0.09f, 0.07f, 0.1f};
constexpr int MOTES = 28;
constexpr float MOTE_PARALLAX = 0.2f;
constexpr Color MOTE{1, 0.92f, 0.58f, 1};

constexpr Rect BOSS_PANEL{295, 76, 370, 45};
constexpr Color BOSS_PANEL_FILL = Color::hex(0x172f30);
constexpr Color BOSS_PANEL_BORDER = Color::hex(0x668279);
constexpr Rect BOSS_BAR{307, 104, 346, 6};
constexpr Color BOSS_BAR_BACK = Color::hex(0x355145);
constexpr Color BOSS_BAR_FILL = Color::hex(0xb3dc99);
constexpr float BOSS_BAR_RANGE = 900;

constexpr float BLINK_RATE = 14;
constexpr float RUN_FRAMES_PER_SECOND = 9;
constexpr float RUNNING_SPEED = 10;
constexpr float SPRINT_TRAIL_SPEED = 600;
constexpr Color SPRINT_TRAIL{0.45f, 0.7f, 1, 1};
constexpr Color CLOAK_DISC{0.35f, 0.65f, 1, 0.16f};
constexpr float CLOAK_RADIUS = 33;
constexpr Color SHADOW{0, 0, 0, 0.3f};
// Thresholds on shot_timer, which starts at the shot interval: 0.34 - 0.24 and 0.17 - 0.07 both
// leave the cast pose up for 0.1 s. Change an interval in the combat code and these must follow.
constexpr float CAST_POSE_AFTER_SHOT = 0.24f;
constexpr float CAST_POSE_AFTER_RAPID_SHOT = 0.07f;

constexpr Color TORCH_HANDLE = Color::hex(0x563c26);
constexpr Color TORCH_EDGE = Color::hex(0xbc9b65);
constexpr Color TORCH_GLOW{1, 0.5f, 0.12f, 0.18f};
constexpr Color TORCH_FLAME = Color::hex(0xff962e);
constexpr float LAMP_FLAME_Y = 350;

}  // namespace

// The registry is emptied first, so a button of the previous screen cannot linger, and the layers
// fill it again. The focus ring comes after them, and the hub goes on top of everything.
void Forest::draw(platform::Canvas& canvas) const {
    buttons.clear();
    first_choice.clear();
    _draw_layers(canvas);
    buttons_screen = _screen_id();
    _focus_ring(canvas);
    _draw_hub(canvas);
}

void Forest::_draw_layers(platform::Canvas& canvas) const {
    _background(canvas);
    // The title, intro and victory scenes take the whole screen, so they return before the world,
    // the HUD and the notices are drawn.
    switch (mode) {
        case Mode::title: _title(canvas); return;
        case Mode::intro: _intro_scene(canvas); return;
        case Mode::victory: _victory_scene(canvas); return;
        default: break;
    }
    // Between push and pop everything is placed in world coordinates. What follows the pop uses
    // screen coordinates; without it the HUD would slide away with the camera.
    canvas.push();
    canvas.translate(-camera_x, -camera_y);
    _world(canvas);
    _hero(canvas);
    _particles(canvas);
    canvas.pop();
    _hud(canvas);
    if (mode == Mode::playing && touch_enabled) _touch_controls(canvas);
    _boss_bar(canvas);
    _mode_screen(canvas);
    _notice_banner(canvas);
}

// Distance is taken from the middle of the view, so a reach has to cover half the canvas width
// plus the part of the object that sticks out from x.
bool Forest::_near_view(float x, float reach) const {
    return std::fabs(x - (camera_x + platform::CANVAS_WIDTH / 2.0f)) <= reach;
}

void Forest::_background(platform::Canvas& canvas) const {
    // A chapter's own picture is used only once it is loaded; otherwise the forest stands in, and
    // if that is absent too, a flat colour fills the screen.
    const ImageRef& image = chapter == 2 && art.ruins                    ? art.ruins
                            : chapter == 3 && chapter_three.background() ? chapter_three.background()
                                                                         : art.forest;
    if (image) {
        const float width = BACKGROUND_HEIGHT * float(image->width()) / float(image->height());
        // The offset stays from 0 up to one picture width, and the picture shifts 32 px for every
        // 100 px of camera travel. Copy 0 therefore starts at or left of the screen's edge, and
        // the next ones continue to the right.
        const float offset = positive_mod(camera_x * BACKGROUND_PARALLAX, width);
        const Rect src{0, 0, float(image->width()), float(image->height())};
        for (int k = -1; k <= 2; ++k)
            canvas.image(*image, src, {float(k) * width - offset, BACKGROUND_TOP, width, BACKGROUND_HEIGHT});
    } else {
        canvas.rect({0, 0, float(platform::CANVAS_WIDTH), float(platform::CANVAS_HEIGHT)}, Color::hex(0x0f2a27));
    }
    canvas.rect({0, 0, float(platform::CANVAS_WIDTH), float(platform::CANVAS_HEIGHT)}, VEIL);
    // The motes keep no state: each place follows from the index and tick alone. Wrapping y at 410
    // keeps them out of the lowest part of the picture.
    for (int i = 0; i < MOTES; ++i) {
        const float x = positive_mod(float(i) * 151 + 20 * std::sin(tick * 0.4f + float(i)) - camera_x * MOTE_PARALLAX,
                                     float(platform::CANVAS_WIDTH));
        const float y = positive_mod(float(i) * 67 + tick * 7, 410);
        canvas.circle({x, y}, 1.2f, MOTE.with_alpha(0.4f + 0.2f * std::sin(tick + float(i))));
    }
}

// Later calls paint over earlier ones, so shots stay visible in front of enemies and the boss, and
// the lava and stork cover the shop front.
void Forest::_world(platform::Canvas& canvas) const {
    if (chapter == 1) _water(canvas);
    _platforms(canvas);
    hidden_cache.draw_world(canvas);
    _climbables_and_thorns(canvas);
    _gold(canvas);
    _chests(canvas);
    _lamp_posts(canvas);
    _enemies(canvas);
    _boss(canvas);
    _shots(canvas);
    if (chapter == 2) _passage_gate_and_key(canvas);
    _shop_front(canvas);
    if (chapter == 1) _lava_and_stork(canvas);
    if (chapter == 2) chapter_two.atmosphere(*this, canvas);
}

// Each test overrides the ones before it, so the order is the priority: climbing beats crouching,
// then casting, being in the air, running and standing. A hero who shoots in mid-jump shows the
// cast pose.
int Forest::_hero_pose() const {
    int pose = HERO_STAND;
    if (grounded && std::fabs(velocity.x) > RUNNING_SPEED)
        pose = HERO_RUN_FIRST + int(tick * RUN_FRAMES_PER_SECOND) % 3;
    if (!grounded) pose = HERO_AIR;
    if (shot_timer > (rapid_fire ? CAST_POSE_AFTER_RAPID_SHOT : CAST_POSE_AFTER_SHOT) || torch_timer > 0)
        pose = HERO_CAST;
    if (grounded && _action("down") && !climbing) pose = HERO_CROUCH;
    if (climbing || hanging) pose = HERO_CLIMB;
    return pose;
}

void Forest::_hero(platform::Canvas& canvas) const {
    // While invincible, the hero is skipped on every other count of tick * 14, which makes the
    // blink. The shadow, cloak and torch blink along.
    if (invincible > 0 && int(tick * BLINK_RATE) % 2 == 0) return;
    const int pose = _hero_pose();
    const Vec2 feet{p.x + SIZE.x / 2, p.y + SIZE.y};
    const bool flip = face < 0;
    if (flash_boots && _action("sprint") && std::fabs(velocity.x) > SPRINT_TRAIL_SPEED) {
        const float behind = -float(face);
        // Farthest ghost first, so the nearer and stronger ones lie on top: alpha about 0.07 at 48
        // px, 0.11 at 32 and 0.22 at 16.
        const float distances[3] = {48, 32, 16};
        const float alphas[3] = {0.22f / 3, 0.22f / 2, 0.22f};
        for (int i = 0; i < 3; ++i)
            draw_hero_pose(canvas, art, pose, {feet.x + behind * distances[i], feet.y}, flip, shield,
                           SPRINT_TRAIL.with_alpha(alphas[i]));
    }
    if (shield) canvas.circle({p.x + SIZE.x / 2, p.y + SIZE.y / 2}, CLOAK_RADIUS, CLOAK_DISC);
    canvas.ellipse(feet, 18, 4.5f, SHADOW);
    draw_hero_pose(canvas, art, pose, feet, flip, shield);
    if (torch_timer > 0) _torch(canvas);
}

void Forest::_torch(platform::Canvas& canvas) const {
    // The torch stretches from the hand, on the side faced, to the lamp at lit_marker. Its flame
    // height of 350 matches the centre of the glow in _lamp_posts.
    const Vec2 hand{p.x + 14 + 10 * float(face), p.y + 16};
    const Vec2 lamp{lit_marker, LAMP_FLAME_Y};
    canvas.line(hand, lamp, 4, TORCH_HANDLE);
    canvas.line(hand + Vec2{0, -1.5f}, lamp + Vec2{0, -1.5f}, 1, TORCH_EDGE);
    canvas.circle(lamp, 13, TORCH_GLOW);
    canvas.circle(lamp, 5, TORCH_FLAME);
    canvas.circle(lamp + Vec2{0, -2}, 3, CREAM);
}

void Forest::_particles(platform::Canvas& canvas) const {
    for (const Particle& particle : particles)
        canvas.rect({particle.p.x, particle.p.y, PARTICLE_SIZE, PARTICLE_SIZE}, particle.color);
}

void Forest::_boss_bar(platform::Canvas& canvas) const {
    if (mode != Mode::playing || !crossing_done || boss_defeated || std::fabs(p.x - boss_x) >= BOSS_BAR_RANGE) return;
    static const std::pair<const char*, const char*> NAMES[] = {
        {"ORMANIN BEKÇİSİ", "FOREST GUARDIAN"},
        {"TAŞ KAPI MUHAFIZI", "STONE GATEKEEPER"},
        {"DEĞİRMENİN KÜL BEKÇİSİ", "ASHEN MILL WARDEN"},
    };
    // The clamp keeps the index within the three names even if the chapter number is out of range.
    const auto& name = NAMES[std::clamp(chapter, 1, 3) - 1];
    _panel(canvas, BOSS_PANEL, BOSS_PANEL_FILL, BOSS_PANEL_BORDER);
    _text(canvas, {307, 95}, _say(name.first, name.second), 12, MINT);
    canvas.rect(BOSS_BAR, BOSS_BAR_BACK);
    // A maximum of zero gives an empty bar instead of a division by zero. With 30 of 40 points
    // left, the share is 0.75 and the fill 259.5 px wide.
    const float share = boss_max_hp > 0 ? std::max(0.0f, float(boss_hp) / float(boss_max_hp)) : 0.0f;
    canvas.rect({BOSS_BAR.x, BOSS_BAR.y, BOSS_BAR.w * std::min(share, 1.0f), BOSS_BAR.h}, BOSS_BAR_FILL);
}

}  // namespace batu
