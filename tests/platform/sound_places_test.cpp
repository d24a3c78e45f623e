// Whether a desktop has anywhere to send sound, read the way the SDL session
// reads it before it lets SDL ask ALSA for a card.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/sdl_session.h"

namespace batu::platform {
namespace {

namespace fs = std::filesystem;

// A folder standing in for /proc/asound, /dev/snd and the sound servers' sockets.
class FakeMachine {
public:
    // A new machine has an empty device folder, while the card list, the ALSA configuration and
    // the socket are paths with nothing behind them. It therefore counts as silent until a case
    // adds something. The clock reading in the folder's name keeps machines apart.
    FakeMachine() {
        root_ = fs::temp_directory_path() /
                ("batu_sound_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(root_ / "dev-snd");
        places.card_list = (root_ / "cards").string();
        places.device_dir = (root_ / "dev-snd").string();
        places.alsa_configs = {(root_ / "asoundrc").string()};
        places.server_sockets = {(root_ / "native").string()};
    }
    // The error_code form of remove_all keeps a failed clean-up from throwing out of the
    // destructor.
    ~FakeMachine() {
        if (listener_ >= 0) close(listener_);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the check reads it. A folder within name must already exist; dev-snd does.
    void write(const std::string& name, const std::string& text) { std::ofstream(root_ / name) << text; }
    // A server's socket; a server that has gone leaves the file but takes no calls.
    void socket_file(bool listening) {
        const std::string path = places.server_sockets.front();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts zeroed and the copy leaves its last byte alone, so the path stays
        // terminated.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        // A failed ASSERT returns from this function alone, which is why it has to return void.
        ASSERT_GE(fd, 0);
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        if (listening) {
            ASSERT_EQ(listen(fd, 1), 0);
            // The descriptor stays open until the destructor, since closing it would end the
            // listening. Nobody calls accept: a waiting connection fits in the backlog of one.
            listener_ = fd;
        } else {
            // Closing a bound socket does not remove its file, which leaves the path with no
            // server behind it.
            close(fd);
        }
    }

    SoundPlaces places;

private:
    fs::path root_;
    int listener_ = -1;
};

TEST(SoundPlaces, TellMachinesWithSoundFromMachinesWithout) {
    struct Case {
        const char* name;
        std::function<void(FakeMachine&)> set_up;
        bool found;
    };
    const Case cases[] = {
        {"nothing at all", [](FakeMachine&) {}, false},
        {"the kernel says there are no cards", [](FakeMachine& m) { m.write("cards", "--- no soundcards ---\n"); },
         false},
        {"an empty card list", [](FakeMachine& m) { m.write("cards", "\n"); }, false},
        {"a listed card",
         [](FakeMachine& m) {
             m.write("cards", " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                              "                      HDA Intel PCH at 0xf7f10000 irq 32\n");
         },
         true},
        {"only the timer and sequencer devices",
         [](FakeMachine& m) {
             // Entries in the device folder are not enough by themselves: timer and seq give no
             // output, while pcmC0D0p in the next case does.
             m.write("dev-snd/timer", "");
             m.write("dev-snd/seq", "");
         },
         false},
        {"a playback device", [](FakeMachine& m) { m.write("dev-snd/pcmC0D0p", ""); }, true},
        {"an ALSA configuration of the player's own",
         [](FakeMachine& m) { m.write("asoundrc", "pcm.!default null\n"); }, true},
        {"a sound server's socket left behind", [](FakeMachine& m) { m.socket_file(false); }, false},
        {"a sound server listening", [](FakeMachine& m) { m.socket_file(true); }, true},
        {"a sound server named in the environment", [](FakeMachine& m) { m.places.server_named = true; }, true},
    };
    for (const Case& c : cases) {
        // Each case gets its own machine, so files from one cannot make the next one pass.
        FakeMachine machine;
        c.set_up(machine);
        EXPECT_EQ(sound_output_found(machine.places), c.found) << c.name;
    }
}

}  // namespace
}  // namespace batu::platform
