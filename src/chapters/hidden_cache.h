// The great secret of chapters one to three: an invisible platform that
// appears after three shots at its spot from the right place, and on it a
// reward that appears after three more shots fired while standing on it.
#pragma once

#include "core/records.h"
#include "platform/canvas.h"
#include "platform/geometry.h"

namespace batu {

class Forest;

// What a save keeps of the cache.
struct HiddenCacheRecord {
    int platform_hits = 0;
    int reward_hits = 0;
    bool revealed = false;
    bool reward_revealed = false;
    bool collected = false;
    bool hint_seen = false;
    int hint_style = 0;  // records before the falling-spark clue show it again
    bool stood = false;
};

class HiddenCache {
public:
    static constexpr int REWARD = 250;
    static constexpr float HINT_DURATION = 3.0f;
    static constexpr int HINT_STYLE = 2;
    static constexpr int HITS_NEEDED = 3;

    void reset(Forest& game);
    void restore(const HiddenCacheRecord& record);
    HiddenCacheRecord snapshot() const;
    void update(float dt);
    // True when the bolt counted here; a counted bolt is used up.
    bool strike(const Bolt& bolt);
    void draw_world(platform::Canvas& canvas) const;

    Rect platform;
    Rect target;
    Vec2 reward_at;
    int platform_hits = 0;
    int reward_hits = 0;
    bool revealed = false;
    bool reward_revealed = false;
    bool collected = false;
    bool hint_seen = false;
    float hint_time = 0;
    float flash_time = 0;
    bool stood_on_platform = false;
    float reward_visible_time = 0;

private:
    bool hero_at_shooting_spot() const;
    bool hero_on_platform() const;
    Rect reward_target() const;
    void show_platform();

    Forest* game_ = nullptr;
};

}  // namespace batu
