#include "widgets/dialog.h"

namespace batu::widgets {

DialogSetup acknowledgement(std::string title, std::string text, std::string button, Vec2 size) {
    return {.title = std::move(title), .text = std::move(text), .size = size, .buttons = {{std::move(button), {}}}};
}

DialogSetup confirmation(std::string title, std::string text, DialogButton confirm, DialogButton cancel, Vec2 size) {
    return {.title = std::move(title),
            .text = std::move(text),
            .size = size,
            .buttons = {std::move(confirm), std::move(cancel)},
            .cancel = 1};
}

// Without a named cancel button it is the last of those it opens with, so
// buttons added later (an install, a retry) never become what Escape presses.
Dialog::Dialog(const DialogSetup& setup)
    : cancel_(setup.cancel.value_or(setup.buttons.empty() ? 0 : setup.buttons.size() - 1)), size_(setup.size) {
    width = Size::fixed(setup.size.x);
    height = Size::fixed(setup.size.y);
}

void Dialog::set_status(std::string status) {
    if (status_) status_->set_text(std::move(status));
}

void Dialog::set_progress(float share) {
    if (progress_) progress_->set_value(share);
}

Button* Dialog::cancel_button() {
    if (buttons_.empty()) return nullptr;
    return button(cancel_);
}

}  // namespace batu::widgets
