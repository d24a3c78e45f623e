// Frame-time benchmarks: the fixed step and the draw pass of chapter one at the
// lava crossing, of chapter two on its stone ferry and of chapter three among
// its machines, beside the same figures for an empty scene; the draw pass on
// the software canvas and in a real window's accelerated renderer.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/forest.h"
#include "castle/castle_detail_art.h"
#include "core/forest_art.h"
#include "platform/headless.h"
#include "platform/sdl_session.h"
#include "platform/window.h"

namespace {

using batu::Forest;
namespace platform = batu::platform;

// The hero hanging from the stork's ring over the lava, the boss ahead.
void at_lava_crossing(Forest& game) {
    game._start(false);
    game.checkpoint = 7600;
    game.hanging = true;
    game.bird_time = 5;
    game.p = {8150, 300};
    game.camera_x = 8150 - 330;
    game._notice("Aşağı: halkayı bırak", 1e9f);
}

// A chapter started afresh with the hero standing at `at`, the camera on him
// and nothing able to hurt him, so every creature near him stays awake.
void standing_in_chapter(Forest& game, int chapter, batu::Vec2 at) {
    game._select_chapter(chapter);
    game._start(false);
    game.p = at;
    game.grounded = true;
    game.camera_x = at.x - 330;
    game.invincible = 1e9f;
}

// Chapter two: the hero riding the stone platform over the chasm.
void on_the_ferry(Forest& game) { standing_in_chapter(game, 2, {7080, 326}); }

// Chapter three: the hero by the second saw and the first fire jet.
void among_the_machines(Forest& game) { standing_in_chapter(game, 3, {4200, 426}); }

// Only a flat ground to stand on: the cost of the step and the pass themselves.
void empty_scene(Forest& game) {
    game._start(false);
    game.platforms = {{0, 470, game.WORLD_END, 100}};
    game.vines.clear();
    game.ladders.clear();
    game.hazards.clear();
    game.coins.clear();
    game.chests.clear();
    game.enemies.clear();
    game.markers.clear();
    game.p = {4000, 426};
    game.camera_x = 4000 - 330;
}

void prepare(Forest& game, const benchmark::State& state) {
    switch (state.range(0)) {
        case 0: empty_scene(game); break;
        case 1: at_lava_crossing(game); break;
        case 2: on_the_ferry(game); break;
        default: among_the_machines(game); break;
    }
}

const char* scene_name(const benchmark::State& state) {
    static const char* const NAMES[] = {"empty scene", "chapter one, lava crossing", "chapter two, on the ferry",
                                        "chapter three, among the machines"};
    return NAMES[state.range(0)];
}

void fixed_step(benchmark::State& state) {
    platform::Headless headless;
    auto game = Forest::create(headless.platform());
    prepare(*game, state);
    for (auto _ : state) {
        game->step();
        game->hanging = state.range(0) == 1;
    }
    state.SetLabel(scene_name(state));
}
BENCHMARK(fixed_step)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void draw_pass_software(benchmark::State& state) {
    platform::Headless headless;
    auto game = Forest::create(headless.platform());
    prepare(*game, state);
    game->step();
    auto& canvas = headless.canvas();
    for (auto _ : state) {
        canvas.begin_frame();
        game->draw(canvas);
        canvas.flush();
    }
    state.SetLabel(scene_name(state));
}
BENCHMARK(draw_pass_software)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Needs a display: run under Xvfb where there is none (./dev bench does).
void draw_pass_window(benchmark::State& state) {
    platform::SdlSession sdl(false);
    platform::Window window("Batu bench");
    if (!window.ok()) {
        state.SkipWithError("no window could be opened");
        return;
    }
    platform::Audio audio;
    platform::Files files(platform::Files::default_data_dir() + "bench/", platform::Files::default_resource_dir());
    platform::Process process({}, {}, platform::Process::build_settings());
    platform::Http http(files);
    auto game = Forest::create({audio, files, process, http});
    prepare(*game, state);
    game->step();
    auto& canvas = window.canvas();
    for (auto _ : state) {
        window.poll_events();
        canvas.begin_frame();
        game->draw(canvas);
        window.present();
    }
    state.SetLabel(scene_name(state));
}
BENCHMARK(draw_pass_window)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The hero running and jumping through a field of 31 platforms.
void movement_step_31_platforms(benchmark::State& state) {
    platform::Headless headless;
    auto game = Forest::create(headless.platform());
    empty_scene(*game);
    game->platforms.push_back({0, 470, game->WORLD_END, 100});
    for (int i = 0; i < 30; ++i) game->platforms.push_back({200.0f + i * 300.0f, 380.0f - (i % 3) * 40.0f, 160, 20});
    game->p = {130, 426};
    headless.key(platform::Key::right, true);
    for (const auto& event : headless.events()) game->handle(event);
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 40 == 0) game->jump_buffer = 0.14f;
        if (game->p.x > game->WORLD_END - 100) game->p = {130, 426};
        game->step();
    }
}
BENCHMARK(movement_step_31_platforms)->Unit(benchmark::kMicrosecond);

// Start-up's trimming of every cell of the forest's pictures.
void prepare_forest_bounds(benchmark::State& state) {
    platform::Headless headless;
    batu::ForestArt art = batu::load_forest_art(headless.files());
    for (auto _ : state) {
        batu::prepare_forest_bounds(art);
        benchmark::DoNotOptimize(art.sprite_bounds);
    }
}
BENCHMARK(prepare_forest_bounds)->Unit(benchmark::kMillisecond);

// The first start-up of the process, decoding every picture (run it alone,
// `./dev bench --benchmark_filter=cold`, or the pictures are already decoded).
void cold_start_up(benchmark::State& state) {
    platform::Headless headless;
    for (auto _ : state) benchmark::DoNotOptimize(Forest::create(headless.platform()));
}
BENCHMARK(cold_start_up)->Iterations(1)->Unit(benchmark::kMillisecond);

// A game node's start-up once the pictures are decoded (every later scene):
// trimming every sheet, tracing the dogs, synthesizing the sounds, building
// the world.
void warm_start_up(benchmark::State& state) {
    platform::Headless headless;
    benchmark::DoNotOptimize(Forest::create(headless.platform()));
    for (auto _ : state) benchmark::DoNotOptimize(Forest::create(headless.platform()));
}
BENCHMARK(warm_start_up)->Unit(benchmark::kMillisecond);

// Decoding the pictures of the pass and the mill, as the first start-up does.
void decode_pass_and_mill_pictures(benchmark::State& state) {
    platform::Headless headless;
    const char* names[] = {"assets/chapter2/ruins-v1.png", "assets/chapter2/stone-v1.png",
                           "assets/chapter2/ghost-v1.png", "assets/chapter2/cardon-v1.png",
                           "assets/chapter2/gatekeeper-v1.png", "assets/chapter3/ashen-mill-v1.png",
                           "assets/chapter3/creatures-v1.png"};
    for (auto _ : state)
        for (const char* name : names) benchmark::DoNotOptimize(platform::Image::load(headless.files().resource_path(name)));
}
BENCHMARK(decode_pass_and_mill_pictures)->Unit(benchmark::kMillisecond);

// Decoding the forest's pictures from their PNG files, as the first start-up does.
void decode_forest_pictures(benchmark::State& state) {
    platform::Headless headless;
    const char* names[] = {"assets/sprites-v2.png", "assets/sprites-protection-v1.png", "assets/bats-v1.png",
                           "assets/gold-loot-v1.png", "assets/forest-v2.png", "assets/tree-thorns-v1.png",
                           "assets/vine-v2.png", "assets/lava-v1.png", "assets/water-v1.png",
                           "assets/chest-empty-v1.png", "assets/story-stork-v1.png", "assets/victory-lamps-v1.png"};
    for (auto _ : state)
        for (const char* name : names) benchmark::DoNotOptimize(platform::Image::load(headless.files().resource_path(name)));
}
BENCHMARK(decode_forest_pictures)->Unit(benchmark::kMillisecond);

}  // namespace

// Tracing, simplifying and cutting the dog's four outlines, as the first start-up does.
void prepare_dogs(benchmark::State& state) {
    platform::Headless headless;
    auto sheet = platform::Image::load_packaged(headless.files().resource_path(batu::CastleDetailArt::IMAGE));
    if (!sheet) {
        state.SkipWithError("no dog sheet");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(batu::CastleDetailArt::trace_dogs(*sheet));
}
BENCHMARK(prepare_dogs)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
