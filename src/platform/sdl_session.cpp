#include "platform/sdl_session.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace batu::platform {

namespace {
int session_users = 0;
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
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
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
