// Frame-time benchmarks: one fixed step, and one draw pass on the software canvas.
#include <benchmark/benchmark.h>

#include "core/forest.h"
#include "platform/headless.h"

namespace {

using batu::Forest;

struct PlayingGame {
    batu::platform::Headless headless;
    std::unique_ptr<Forest> game = Forest::create(headless.platform());

    PlayingGame() {
        game->_start(false);
        game->_burst({480, 300}, batu::GOLD, 40);
    }
};

void fixed_step(benchmark::State& state) {
    PlayingGame playing;
    for (auto _ : state) {
        playing.game->step();
        if (playing.game->particles.size() < 20) playing.game->_burst({480, 300}, batu::GOLD, 40);
    }
}
BENCHMARK(fixed_step);

// The hero running and jumping through a field of 31 platforms.
void movement_step_31_platforms(benchmark::State& state) {
    PlayingGame playing;
    Forest& game = *playing.game;
    game.platforms.clear();
    game.platforms.push_back({0, 470, game.WORLD_END, 100});
    for (int i = 0; i < 30; ++i) game.platforms.push_back({200.0f + i * 300.0f, 380.0f - (i % 3) * 40.0f, 160, 20});
    playing.headless.key(batu::platform::Key::right, true);
    for (const auto& event : playing.headless.events()) game.handle(event);
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 40 == 0) game.jump_buffer = 0.14f;
        if (game.p.x > game.WORLD_END - 100) game.p = {130, 426};
        game.step();
    }
}
BENCHMARK(movement_step_31_platforms);

void draw_pass(benchmark::State& state) {
    PlayingGame playing;
    playing.game->_notice("Gülfem'i kurtar, Batu! Orman sırlarını saklıyor.", 1e9f);
    auto& canvas = playing.headless.canvas();
    for (auto _ : state) {
        canvas.begin_frame();
        playing.game->draw(canvas);
        canvas.flush();
    }
}
BENCHMARK(draw_pass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
