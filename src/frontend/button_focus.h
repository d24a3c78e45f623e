// Moving a keyboard or controller focus over the screen buttons: from the
// focused button to the nearest one that lies in the pressed direction, so
// every screen is walked the same way without a list of its own.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/geometry.h"
#include "platform/input_event.h"

namespace batu {

enum class Direction { left, right, up, down };

// The button registry as the draw pass fills it: key and rectangle, in drawing order.
using ButtonRegistry = std::vector<std::pair<std::string, Rect>>;

// The key of the button nearest to `from` in the direction: the smallest gap
// between facing edges, a sideways offset counting double; among equals the
// one most in line, then the first drawn. Empty when nothing lies that way.
std::string nearest_button(const ButtonRegistry& buttons, Rect from, Direction direction);

// The direction a key moves the focus: the arrows and W, A, S, D, whatever the
// movement scheme, since on a screen neither moves the hero.
std::optional<Direction> key_direction(platform::Key key);
std::optional<Direction> pad_direction(platform::PadButton button);

}  // namespace batu
