// What the player hub may ask of the game node it belongs to, and nothing
// more: the settings its sections change, the chapter save it rereads after
// a change of account, and the ways a run can start from it. The game node
// hands the hub an implementation when it creates it.
#pragma once

#include <string>

#include "platform/geometry.h"

namespace batu {

class HubGame {
public:
    virtual ~HubGame() = default;

    virtual int chapter() const = 0;
    virtual std::string language() const = 0;
    // The chapter's accent colour, which the hub's widgets are drawn in.
    virtual Color accent() const = 0;
    virtual bool on_title() const = 0;

    virtual float music_level() const = 0;
    virtual float effects_level() const = 0;
    virtual void set_audio(float music, float effects) = 0;
    virtual std::string movement_scheme() const = 0;
    virtual std::string fire_scheme() const = 0;
    virtual void set_controls(const std::string& movement, const std::string& firing) = 0;
    virtual std::string controls_hint() const = 0;
    virtual void effect_tone(float frequency, float duration, float volume, float slide) = 0;
    // Fingers and the mouse let go of whatever they held in play.
    virtual void release_held_input() = 0;
    // The game's notice banner, for news of the cloud saves.
    virtual void notice(const std::string& text, float seconds) = 0;

    // The chapter save belongs to the signed-in account: read it again after a change.
    virtual void reread_save() = 0;
    // The chapter chosen now starts: from its save when resuming, else with its story.
    virtual void begin_play(bool resume) = 0;
    // Chapters one to three: chosen, with no powers carried over, on the title screen.
    virtual void choose_chapter(int chapter) = 0;
    // Chapters four and five: their own scenes, entered to resume their saves.
    virtual void enter_chapter(int chapter) = 0;
    // The backend answered a finished run's report: `settled` when it was
    // taken or refused for good, and the line the player is shown about it.
    virtual void score_answered(const std::string& run_id, bool settled, const std::string& message) = 0;
};

}  // namespace batu
