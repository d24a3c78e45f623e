// The game node of chapters one to three, and the base of chapters four and
// five, which derive from it and replace its virtual operations. It owns all
// game state and runs the fixed step in a fixed order; the order lives here
// and nowhere else.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "castle/castle_detail_art.h"
#include "castle/fantasy_polish.h"
#include "chapters/chapter_three.h"
#include "chapters/chapter_two.h"
#include "chapters/hidden_cache.h"
#include "chapters/mill_hardware.h"
#include "core/chapter_numbers.h"
#include "core/chapter_save.h"
#include "core/enemy_audio.h"
#include "core/progression.h"
#include "core/forest_art.h"
#include "core/palette.h"
#include "core/records.h"
#include "core/run_points.h"
#include "core/scene.h"
#include "frontend/button_focus.h"
#include "frontend/gamepads.h"
#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/input_event.h"
#include "platform/platform.h"

namespace batu {

class PlayerPortal;

// Chapter one's story: where Batu runs and how far Gülfem has been carried off.
struct ChasePose {
    float chase = 0;
    float hero_x = 220;
    bool running = false;
    float abduct = 0;
    float gone = 0;
};

enum class Mode { title, intro, playing, paused, shop, complete, victory, rescue };
const char* mode_name(Mode mode);

inline constexpr float STEP_DT = 1.0f / 60.0f;

inline constexpr Color PANEL_FILL = Color::hex(0x153e38);
inline constexpr Color PANEL_BORDER = Color::hex(0x467266);

class Forest : public Scene {
public:
    explicit Forest(platform::Platform platform);
    ~Forest() override;

    // Makes the chapter-one-to-three game node and runs its start-up.
    static std::unique_ptr<Forest> create(platform::Platform platform);

    void handle(const platform::InputEvent& event) override;
    bool step() override;
    void draw(platform::Canvas& canvas) const override;
    void scene_unavailable(const std::string& name) override;

    // --- fixed values -------------------------------------------------------
    static constexpr Vec2 SIZE{28, 44};
    static constexpr float GRAVITY = 1500;
    static constexpr float SPEED = 250;
    static constexpr float JUMP = -590;
    static constexpr Rect LAVA{7800, 470, 780, 100};
    static constexpr float EXIT_GATE_X = 9810;
    static constexpr float MUSIC_VOLUME_DB = -18;
    static constexpr const char* SAVE_FILE = "forest-save.json";
    static constexpr float GROUND_TOP = 470;
    static constexpr float HERO_GROUND_Y = 426;
    static constexpr float START_X = 130;
    static constexpr int MAX_HP = 4;
    // The mouse acts as a finger of its own in `touches`.
    static constexpr int MOUSE_FINGER = -100;
    // The HUD's header buttons, and the strip that covers both and the gap between.
    static constexpr Rect MUTE_BUTTON{842, 18, 44, 42};
    static constexpr Rect PAUSE_BUTTON{898, 18, 44, 42};
    static constexpr Rect HUD_BUTTONS{842, 18, 100, 42};

    // --- per-chapter values (set by _select_chapter) ----------------------
    int chapter = 1;
    Color MINT = chapter_numbers(1).mint;
    float WORLD_END = chapter_numbers(1).world_end;
    float SHOP_DOOR_X = chapter_numbers(1).shop_door_x;
    int boss_max_hp = chapter_numbers(1).boss_max_hp;
    int boss_reward = chapter_numbers(1).boss_reward;
    float boss_start = chapter_numbers(1).boss_start;
    float arena_start = chapter_numbers(1).arena_start;
    float arena_checkpoint = chapter_numbers(1).arena_checkpoint;
    std::vector<float> markers = chapter_numbers(1).markers;

    // --- mode and clocks ----------------------------------------------------
    Mode mode = Mode::title;
    float tick = 0;
    float elapsed = 0;
    float intro_time = 0;
    float victory_time = 0;
    std::string message;
    float message_timer = 0;
    float save_timer = 0;
    float torch_timer = 0;
    float lit_marker = START_X;

    // --- hero ---------------------------------------------------------------
    Vec2 p{START_X, HERO_GROUND_Y};
    Vec2 velocity;
    int face = 1;
    bool grounded = false;
    bool climbing = false;
    float coyote = 0;
    float jump_buffer = 0;
    int jumps_used = 0;
    int hp = MAX_HP;
    float invincible = 0;
    float shot_timer = 0;
    float checkpoint = START_X;
    bool hanging = false;
    float grab_lock = 0;
    float bird_time = 0;
    Vec2 bird_ring{7750, 290};
    bool crossing_done = false;

    // --- powers -------------------------------------------------------------
    int damage = 1;
    bool shield = false;
    bool boots = false;
    bool long_range = false;
    bool rapid_fire = false;
    bool double_jump = false;
    bool super_magic = false;
    bool flash_boots = false;
    float super_magic_clock = 0;
    int super_magic_waves = 0;
    bool super_magic_latched = false;
    std::set<std::string> inherited_powers;
    std::optional<PowerSnapshot> carry_loadout;

    // --- economy ------------------------------------------------------------
    int gold = 0;
    int total_gold = 0;
    int secrets = 0;
    std::map<std::string, int> potion_prices;
    int potion_budget = 0;
    int maximum_gold = 0;
    int enemy_reward = 30;
    int shop_focus_item = -1;

    // --- world --------------------------------------------------------------
    std::vector<Rect> platforms;
    std::vector<Rect> vines;
    std::vector<Rect> ladders;
    std::vector<Rect> hazards;
    std::vector<Coin> coins;
    std::vector<Chest> chests;
    std::vector<Enemy> enemies;
    std::vector<Bolt> projectiles;
    std::vector<HostileShot> hostile;
    std::vector<Particle> particles;
    std::vector<Loot> loot;
    std::vector<int> collected_loot;

    // --- boss ---------------------------------------------------------------
    int boss_hp = 24;
    float boss_x = 8650;
    int boss_dir = -1;
    float boss_timer = 0;
    bool boss_defeated = false;

    // --- chapter-two key and gate ------------------------------------------
    bool castle_key_owned = false;
    bool castle_key_spawned = false;
    Vec2 castle_key_position;
    bool exit_gate_open = false;
    float exit_gate_animation = 0;

    // --- run and ranking ----------------------------------------------------
    int run_serial = 0;
    int run_user = 0;
    std::string run_id;
    bool timer_started = false;
    bool chapter_finished = false;
    bool submit_pending = false;
    int enemy_kills = 0;
    int lost_hearts = 0;
    int deaths = 0;
    std::string ranking_status;
    bool cloud_start_busy = false;

    // --- settings and input -------------------------------------------------
    std::string language = "tr";
    bool muted = false;
    float music_level = 1;
    float effects_level = 1;
    std::string movement_scheme = "arrows";
    std::string fire_scheme = "space";
    bool touch_enabled = false;
    std::map<int, std::string> touches;
    std::string pointer_action;
    bool mouse_fire_held = false;
    Vec2 mouse_position{-1, -1};  // where the pointer hovers, for the shop's explanations
    // Registered by the draw pass, in drawing order; the first hit wins.
    mutable ButtonRegistry buttons;
    // The screen the registry was drawn for (_screen_id), and its last primary
    // button, where the keyboard's and controller's focus starts.
    mutable int buttons_screen = -1;
    mutable std::string first_choice;
    // The keyboard's and controller's focus on the screen buttons: shown once
    // a key or controller button is used on a screen, hidden again when the
    // mouse or a finger takes over.
    std::string focus_key;  // the button moved to; empty: the screen's first choice
    bool focus_shown = false;
    int focus_screen = -1;  // the screen (_screen_id) the focus belongs to
    // The title asks before a fresh run replaces the run saved at a lamp.
    bool asking_fresh_start = false;

    // --- camera and save ----------------------------------------------------
    float camera_x = 0;
    float camera_y = 0;
    std::optional<ChapterSave> saved;

    platform::FontWeight font = platform::FontWeight::regular;

    // --- owned art objects ---------------------------------------------------
    ForestArt art;
    MillHardware mill_hardware;
    HiddenCache hidden_cache;
    ChapterTwo chapter_two;
    ChapterThree chapter_three;
    EnemyAudio enemy_audio;
    // The voices of the moment; each is released when it has finished.
    platform::VoiceId hero_hurt_voice = platform::NO_VOICE;
    platform::VoiceId boss_laugh_voice = platform::NO_VOICE;
    platform::VoiceId boss_pain_voice = platform::NO_VOICE;
    platform::VoiceId boss_voice = platform::NO_VOICE;
    Progression progression;
    CastleDetailArt detail_art;
    FantasyPolish fantasy_polish;

    // --- drawing helpers the chapters share ----------------------------------
    // Whether a thing at world x lies within `reach` of the screen's centre.
    bool _near_view(float x, float reach) const;
    void _sprite(platform::Canvas& canvas, int index, Vec2 bottom, float height, bool flip = false,
                 Color tint = WHITE) const;
    void _gold_sprite(platform::Canvas& canvas, Vec2 center, int kind, float height) const;
    virtual void _rock_strip(platform::Canvas& canvas, Rect rect, bool ground) const;
    void _wooden_sign(platform::Canvas& canvas, Rect rect, bool outside) const;
    // A screen button: drawn, and registered for the pointer under `key`. Its
    // title is translated unless it is a name (the signed-in player's).
    void _button(platform::Canvas& canvas, const std::string& key, Rect rect, std::string_view title,
                 bool primary = false, bool translated = true) const;
    // The text in the current language: Turkish as written, else translated.
    std::string _localize(std::string_view text) const;
    int _points() const;
    RunCounts _run_counts() const;
    ChasePose _intro_chase_pose(float t) const;
    void _story_actor(platform::Canvas& canvas, int index, Vec2 bottom, float height, Color tint = WHITE) const;

    // --- operations other parts of the game call -------------------------
    virtual void _select_chapter(int number);
    virtual std::string _chapter_name() const;
    virtual void _build_world();
    virtual void _start(bool resume);
    virtual void _begin_story();
    void _end_story();

    void _notice(const std::string& text, float duration);
    void _burst(Vec2 at, Color color, int count);
    void _sfx(float frequency, float duration, float volume, float slide);
    void _text(platform::Canvas& canvas, Vec2 at, std::string_view text, float size = 18, Color color = CREAM) const;
    void _center(platform::Canvas& canvas, float y, std::string_view text, float size, Color color = CREAM) const;
    void _panel(platform::Canvas& canvas, Rect rect, Color color = PANEL_FILL, Color border = PANEL_BORDER) const;

    virtual bool _action(const std::string& name) const;
    void _configure_controls();
    void _set_controls(const std::string& movement, const std::string& firing);
    void _set_audio(float music, float effects);
    void _set_language(const std::string& code);
    std::string _controls_hint() const;
    void _pause();
    std::vector<std::pair<std::string, Rect>> _touch_rects() const;
    std::string _touch_action(Vec2 point) const;
    virtual void _pointer(Vec2 point, int finger);
    // Which screen is up: the mode, and whether the title is asking about a fresh start.
    int _screen_id() const;
    // The button the focus rests on in the frame last drawn; null while that frame shows another screen.
    const std::pair<std::string, Rect>* _focused_button() const;
    // The title's start: straight into the story, or first the question when a run is saved.
    void _start_from_title();

    Rect _hero_rect() const;
    virtual Rect _near_climb() const;
    void _move_on_climb(Rect climbable, float horizontal, float dt);
    virtual void _move_player(float dt);

    // Where the title, completion and shop screens lead.
    virtual void _request_start(bool resume);
    void _request_verified_start(bool resume);
    void _open_hub_to_play(const std::string& section);
    void _stop_music();
    bool _effects_silent() const;
    void _prepare_music();
    void _check_updates(bool manual);
    virtual void _open_hub(const std::string& section);
    virtual void _continue_chapter();
    void _enter_fourth_chapter(bool resume, bool verified);
    void _enter_final_chapter(bool resume, bool verified);
    // The signed-in account as a chapter-four or chapter-five scene takes it over.
    nlohmann::json _account_record() const;
    // What a chapter-four or chapter-five scene is handed on arrival.
    nlohmann::json _journey_record(const PowerSnapshot& powers, int owner, bool resume) const;
    // The dog's state carried from a just-finished chapter four; empty before then.
    virtual nlohmann::json _companion_record() const;
    void _buy(const std::string& item);
    bool _owns(const std::string& item) const;
    bool _shop_door_open() const;
    virtual void _chapter_done();
    void _record_completion();
    void _submit_run();
    virtual void _remember_purchases();
    void _try_upgrades();
    virtual void _finish();
    virtual void _hurt(float from_x, bool boss_attack = false);
    virtual void _respawn();
    void _spawn_hostile(Vec2 origin, Vec2 speed, float lifetime);
    // A bolt's turn at everything it can strike; true when it struck something.
    bool _bolt_hits(const Bolt& bolt);
    Rect _enemy_rect(const Enemy& enemy) const;
    void _update_bat(Enemy& bat, float dt);
    // The hero's box for touching things: crouched while ducking on the ground.
    Rect _contact_rect() const;
    void _spawn_loot(int source, Vec2 position, int value);
    Vec2 _safe_loot_position(Vec2 position) const;
    void _enemy_alert(const Enemy& enemy);
    // A moving platform takes along the hero standing on it and the gold resting on it.
    void _carry_riders(Rect old, Rect moved, float tolerance);
    virtual void _read_save();
    virtual void _save(bool complete = false);
    // The save file of an owner: -1 the signed-in account, 0 the guest file.
    std::string _save_path(int owner = -1) const;
    ChapterSave _save_record(bool complete) const;
    virtual PowerSnapshot _power_snapshot() const;
    void _apply_powers(const PowerSnapshot& powers);
    virtual void _inherit_previous_chapter();
    virtual void _boss_react(const std::string& reaction);
    virtual void _sync_music();
    void _stop_boss_voice();
    void _hero_ah();
    void _update_super_magic(float dt);
    void _begin_timed_run();
    void _calculate_prices();
    // The Turkish or the English text, by the current language.
    const char* _say(const char* turkish, const char* english) const;

    // The player hub, made at start-up and kept for the node's life.
    PlayerPortal& hub();
    const PlayerPortal& hub() const;
    // Whether the player hub or the updater's dialog covers the game.
    virtual bool hub_visible() const;
    virtual bool update_dialog_visible() const { return false; }
    virtual bool updater_dialog_visible() const { return false; }
    // The cloud copy of the progress is being fetched.
    virtual bool _cloud_fetching() const;

    // Cosmetic randomness (particles) comes from here so tests can repeat it.
    void seed_random(uint32_t seed) { cosmetic_random_.seed(seed); }

    platform::Platform& platform() { return platform_; }

protected:
    // Input.
    void _track_held_input(const platform::InputEvent& event);
    // While the hub shows every event is its own; a key or button it takes
    // holds nothing in play until let go.
    void _hand_to_hub(const platform::InputEvent& event);
    bool _key_bound_to(platform::Key key, const std::string& action) const;
    void _handle_key_press(platform::Key key);
    void _handle_pad_press(const platform::InputEvent& event);
    void _handle_mouse_press(Vec2 point);
    // The focus: moved, pressed and sent back by keys and controller buttons.
    bool _button_screen() const;
    void _follow_screen_change();
    void _show_focus();
    void _focus_on(const std::string& key);
    void _accept(bool enter_shortcuts);
    void _go_back();
    void _move_focus(Direction direction);
    bool _touch_button_available(const std::string& key) const;
    void _press_button(const std::string& key);

    // Start-up, in order; derived chapters run the same sequence.
    void start_up();
    void _attach_updater();
    void _initialize_modules();
    void _read_controls_file();
    void _read_audio_file();
    void _create_hub();
    void _read_language();
    void _prepare_images_and_music();
    void _choose_chapter();
    void _detect_touch();
    void _queue_update_check();

    // Pieces of a run's start.
    virtual void _lay_out_chapter();
    void _restore_run();
    int _most_secrets() const;
    bool _saved_drop_fits(const SavedLoot& drop) const;
    void _queue_cloud_save(const ChapterSave& record);
    void _restore_chapter_modules();
    void _stop_hero_voice();
    int _signed_in_account() const;
    bool _verify_before_entering(std::function<void()> enter);
    void _register_ranked_run();
    void _resume_ranked_run();
    // Registers the run with the backend; its reply is for this run and owner only.
    void _begin_ranked_run();

    // The fixed step, in order.
    void _step_hub(float dt);
    void _announce_update_if_due();
    void _advance_victory(float dt);
    void _advance_intro(float dt);
    void _update_particles(float dt);
    void _update_moving_parts(float dt);
    bool _any_movement_held() const;
    void _update_hero(float dt);
    void _move_freely(int move, float dt);
    void _grab_ring();
    void _release_ring();
    void _move_on_ring(float dt);
    void _keep_hero_in_world();
    void _check_arena_entry();
    void _update_firing();
    void _fire_bolt();
    virtual void _update_objects(float dt);
    void _update_hidden_cache(float dt);
    void _update_coins();
    void _update_loot(float dt);
    void _update_chests();
    void _update_enemies(float dt);
    void _update_hazards();
    void _update_lamps();
    void _update_boss(float dt);
    void _update_bolts(float dt);
    void _update_hostile(float dt);
    void _reset_chapter_machinery();
    void _update_stork(float dt);
    void _notice_boss_defeat();
    Rect _boss_rect() const;
    bool _strike_boss(const Bolt& bolt);
    void _defeat_boss();
    // Hooks where the chapter modules take over their own enemies and machines.
    virtual void _chapter_update_enemy(Enemy& enemy, float dt);
    virtual bool _chapter_strike(const Bolt& bolt);
    virtual void _chapter_update_star(HostileShot& star, float dt);
    void _drop_castle_key(Vec2 at);
    void _update_chapter_two_gate(float dt);
    void _update_key_and_gate(float dt);
    void _check_shop_door();
    bool* _power_flag(const std::string& item);
    const bool* _power_flag(const std::string& item) const;
    void _follow_camera(float dt);
    void _periodic_save();

    // The draw pass, in order.
    void _draw_layers(platform::Canvas& canvas) const;
    virtual void _background(platform::Canvas& canvas) const;
    virtual void _title(platform::Canvas& canvas) const;
    virtual void _intro_scene(platform::Canvas& canvas) const;
    virtual void _victory_scene(platform::Canvas& canvas) const;
    void _forest_story(platform::Canvas& canvas) const;
    void _title_card(platform::Canvas& canvas) const;
    virtual void _world(platform::Canvas& canvas) const;
    virtual void _hero(platform::Canvas& canvas) const;
    void _particles(platform::Canvas& canvas) const;
    virtual void _hud(platform::Canvas& canvas) const;
    void _touch_controls(platform::Canvas& canvas) const;
    void _water(platform::Canvas& canvas) const;
    void _platforms(platform::Canvas& canvas) const;
    void _climbables_and_thorns(platform::Canvas& canvas) const;
    void _gold(platform::Canvas& canvas) const;
    void _chests(platform::Canvas& canvas) const;
    void _chest_cover(platform::Canvas& canvas, Vec2 at) const;
    // Enemies and bosses of the chapters that draw their own.
    virtual void _chapter_enemy(platform::Canvas& canvas, const Enemy& enemy) const;
    virtual void _chapter_boss(platform::Canvas& canvas) const;
    void _lamp_posts(platform::Canvas& canvas) const;
    void _enemies(platform::Canvas& canvas) const;
    void _bat(platform::Canvas& canvas, const Enemy& bat) const;
    void _boss(platform::Canvas& canvas) const;
    void _shots(platform::Canvas& canvas) const;
    void _shop_front(platform::Canvas& canvas) const;
    void _passage_gate_and_key(platform::Canvas& canvas) const;
    void _lava_and_stork(platform::Canvas& canvas) const;
    void _stork(platform::Canvas& canvas) const;
    void _torch(platform::Canvas& canvas) const;
    int _hero_pose() const;
    void _boss_bar(platform::Canvas& canvas) const;
    virtual void _mode_screen(platform::Canvas& canvas) const;
    virtual void _pause_menu(platform::Canvas& canvas) const;
    void _shop_screen(platform::Canvas& canvas) const;
    virtual void _completion(platform::Canvas& canvas) const;
    void _fresh_start_question(platform::Canvas& canvas) const;
    void _focus_ring(platform::Canvas& canvas) const;
    bool _focus_rests_on(const std::string& key) const;
    std::string _account_label() const;
    void _notice_banner(platform::Canvas& canvas) const;
    void _draw_hub(platform::Canvas& canvas) const;

    static float toward_zero(float value, float dt) { return value > dt ? value - dt : 0.0f; }

    platform::Platform platform_;
    std::set<platform::Key> held_keys_;
    // Keys that pressed something on a screen hold no action until let go.
    std::set<platform::Key> swallowed_keys_;
    std::map<std::string, std::vector<platform::Key>> action_keys_;
    Gamepads gamepads_;
    std::mt19937 cosmetic_random_{20261230};
    std::unique_ptr<PlayerPortal> hub_;
};

}  // namespace batu
