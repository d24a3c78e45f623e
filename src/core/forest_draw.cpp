// The draw pass: the whole screen from the state, in a fixed layer order.
// It reads the game and fills the button registry; nothing else changes.
#include "core/forest.h"

namespace batu {

namespace {
constexpr float PARTICLE_SIZE = 4;
constexpr Color TITLE_SKY = Color::hex(0x0f2a27);
constexpr Color WORLD_SKY = Color::hex(0x1d4a3f);
constexpr float TITLE_NAME_BASELINE = 250;
constexpr float TITLE_NAME_SIZE = 40;
}  // namespace

void Forest::draw(platform::Canvas& canvas) const {
    buttons.clear();
    _background(canvas);
    switch (mode) {
        case Mode::title: _title(canvas); return;
        case Mode::intro: _intro_scene(canvas); return;
        case Mode::victory: _victory_scene(canvas); return;
        default: break;
    }
    canvas.push();
    canvas.translate(-camera_x, -camera_y);
    _world(canvas);
    _hero(canvas);
    _particles(canvas);
    canvas.pop();
    _hud(canvas);
    _touch_controls(canvas);
    _boss_bar(canvas);
    _mode_screen(canvas);
    _notice_banner(canvas);
}

void Forest::_background(platform::Canvas& canvas) const {
    canvas.rect({0, 0, float(platform::CANVAS_WIDTH), float(platform::CANVAS_HEIGHT)},
                mode == Mode::title ? TITLE_SKY : WORLD_SKY);
}

void Forest::_title(platform::Canvas& canvas) const {
    _center(canvas, TITLE_NAME_BASELINE, _chapter_name(), TITLE_NAME_SIZE, MINT);
}

void Forest::_particles(platform::Canvas& canvas) const {
    for (const Particle& particle : particles)
        canvas.rect({particle.p.x, particle.p.y, PARTICLE_SIZE, PARTICLE_SIZE}, particle.color);
}

}  // namespace batu
