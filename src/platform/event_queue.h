// Made-up input put on the platform's event queue, where the window (or the
// headless harness) reads it exactly as it reads a real key.
#pragma once

#include "platform/input_event.h"

namespace batu::platform {

void queue_key(Key key, bool down, bool repeat = false, bool alt = false);

}  // namespace batu::platform
