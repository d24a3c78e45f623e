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
