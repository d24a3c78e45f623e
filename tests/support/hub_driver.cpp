/*
 * Searches the hub's widget tree for tests. The lookups by kind and by text share one walk,
 * visit_hub(), which starts at the root and passes each widget to a callback; hub_button() builds
 * on hub_widgets(), and hub_rect() turns a found widget's id into a place on screen. The pointers
 * handed out belong to the hub, so look them up again after anything that may rebuild it.
 */
#include "hub_driver.h"

namespace batu::testing {

namespace {
// Calls back for a widget before its children, so results list a parent ahead of what it holds.
void visit(const widgets::Widget& widget, const std::function<void(const widgets::Widget&)>& seen) {
    seen(widget);
    // Children are visited through the toolkit's own walk, which is not const.
    const_cast<widgets::Widget&>(widget).for_each_child([&](widgets::Widget& child) { visit(child, seen); });
}

void visit_hub(const Forest& game, const std::function<void(const widgets::Widget&)>& seen) {
    const widgets::Ui& ui = game.hub().ui();
    // Without a root widget nothing is visited, and the searches come back empty.
    if (const auto* root = ui.get(ui.root())) visit(*root, seen);
}
}  // namespace

template <class W>
std::vector<const W*> hub_widgets(const Forest& game) {
    std::vector<const W*> found;
    visit_hub(game, [&](const widgets::Widget& widget) {
        // The cast also accepts classes derived from W.
        if (const auto* wanted = dynamic_cast<const W*>(&widget)) found.push_back(wanted);
    });
    return found;
}

// The template's body is visible in this source alone, so each kind a test asks for needs a line
// here; another kind would compile in the test but fail to link.
template std::vector<const widgets::Button*> hub_widgets(const Forest&);
template std::vector<const widgets::Label*> hub_widgets(const Forest&);
template std::vector<const widgets::TextField*> hub_widgets(const Forest&);
template std::vector<const widgets::Chooser*> hub_widgets(const Forest&);
template std::vector<const widgets::Slider*> hub_widgets(const Forest&);
template std::vector<const widgets::ScrollArea*> hub_widgets(const Forest&);
template std::vector<const widgets::RichText*> hub_widgets(const Forest&);

const widgets::Button* hub_button(const Forest& game, const std::string& title) {
    const widgets::Button* starting = nullptr;
    for (const widgets::Button* button : hub_widgets<widgets::Button>(game)) {
        if (button->title() == title) return button;
        // Remembers the first prefix match but keeps looking, as an exact title further on wins.
        // With "Play online" before "Play", asking for "Play" gives the second and "Pl" gives the
        // first.
        if (!starting && button->title().starts_with(title)) starting = button;
    }
    return starting;
}

std::optional<Rect> hub_rect(const Forest& game, widgets::WidgetId id) { return game.hub().ui().screen_rect(id); }

std::vector<std::string> hub_texts(const Forest& game) {
    std::vector<std::string> texts;
    visit_hub(game, [&](const widgets::Widget& widget) {
        if (const auto* label = dynamic_cast<const widgets::Label*>(&widget)) texts.push_back(label->text());
        if (const auto* button = dynamic_cast<const widgets::Button*>(&widget)) texts.push_back(button->title());
        // This is the field's hint, not what has been typed into it.
        if (const auto* field = dynamic_cast<const widgets::TextField*>(&widget)) texts.push_back(field->placeholder());
        if (const auto* chooser = dynamic_cast<const widgets::Chooser*>(&widget))
            texts.insert(texts.end(), chooser->entries().begin(), chooser->entries().end());
        if (const auto* rich = dynamic_cast<const widgets::RichText*>(&widget)) texts.push_back(rich->plain_text());
    });
    return texts;
}

}  // namespace batu::testing
