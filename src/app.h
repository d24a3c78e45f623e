// The application: owns the platform and the current scene, runs the loop,
// and carries out a requested scene change after the step that asked for it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/scene.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/main_loop.h"
#include "platform/platform.h"
#include "platform/process.h"

namespace batu {

using SceneFactory = std::function<std::unique_ptr<Scene>(platform::Platform)>;

// The scenes the game can change to, by name.
std::map<std::string, SceneFactory> scene_factories();
inline constexpr const char* FIRST_SCENE = "forest";

class App : public platform::LoopClient {
public:
    App(platform::Platform platform, std::map<std::string, SceneFactory> factories);

    void handle(const platform::InputEvent& event) override;
    void poll() override;
    bool step() override;
    void draw(platform::Canvas& canvas) override;
    bool running() const override { return running_; }

    Scene& scene() { return *scene_; }

private:
    void change_scene(const std::string& name);

    platform::Platform platform_;
    std::map<std::string, SceneFactory> factories_;
    std::unique_ptr<Scene> scene_;
    bool running_ = true;
};

}  // namespace batu
