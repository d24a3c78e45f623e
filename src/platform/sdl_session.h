// Brings SDL and its image and font libraries up once per process and down
// when the last user lets go. Header free of SDL types.
#pragma once

namespace batu::platform {

class SdlSession {
public:
    // headless: use SDL's dummy video and audio drivers (no display, no sound card).
    explicit SdlSession(bool headless);
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
};

}  // namespace batu::platform
