// A slider for a value from 0 to 1: the knob follows a finger or the mouse
// from where it lands, and Left/Right (Home/End) move it while focused.
// With a step the value keeps to whole steps.
#pragma once

#include <functional>

#include "widgets/widget.h"

namespace batu::widgets {

inline constexpr float SLIDER_HEIGHT = 40;

class Slider : public Widget {
public:
    explicit Slider(float value = 0, std::function<void(float)> on_change = {});

    float value() const { return value_; }
    // Sets the value without telling on_change.
    void set_value(float value);
    float step = 0;        // 0: any value
    float key_step = 0.05f;
    std::function<void(float)> on_change;

    // The stretch of the track the value maps onto: the knob's centre runs
    // from its left end (0) to its right end (1).
    Rect track() const;

    float natural_width(platform::Canvas& canvas) const override;
    float natural_height(platform::Canvas& canvas, float width) const override;
    void draw(const DrawState& state) const override;

    bool focusable() const override { return true; }
    PointerRole pointer_role() const override { return PointerRole::drag; }
    void drag_to(Ui& ui, Vec2 point) override;
    KeyUse key(Ui& ui, platform::Key key) override;

private:
    void change_to(Ui& ui, float value);
    float snapped(float value) const;

    float value_ = 0;
};

// A bar filled from the left by a share from 0 to 1, with the share in
// whole percent on it.
class ProgressBar : public Widget {
public:
    explicit ProgressBar(float value = 0);

    float value() const { return value_; }
    void set_value(float value);

    float natural_height(platform::Canvas& canvas, float width) const override;
    void draw(const DrawState& state) const override;

private:
    float value_ = 0;
};

}  // namespace batu::widgets
