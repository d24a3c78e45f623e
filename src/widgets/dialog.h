// Modal dialogs: a titled panel in the middle of the canvas over a shade,
// with a text, optionally a status line and a progress bar, and a row of
// buttons. While one is open nothing beneath it takes input. Escape (or a
// controller's east button) presses its cancel button.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "widgets/box.h"
#include "widgets/button.h"
#include "widgets/label.h"
#include "widgets/slider.h"

namespace batu::widgets {

struct DialogButton {
    std::string title;
    std::function<void()> action;
    bool closes = true;  // the dialog closes before the action runs
};

struct DialogSetup {
    std::string title;
    std::string text;
    Vec2 size{520, 170};
    std::vector<DialogButton> buttons;  // the first has the focus when it opens
    // The button that Escape or a controller's east button presses; when none
    // is named, the last of these.
    std::optional<size_t> cancel;
    bool progress = false;  // a status line and a progress bar under the text
};

// One button that closes it.
DialogSetup acknowledgement(std::string title, std::string text, std::string button, Vec2 size = {520, 170});
// Confirm and cancel; cancel is what Escape does.
DialogSetup confirmation(std::string title, std::string text, DialogButton confirm, DialogButton cancel,
                        Vec2 size = {650, 230});

class Dialog : public Column {
public:
    explicit Dialog(const DialogSetup& setup);

    Label& title() { return *title_; }
    Label& text() { return *text_; }
    // Only in dialogs opened with a progress bar.
    Label* status() { return status_; }
    ProgressBar* progress() { return progress_; }
    void set_status(std::string status);
    void set_progress(float share);

    size_t button_count() const { return buttons_.size(); }
    Button* button(size_t index) { return index < buttons_.size() ? buttons_[index] : nullptr; }
    Button* cancel_button();
    Vec2 size() const { return size_; }

private:
    friend class Ui;
    // Set up by the toolkit, which gives every part its handle.
    Row* button_row_ = nullptr;
    Label* title_ = nullptr;
    Label* text_ = nullptr;
    Label* status_ = nullptr;
    ProgressBar* progress_ = nullptr;
    std::vector<Button*> buttons_;
    size_t cancel_ = 0;
    Vec2 size_;
};

}  // namespace batu::widgets
