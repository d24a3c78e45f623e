// The game node's side of the player hub: it creates the hub at start-up,
// opens it, hands it the input while it shows and draws it over the game;
// the hub reaches back only through HubGame.
#include "core/forest.h"
#include "online/player_portal.h"

namespace batu {

namespace {

class ForestHubGame final : public HubGame {
public:
    explicit ForestHubGame(Forest& game) : game_(game) {}

    int chapter() const override { return game_.chapter; }
    std::string language() const override { return game_.language; }
    Color accent() const override { return game_.MINT; }
    bool on_title() const override { return game_.mode == Mode::title; }

    float music_level() const override { return game_.music_level; }
    float effects_level() const override { return game_.effects_level; }
    void set_audio(float music, float effects) override { game_._set_audio(music, effects); }
    std::string movement_scheme() const override { return game_.movement_scheme; }
    std::string fire_scheme() const override { return game_.fire_scheme; }
    void set_controls(const std::string& movement, const std::string& firing) override {
        game_._set_controls(movement, firing);
    }
    std::string controls_hint() const override { return game_._controls_hint(); }
    void effect_tone(float frequency, float duration, float volume, float slide) override {
        game_._sfx(frequency, duration, volume, slide);
    }
    void release_held_input() override {
        game_.touches.clear();
        game_.mouse_fire_held = false;
    }

    void notice(const std::string& text, float seconds) override { game_._notice(text, seconds); }

    void reread_save() override { game_._read_save(); }
    void begin_play(bool resume) override {
        if (resume) {
            game_._start(true);
        } else {
            game_._begin_story();
        }
    }
    void choose_chapter(int chapter) override {
        game_.carry_loadout.reset();
        game_._select_chapter(chapter);
        game_.mode = Mode::title;
    }
    void enter_chapter(int chapter) override {
        if (chapter == 4) {
            game_._enter_fourth_chapter(true, false);
        } else {
            game_._enter_final_chapter(true, false);
        }
    }

    // Only the run being played speaks on its own screens; an older run's
    // report, sent late, leaves them alone.
    void score_answered(const std::string& run_id, bool settled, const std::string& message) override {
        if (run_id.empty() || run_id != game_.run_id) return;
        game_.ranking_status = message;
        if (settled) game_.submit_pending = false;
    }

private:
    Forest& game_;
};

}  // namespace

// The stored session is checked by a request, whose answer comes only once
// the start-up has finished and the game polls the network.
void Forest::_create_hub() {
    hub_ = std::make_unique<PlayerPortal>(platform_, std::make_unique<ForestHubGame>(*this));
    hub_->check_stored_session();
}

PlayerPortal& Forest::hub() { return *hub_; }
const PlayerPortal& Forest::hub() const { return *hub_; }

bool Forest::hub_visible() const { return hub_ && hub_->visible(); }

bool Forest::_cloud_fetching() const { return hub_ && hub_->cloud().loading; }

int Forest::_signed_in_account() const { return hub_ ? hub_->client.owner_id() : 0; }

void Forest::_open_hub(const std::string& section) { hub_->open(section); }

void Forest::_open_hub_to_play(const std::string& section) { hub_->open(section, true); }

void Forest::_hand_to_hub(const platform::InputEvent& event) {
    if (event.type == platform::InputEvent::Type::key_down && held_keys_.count(event.key)) swallowed_keys_.insert(event.key);
    if (event.type == platform::InputEvent::Type::pad_down) gamepads_.swallow(event.pad, event.pad_button);
    hub_->handle(event);
}

// Play stands still under the hub; only its caret blinks and its lists coast.
void Forest::_step_hub(float dt) { hub_->step(dt); }

void Forest::_draw_hub(platform::Canvas& canvas) const {
    if (hub_visible()) hub_->draw(canvas);
}

}  // namespace batu
