#include "platform/sdl_session.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#define BATU_PROBE_SOUND 1
#endif

namespace fs = std::filesystem;

namespace batu::platform {

namespace {

int session_users = 0;
// Said once per process, however many sessions come and go.
bool told_no_sound = false;

constexpr const char* NO_SOUND_CARDS = "--- no soundcards ---";

bool card_listed(const std::string& card_list) {
    std::ifstream in(card_list);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(NO_SOUND_CARDS) != std::string::npos) return false;
        if (line.find_first_not_of(" \t") != std::string::npos) return true;
    }
    return false;
}

// ALSA names a card's playback and capture devices pcmC<card>D<device>p / c.
bool pcm_device_present(const std::string& device_dir) {
    std::error_code ec;
    for (fs::directory_iterator it(device_dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind("pcmC", 0) == 0) return true;
    }
    return false;
}

// A socket file left behind by a server that has gone does not count.
bool socket_listening(const std::string& path) {
#ifdef BATU_PROBE_SOUND
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool listening = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return listening;
#else
    (void)path;
    return false;
#endif
}

bool env_set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The desktop's own choice of audio driver, or the dummy one when sound has
// nowhere to go; an SDL_AUDIODRIVER the player set always stands.
void choose_audio_driver() {
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
#ifdef BATU_PROBE_SOUND
    if (env_set("SDL_AUDIODRIVER") || sound_output_found(this_machines_sound_places())) return;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (!told_no_sound) SDL_Log("Batu: no sound card or sound server here; the game plays silently");
    told_no_sound = true;
#endif
}

}  // namespace

SoundPlaces this_machines_sound_places() {
    SoundPlaces places;
    if (const char* home = std::getenv("HOME"); home && *home)
        places.alsa_configs.push_back(std::string(home) + "/.asoundrc");
    places.alsa_configs.push_back("/etc/asound.conf");
    std::string runtime_dir;
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir) {
        runtime_dir = dir;
    } else {
#ifdef BATU_PROBE_SOUND
        runtime_dir = "/run/user/" + std::to_string(getuid());
#endif
    }
    if (!runtime_dir.empty()) {
        places.server_sockets.push_back(runtime_dir + "/pulse/native");
        places.server_sockets.push_back(runtime_dir + "/pipewire-0");
    }
    places.server_sockets.push_back("/run/pulse/native");  // a system-wide server
    places.server_named = env_set("PULSE_SERVER") || env_set("PIPEWIRE_REMOTE");
    return places;
}

bool sound_output_found(const SoundPlaces& places) {
    if (places.server_named || card_listed(places.card_list) || pcm_device_present(places.device_dir)) return true;
    std::error_code ec;
    for (const std::string& config : places.alsa_configs)
        if (fs::exists(config, ec)) return true;
    for (const std::string& socket : places.server_sockets)
        if (socket_listening(socket)) return true;
    return false;
}

SdlSession::SdlSession(bool headless) {
    if (session_users++ > 0) return;
    // Hints rather than environment variables, so a later session in the same
    // process (a benchmark opening a real window) is free to choose again.
    if (headless) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        choose_audio_driver();
    }
    // Touches reach the game as touch events; the mouse events SDL makes up
    // from them are still delivered but marked, and the game ignores them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (!headless) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    TTF_Init();
}

SdlSession::~SdlSession() {
    if (--session_users > 0) return;
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

}  // namespace batu::platform
