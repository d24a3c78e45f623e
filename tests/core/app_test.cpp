// The app carries out a scene change after the step that asked for it, and
// hands network replies to the game once a frame.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app.h"
#include "core/forest.h"
#include "platform/headless.h"
#include "support/loopback_responder.h"

namespace batu {
namespace {

// Stands in for a real scene and writes its opening, events, steps and closing to a log that the
// test owns. The scene named first asks for the second from inside its own step, which lets the
// log show when the app makes the change. Scenes also log from their destructors, so the log must
// be declared before the app and so outlive it.
struct CountingScene : Scene {
    explicit CountingScene(platform::Platform platform, std::string name, std::vector<std::string>& log)
        : platform_(platform), name_(std::move(name)), log_(log) {
        log_.push_back("open " + name_);
    }
    ~CountingScene() override { log_.push_back("close " + name_); }
    void handle(const platform::InputEvent&) override { log_.push_back("event " + name_); }
    bool step() override {
        log_.push_back("step " + name_);
        if (name_ == "first") platform_.process.request_scene("second");
        return true;
    }
    void draw(platform::Canvas&) const override {}

    platform::Platform platform_;
    std::string name_;
    std::vector<std::string>& log_;
};

TEST(App, ChangesSceneAfterTheStepAndEndsOnQuit) {
    platform::Headless headless;
    std::vector<std::string> log;
    std::map<std::string, SceneFactory> factories;
    for (const char* name : {"forest", "second"}) {
        // The app opens its first scene under the key forest, while the scene logs as first, the
        // name that triggers the change request. The factory copies the name because this variable
        // ends with each turn of the loop.
        const std::string scene = name == std::string("forest") ? "first" : name;
        factories[name] = [&log, scene](platform::Platform p) { return std::make_unique<CountingScene>(p, scene, log); };
    }
    App app(headless.platform(), factories);
    app.step();
    platform::InputEvent key;
    key.type = platform::InputEvent::Type::key_down;
    app.handle(key);
    // The old scene closes before the new one is built, and a key arriving after the step goes to
    // the new one.
    EXPECT_EQ(log, (std::vector<std::string>{"open first", "step first", "close first", "open second", "event second"}));
    EXPECT_TRUE(app.running());
    platform::InputEvent quit;
    quit.type = platform::InputEvent::Type::quit;
    app.handle(quit);
    EXPECT_FALSE(app.running());
}

TEST(App, RepliesReachTheGameWhenTheFrameIsPolledNotWhenItSteps) {
    testing::LoopbackResponder peer([](const testing::ReceivedRequest&) { return testing::http_answer(200, "{}"); });
    platform::Headless headless;
    std::vector<std::string> log;
    App app(headless.platform(),
            {{"forest", [&log](platform::Platform p) { return std::make_unique<CountingScene>(p, "forest", log); }}});
    bool answered = false;
    headless.http().send({.url = peer.url("/")}, [&](const platform::HttpResult&) { answered = true; });
    // Stepping for 300 ms without a poll gives the local reply time to arrive, so a callback run
    // from step would show up here.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) app.step();
    EXPECT_FALSE(answered);
    // The deadline turns a reply that never comes into a failed check instead of an endless loop.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!answered && std::chrono::steady_clock::now() < give_up) {
        app.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(answered);
}

TEST(App, StartsOnTheForestScene) {
    platform::Headless headless;
    App app(headless.platform(), scene_factories());
    auto* forest = dynamic_cast<Forest*>(&app.scene());
    // The cast gives null for any other scene type, so the test must stop here before reading the
    // mode.
    ASSERT_NE(forest, nullptr);
    EXPECT_EQ(forest->mode, Mode::title);
}

}  // namespace
}  // namespace batu
