// Chapter three, the Ashen Mill: its world and machinery (two closing
// bridges, launch wheels, swinging saws, fire jets), the seal and hourglass
// puzzles that pay gold, the Ash Warden's ground slam and metal stars, and
// the drawing of all of it with the chapter's skulls and spiders.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/records.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/image.h"

namespace batu {

class Forest;

// What a save keeps of the mill's puzzles.
struct MillPuzzlesRecord {
    std::array<bool, 2> solved{};
    std::array<bool, 2> claimed{};
    std::vector<int> sequence;  // written for the record; a resumed chapter starts the seals over
};

class ChapterThree {
public:
    static constexpr std::array<int, 2> PUZZLE_REWARDS = {170, 210};
    static constexpr int PUZZLE_GOLD = PUZZLE_REWARDS[0] + PUZZLE_REWARDS[1];
    // The seals in the order the inscription asks: moon, star, sun.
    static constexpr std::array<int, 3> ORDER = {2, 1, 0};
    static constexpr const char* BACKGROUND = "assets/chapter3/ashen-mill-v1.png";
    static constexpr const char* CREATURES = "assets/chapter3/creatures-v1.png";
    enum Frame { SKULL = 0, SPIDER, WARDEN, WARDEN_SLAM, FRAMES };

    // Loads the backdrop and the creature sheet, trims it and makes the
    // red-eyed copy the skulls attack with; once.
    void initialize(const platform::Files& files);
    void build(Forest& g);
    MillPuzzlesRecord snapshot() const;
    void restore(const MillPuzzlesRecord& record);
    // The machinery, hints, puzzles and the boss's slam; before the hero moves.
    void update(float dt);
    // A bolt at the seals; true when it struck one and is used up.
    bool strike(const Bolt& bolt);
    bool on_launch_wheel() const;
    bool is_wheel_support(Rect rect) const;
    // A metal star loops about its travelling base.
    void update_star(HostileShot& star, float dt) const;

    void sprite(platform::Canvas& canvas, int frame, Vec2 bottom, float height, bool flip = false, Color tint = WHITE,
                bool alert = false) const;
    void draw_enemy(platform::Canvas& canvas, const Enemy& enemy) const;
    void draw_world(platform::Canvas& canvas) const;

    Vec2 reward_position(int puzzle) const;
    Vec2 saw_position(int saw) const;
    float jet_phase(float jet_x) const;
    bool jet_burning(float jet_x) const;
    // The warning before a jet burns.
    bool jet_sputtering(float jet_x) const;

    const std::shared_ptr<const platform::Image>& background() const { return background_; }
    const std::shared_ptr<const platform::Image>& atlas() const { return atlas_; }
    const std::shared_ptr<const platform::Image>& alert_atlas() const { return alert_atlas_; }
    Rect region(int frame) const { return regions_[size_t(frame)]; }

    int moving_index = -1;
    int second_moving_index = -1;
    float launch_boost = 0;
    float clock = 0;
    std::vector<int> sequence;
    std::array<bool, 2> solved{};
    std::array<bool, 2> claimed{};
    float race_left = 0;
    float plate_hold = 0;
    bool plate_armed = true;
    std::array<bool, 2> hint_seen{};
    float slam_clock = 0;
    bool slam_warning = false;

private:
    void move_bridges();
    void carry(int index, Rect moved);
    void show_hints();
    void run_hourglass(float dt);
    void pay_rewards();
    void run_hazards();
    void run_slam(float dt);
    void lay_out_enemies() const;
    void draw_seals(platform::Canvas& canvas) const;
    void draw_puzzles(platform::Canvas& canvas) const;
    void draw_machines(platform::Canvas& canvas) const;

    Forest* game_ = nullptr;
    std::shared_ptr<const platform::Image> background_;
    std::shared_ptr<const platform::Image> atlas_;
    std::shared_ptr<const platform::Image> alert_atlas_;
    std::array<Rect, FRAMES> regions_{};
};

}  // namespace batu
