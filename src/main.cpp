// Batu: opens the window and runs the game until it is closed.
#include <string>
#include <vector>

#include "app.h"
#include "platform/fonts.h"
#include "platform/sdl_session.h"
#include "platform/window.h"

int main(int argc, char** argv) {
    using namespace batu;
    // Locals are destroyed in reverse order, so the app goes first, then the services it was
    // given, then the window, and the SDL session last.
    platform::SdlSession sdl(false);
    platform::Window window("Batu");
    // Without a window there is nothing to run, so this leaves before audio, files or network are
    // set up.
    if (!window.ok()) return 1;

    platform::Audio audio;
    platform::Files files(platform::Files::default_data_dir(), platform::Files::default_resource_dir());
    platform::use_default_fonts(window.canvas(), files);
    // argv + 1 skips the program's own name.
    platform::Process process(std::vector<std::string>(argv + 1, argv + argc), platform::Process::detect_features(),
                              platform::Process::build_settings(), platform::Process::page_query(),
                              platform::Process::page_address());
    platform::Http http(files);

    App app({audio, files, process, http}, scene_factories());
    platform::run_main_loop(window, app);
    return 0;
}
