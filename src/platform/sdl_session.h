// Brings SDL and its image and font libraries up once per process and down
// when the last user lets go. Header free of SDL types.
#pragma once

#include <string>
#include <vector>

namespace batu::platform {

class SdlSession {
public:
    // headless: use SDL's dummy video and audio drivers (no display, no sound card).
    explicit SdlSession(bool headless);
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
};

// Where sound could go on a Linux desktop. Asking ALSA for a card that is not
// there prints screens of errors, so on a machine without sound (a server, a
// container) the session sends SDL to its dummy driver instead of asking.
struct SoundPlaces {
    std::string card_list = "/proc/asound/cards";  // the kernel's list of sound cards
    std::string device_dir = "/dev/snd";
    std::vector<std::string> alsa_configs;    // a configuration someone wrote: ALSA is asked
    std::vector<std::string> server_sockets;  // where a sound server listens
    bool server_named = false;                // the environment names a sound server
};

// This machine's places, from the usual paths and the environment.
SoundPlaces this_machines_sound_places();
// Whether any of them can take sound.
bool sound_output_found(const SoundPlaces& places);

}  // namespace batu::platform
