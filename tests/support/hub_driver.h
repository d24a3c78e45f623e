// The player hub as a test sees it: its widgets found by what they say, at
// the place the last frame drew them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/forest.h"
#include "online/player_portal.h"

namespace batu::testing {

// The hub's button titled `title` (a button whose title starts with it when
// none is titled exactly so); null when none shows.
const widgets::Button* hub_button(const Forest& game, const std::string& title);
// Where a widget of the hub was last drawn; nothing when it is gone or not drawn yet.
std::optional<Rect> hub_rect(const Forest& game, widgets::WidgetId id);
// Every text the open section shows: labels, button titles, field placeholders, chooser entries.
std::vector<std::string> hub_texts(const Forest& game);
// The open section's widgets of one kind, in the order they are laid out.
template <class W>
std::vector<const W*> hub_widgets(const Forest& game);

}  // namespace batu::testing
