// A button: pressed by a tap or click released on it, or by Enter, Space or
// a controller's south button while focused. A disabled button is drawn
// dimmed and ignores all of these.
#pragma once

#include <functional>
#include <string>

#include "widgets/text.h"

namespace batu::widgets {

class Button : public Widget {
public:
    enum class Look : uint8_t { normal, primary };

    Button(std::string title, std::function<void()> on_press, Look look = Look::normal);

    const std::string& title() const { return title_; }
    void set_title(std::string title);
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled) { enabled_ = enabled; }
    void set_on_press(std::function<void()> on_press) { on_press_ = std::move(on_press); }
    Look look = Look::normal;
    float text_size = TEXT_SIZE;

    float natural_width(platform::Canvas& canvas) const override;
    float natural_height(platform::Canvas& canvas, float width) const override;
    void draw(const DrawState& state) const override;

    bool focusable() const override { return enabled_; }
    PointerRole pointer_role() const override { return enabled_ ? PointerRole::tap : PointerRole::none; }
    void tap(Ui& ui, bool by_touch) override;
    KeyUse key(Ui& ui, platform::Key key) override;

private:
    void press(Ui& ui);

    std::string title_;
    std::function<void()> on_press_;
    bool enabled_ = true;
};

// The rounded body shared by buttons, fields and choosers.
void draw_body(const DrawState& state, const Widget& widget, Color fill, Color border);

}  // namespace batu::widgets
