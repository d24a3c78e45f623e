// Reference pictures of every section of the hub in both languages, signed
// in and out, over the title screen as a player sees them.
#include <gtest/gtest.h>

#include "hub_fixture.h"
#include "support/reference_picture.h"

namespace batu {
namespace {

// One picture: the section to open, the state that changes what it shows, and the name that goes
// into the picture's file name.
struct Shot {
    const char* name;
    const char* section;
    bool signed_in;
    bool play_after;
};

TEST(HubPictures, EverySectionInBothLanguages) {
    // The account section comes four times, because a sign-in and a wish to play each change its
    // content. Names must differ, or two shots would share one picture. Twelve shots in two
    // languages make 24 pictures.
    const Shot shots[] = {
        {"sign-in", "account", false, false},  {"sign-in-to-play", "account", false, true},
        {"register", "register", false, true}, {"account", "account", true, false},
        {"account-to-play", "account", true, true}, {"password", "password", true, false},
        {"sound", "sound", false, false},      {"settings", "settings", false, false},
        {"controls", "controls", false, false}, {"chapters", "chapters", false, false},
        {"ranking", "ranking", false, false},  {"hints", "hints", false, false},
    };
    for (const char* language : {"tr", "en"}) {
        for (const Shot& shot : shots) {
            SCOPED_TRACE(std::string(language) + " " + shot.name);
            // A new game for each shot, so no focus, scroll or open section carries over from the
            // one before.
            testing::Hub hub(language, shot.signed_in);
            hub->hub().open(shot.section, shot.play_after);
            hub.draw();
            // An empty answer means the picture matches. The first shot in Turkish is compared
            // with hub-sign-in-tr.png, and a mismatch does not stop the shots after it.
            const std::string problem = testing::compare_with_reference(
                *hub.canvas().read_image(), std::string("online/reference/hub-") + shot.name + "-" + language + ".png");
            EXPECT_TRUE(problem.empty()) << problem;
        }
    }
}

// The title's account button carries the signed-in player's own name, untranslated.
TEST(HubPictures, TheTitleNamesTheSignedInPlayer) {
    for (const char* language : {"tr", "en"}) {
        SCOPED_TRACE(language);
        testing::GameOptions options = testing::hub_options(language, true);
        // Replaces the session that hub_options stored, so the title has this name to show in both
        // languages.
        options.files["player-session.json"] =
            R"({"token": "t", "user": {"id": 3, "username": "Koruma_42", "country": "TR", "completed_chapters": []}})";
        testing::Hub hub(options);
        hub.draw();
        const std::string problem = testing::compare_with_reference(
            *hub.canvas().read_image(), std::string("online/reference/title-signed-in-") + language + ".png");
        EXPECT_TRUE(problem.empty()) << problem;
    }
}

}  // namespace
}  // namespace batu
