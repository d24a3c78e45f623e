// What a game node is given to reach the outside world. The app (or the
// headless harness) owns the parts; the game node only holds references.
#pragma once

#include "platform/audio.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/process.h"

namespace batu::platform {

struct Platform {
    Audio& audio;
    Files& files;
    Process& process;
    Http& http;
};

}  // namespace batu::platform
