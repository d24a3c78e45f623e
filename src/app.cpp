/*
 * Passes input, steps and drawing to a single current scene, and swaps that scene when the
 * platform's process object holds a request. The factories must include FIRST_SCENE, because the
 * other calls use scene_ without checking it.
 */
#include "app.h"

#include "core/forest.h"

namespace batu {

std::map<std::string, SceneFactory> scene_factories() {
    return {
        {"forest", [](platform::Platform platform) -> std::unique_ptr<Scene> { return Forest::create(platform); }},
    };
}

App::App(platform::Platform platform, std::map<std::string, SceneFactory> factories)
    : platform_(platform), factories_(std::move(factories)) {
    change_scene(FIRST_SCENE);
}

void App::change_scene(const std::string& name) {
    auto it = factories_.find(name);
    if (it == factories_.end()) {
        // An unknown name leaves the current scene running and tells it so. During construction
        // there is no scene yet to tell.
        if (scene_) scene_->scene_unavailable(name);
        return;
    }
    // The old scene goes first: nothing but the hand-over store survives it.
    scene_.reset();
    scene_ = it->second(platform_);
}

void App::handle(const platform::InputEvent& event) {
    if (event.type == platform::InputEvent::Type::quit) {
        running_ = false;
        return;
    }
    scene_->handle(event);
}

void App::poll() { platform_.http.poll(); }

bool App::step() {
    const bool redraw = scene_->step();
    platform_.audio.update();
    // Taken only after the scene's step has returned, since change_scene() destroys the scene that
    // was just running.
    if (auto next = platform_.process.take_scene_request()) change_scene(*next);
    if (platform_.process.quit_requested()) running_ = false;
    return redraw;
}

void App::draw(platform::Canvas& canvas) { scene_->draw(canvas); }

}  // namespace batu
