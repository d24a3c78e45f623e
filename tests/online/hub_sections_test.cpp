// The hub's sections as a player uses them, through the game's own input
// handler: fields, their keyboards and their limits, the control choosers by
// mouse and by touch, the sound sliders, the help text for every scheme and
// language, the title's buttons, and the game standing still beneath.
#include <gtest/gtest.h>

#include <set>

#include "core/json_file.h"
#include "hub_fixture.h"
#include "widgets/utf8.h"

namespace batu {
namespace {

using platform::Key;
using platform::PadButton;
using testing::GameOptions;
using testing::Hub;
using testing::hub_button;
using testing::hub_widgets;

// Hub::field finds a field by comparing its placeholder exactly, so these must equal the Turkish
// labels on screen, and they fit a hub opened in Turkish.
constexpr const char* USER_FIELD = "Kullanıcı adı veya e-posta";
constexpr const char* PASSWORD_FIELD = "Şifre · en az 8 karakter";

TEST(SignInForm, ATapOnAFieldBringsUpItsKeyboardAndThePasswordIsMasked) {
    Hub hub;
    hub.open("account");
    // These pointers are used through the whole test, which therefore stays in this one section.
    const auto* name = hub.field(USER_FIELD);
    const auto* password = hub.field(PASSWORD_FIELD);
    ASSERT_TRUE(name && password);
    const widgets::Ui& ui = hub.portal().ui();

    // Finger 0 going down and up on the same spot makes a tap. It is touch that is tested here;
    // Hub::fill uses the mouse.
    hub.touch(hub.centre(name->id()), 0, true);
    hub.touch(hub.centre(name->id()), 0, false);
    EXPECT_EQ(ui.focused(), name->id());
    EXPECT_TRUE(ui.keyboard().visible());
    EXPECT_EQ(ui.keyboard().kind(), widgets::KeyboardKind::text);

    hub.draw();
    // The keyboard may cover the lower fields; its own hide key gives them back.
    hub.tap_key(Key::escape);
    EXPECT_FALSE(ui.keyboard().visible());
    EXPECT_TRUE(hub->hub_visible()) << "Escape first puts the keyboard away";
    // centre() draws again before it measures, so the tap lands where the field is now that the
    // keyboard is away.
    hub.touch(hub.centre(password->id()), 0, true);
    hub.touch(hub.centre(password->id()), 0, false);
    EXPECT_EQ(ui.focused(), password->id());
    EXPECT_TRUE(ui.keyboard().visible());
    EXPECT_EQ(ui.keyboard().kind(), widgets::KeyboardKind::password);
    hub.type_text("gizli");
    EXPECT_EQ(password->text(), "gizli");
    EXPECT_TRUE(password->masked());
    // The field still holds the real text for sending; what it draws must not contain it.
    EXPECT_EQ(password->shown_text().find("gizli"), std::string::npos);
}

// The server counts a password's length in bytes; a Turkish letter is two.
TEST(SignInForm, FieldsTakeWhatTheServerTakes) {
    struct Case {
        const char* field;
        std::string typed;
        size_t kept_chars;
    };
    // Exactly the password limit in bytes. 70 a's and ş make 72 bytes, so all 71 letters stay; 71
    // a's and ş make 73, so ş is dropped whole. Forty ş are 80 bytes, of which 36 letters fit. The
    // user field counts characters instead: 254 ğ stay, though they take 508 bytes.
    const std::string s72(72, 'a');
    const Case cases[] = {
        {PASSWORD_FIELD, s72, 72},
        {PASSWORD_FIELD, s72 + "b", 72},
        {PASSWORD_FIELD, std::string(70, 'a') + "ş", 71},
        {PASSWORD_FIELD, std::string(71, 'a') + "ş", 71},
        {PASSWORD_FIELD, [] { std::string t; for (int i = 0; i < 40; ++i) t += "ş"; return t; }(), 36},
        {PASSWORD_FIELD, "çğıöşü ÇĞİÖŞÜ", 13},
        {USER_FIELD, [] { std::string t; for (int i = 0; i < 300; ++i) t += "ğ"; return t; }(), 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        Hub hub;
        hub.open("account");
        ASSERT_TRUE(hub.fill(c.field, c.typed));
        const std::string& kept = hub.field(c.field)->text();
        EXPECT_EQ(widgets::count_chars(kept), c.kept_chars);
        // What was kept must be the beginning of what was typed: input past the limit is dropped
        // at the end, and nothing before it changes.
        EXPECT_EQ(kept, c.typed.substr(0, kept.size())) << "what is kept is what was typed, whole letters only";
        if (std::string(c.field) == PASSWORD_FIELD) {
            EXPECT_LE(kept.size(), PlayerPortal::PASSWORD_MAX_BYTES);
        }
    }
}

TEST(SignInForm, PastedTextGoesInOnOneLineWithinTheLimits) {
    Hub hub;
    hub.open("account");
    std::string long_password;
    // Fifty ğ are 100 bytes. Cutting at 72 leaves 36 whole letters, so the expected text below
    // does not end in half a letter.
    for (int i = 0; i < 50; ++i) long_password += "ğ";
    struct Case {
        const char* field;
        std::string copied;
        std::string kept;
    };
    const Case cases[] = {
        {USER_FIELD, "gülfem@örnek.com\n", "gülfem@örnek.com"},
        {PASSWORD_FIELD, long_password, long_password.substr(0, 72)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The click gives the field the focus, which is where the paste goes. Each case has a
        // field of its own, so neither needs clearing first.
        hub.click(hub.centre(hub.field(c.field)->id()));
        hub.platform().clipboard(c.copied);
        // Ctrl has to be held while V is tapped, and released again so that it does not affect the
        // next case.
        hub.press(Key::left_ctrl);
        hub.tap_key(Key::v);
        hub.release(Key::left_ctrl);
        EXPECT_EQ(hub.field(c.field)->text(), c.kept);
    }
}

TEST(SignInForm, TheCountryChooserOffersTheListWithTurkeyChosen) {
    Hub hub;
    hub.open("register", true);
    const auto choosers = hub_widgets<widgets::Chooser>(hub.game());
    ASSERT_EQ(choosers.size(), 1u);
    const widgets::Chooser& country = *choosers.front();
    const auto& codes = hub.portal().countries;
    ASSERT_FALSE(codes.empty());
    // One more entry than there are codes, because the prompt comes first. The code at index i is
    // therefore entry i + 1.
    ASSERT_EQ(country.entries().size(), codes.size() + 1);
    EXPECT_EQ(country.entries().front(), "Ülke seç");
    EXPECT_EQ(country.entries()[country.selected()], "TR · Türkiye");
    for (size_t i = 0; i < codes.size(); ++i) {
        // Turkey's entry shows its name beside the code and was checked above; the other entries
        // are the bare code.
        if (codes[i] == "TR") continue;
        EXPECT_EQ(country.entries()[i + 1], codes[i]);
    }
}

TEST(PasswordForm, NewPasswordsThatDifferAreRefusedHereAndNothingIsSent) {
    Hub hub("en", true);
    hub.open("password");
    ASSERT_TRUE(hub.fill("Current password", "eski şifre 1"));
    ASSERT_TRUE(hub.fill("New password · at least 8 characters", "yeni şifre 2"));
    // Differs from the password before it in the last character alone, so the form has to compare
    // the whole text.
    ASSERT_TRUE(hub.fill("Confirm new password", "yeni şifre 3"));
    ASSERT_TRUE(hub.tap_hub("Save new password"));
    EXPECT_TRUE(hub.shows("New passwords must match."));
    // Checked straight after the tap, with no wait between, so a request just sent would still be
    // counted.
    EXPECT_EQ(hub.portal().client.requests_in_flight(), 0u);
}

// Where entry `index` of a chooser's open list is on screen.
Vec2 list_entry(Hub& hub, const widgets::Chooser& chooser, size_t index) {
    const Rect anchor = testing::hub_rect(hub.game(), chooser.id()).value_or(Rect{});
    const Rect list = chooser.list_rect(anchor);
    // Walks down the middle of the list one unit at a time and asks the chooser itself which entry
    // lies there. The first hit is the entry's top edge, so half an entry's height more gives its
    // middle.
    for (float y = list.y; y < list.bottom(); y += 1)
        if (chooser.entry_at(anchor, {list.x + list.w / 2, y}) == index)
            return {list.x + list.w / 2, y + widgets::LIST_ENTRY_HEIGHT / 2};
    // Reached when the open list shows no entry with this index.
    return {};
}

TEST(Controls, EachChooserSetsItsSchemeByMouseAndByTouchAndCloseHidesTheHub) {
    for (bool by_touch : {false, true}) {
        SCOPED_TRACE(by_touch ? "touch" : "mouse");
        Hub hub;
        hub.open("controls");
        // Ends with a draw, so a list that has just opened or closed has its place on screen
        // before the next press.
        auto press = [&](Vec2 at) {
            if (by_touch) {
                hub.touch(at, 0, true);
                hub.touch(at, 0, false);
            } else {
                hub.click(at);
            }
            hub.draw();
        };
        const auto choosers = hub_widgets<widgets::Chooser>(hub.game());
        ASSERT_EQ(choosers.size(), 2u);
        // A new game begins with the arrow keys and Space, each the first entry of its chooser.
        // Picking entry 1 below is therefore a real change in both.
        EXPECT_EQ(choosers[0]->entries()[choosers[0]->selected()], "Ok tuşları  ↑ ↓ ← →");
        EXPECT_EQ(choosers[1]->entries()[choosers[1]->selected()], "Boşluk Çubuğu");
        for (const widgets::Chooser* chooser : choosers) {
            press(hub.centre(chooser->id()));
            ASSERT_EQ(hub.portal().ui().open_chooser(), chooser) << "the list opens";
            press(list_entry(hub, *chooser, 1));
            EXPECT_EQ(hub.portal().ui().open_chooser(), nullptr) << "choosing closes the list";
            EXPECT_EQ(chooser->selected(), 1u);
        }
        EXPECT_EQ(hub->movement_scheme, "wasd");
        EXPECT_EQ(hub->fire_scheme, "mouse");
        // Read while the hub is still open: a choice is written to the file at once, not when the
        // hub closes.
        const auto saved = read_json_object(hub.files(), "controls.json");
        ASSERT_TRUE(saved);
        EXPECT_EQ((*saved)["movement"], "wasd");
        EXPECT_EQ((*saved)["fire"], "mouse");
        press(hub.centre(hub_button(hub.game(), "Kapat")->id()));
        EXPECT_FALSE(hub->hub_visible());
    }
}

TEST(Sound, ATouchAtAQuarterOfEachSliderSetsItsLevelToAQuarter) {
    Hub hub;
    hub.open("sound");
    const auto sliders = hub_widgets<widgets::Slider>(hub.game());
    ASSERT_EQ(sliders.size(), 2u);
    for (const widgets::Slider* slider : sliders) {
        // Tall enough to be hit with a finger.
        EXPECT_GE(testing::hub_rect(hub.game(), slider->id())->h, 40);
        const Vec2 quarter = hub.along(slider->id(), 0.25f);
        hub.touch(quarter, 0, true);
        hub.touch(quarter, 0, false);
    }
    // A touch falls on a whole place along the slider, so the level may miss a quarter slightly;
    // anything from 0.235 to 0.265 passes.
    EXPECT_NEAR(hub->music_level, 0.25f, 0.015f);
    EXPECT_NEAR(hub->effects_level, 0.25f, 0.015f);
    // The caption is expected from the level that was really set, not from 25, since a level of
    // 0.26 within the tolerance must read 26.
    const int music = int(std::lround(hub->music_level * 100));
    EXPECT_TRUE(hub.shows("Müzik · %" + std::to_string(music))) << "the caption follows the slider";
    const auto saved = read_json_object(hub.files(), "audio.json");
    ASSERT_TRUE(saved);
    EXPECT_NEAR((*saved)["music"].get<double>(), hub->music_level, 1e-4);
}

TEST(Help, NamesTheKeysOfEverySchemeInBothLanguagesWithoutArrows) {
    for (const char* language : {"tr", "en"}) {
        for (const char* movement : {"arrows", "wasd"}) {
            for (const char* fire : {"space", "mouse"}) {
                SCOPED_TRACE(std::string(language) + " " + movement + " " + fire);
                Hub hub(language);
                // Set before the section opens, so the help is opened with the scheme under test
                // already chosen.
                hub->_set_controls(movement, fire);
                hub.open("hints");
                const auto texts = hub_widgets<widgets::RichText>(hub.game());
                ASSERT_EQ(texts.size(), 1u);
                // The text without its styling, so a key's name is found even where it is drawn
                // differently from the words around it.
                const std::string help = texts.front()->plain_text();
                const bool english = std::string(language) == "en";
                // With the mouse this is "left mouse" or "sol fare", and with the space bar
                // "Space" or "Boşluk".
                const std::string fire_key = std::string(fire) == "mouse" ? (english ? "left mouse" : "sol fare")
                                                                          : (english ? "Space" : "Boşluk");
                const std::string left_key = std::string(movement) == "wasd" ? "A" : (english ? "Left arrow" : "Sol ok");
                for (const std::string& said : {std::string("Shift"), std::string("5/5"),
                                                std::string(english ? "SUPER" : "SÜPER"), fire_key, left_key})
                    EXPECT_NE(help.find(said), std::string::npos) << said;
                // The chooser in the controls section draws arrow signs, but the help has to name
                // those keys in words, such as "Sol ok".
                for (const char* arrow : {"←", "→", "↑", "↓"}) EXPECT_EQ(help.find(arrow), std::string::npos) << arrow;
            }
        }
    }
}

TEST(Help, ADragAnywhereOnTheTextScrollsItAndPlayLetsGo) {
    Hub hub("en");
    // Stands for a finger held on the right button and a mouse button held to fire, as in play.
    // Opening the hub must drop both, or they would still count as held once it closes.
    hub->touches[3] = "right";
    hub->mouse_fire_held = true;
    hub.open("hints");
    EXPECT_TRUE(hub->touches.empty()) << "fingers let go of play under the help";
    EXPECT_FALSE(hub->mouse_fire_held);
    const auto areas = hub_widgets<widgets::ScrollArea>(hub.game());
    ASSERT_EQ(areas.size(), 1u);
    const Rect area = *testing::hub_rect(hub.game(), areas.front()->id());
    // The drag starts 260 below the top edge, so the area must be higher than that for the finger
    // to land on the text.
    EXPECT_GE(area.h, 270);
    const Vec2 from{area.x + area.w / 2, area.y + 260};
    hub.touch(from, 0, true);
    // Eight moves of 30 carry the finger up by 240, from 260 to 20 below the top edge, so it stays
    // inside the area. A step after each move lets the game take it as a drag and not as one jump.
    for (int i = 1; i <= 8; ++i) {
        hub.drag(from - Vec2{0, 30.0f * float(i)}, 0);
        hub.step();
    }
    hub.touch(from - Vec2{0, 240}, 0, false);
    // Asks for a clear scroll, not for the full 240 the finger travelled.
    EXPECT_GT(areas.front()->offset(), 100);
}

TEST(Title, ItsHubButtonsOpenTheirSections) {
    // Each key is the name of the title's button and also of the section it has to open, so one
    // list serves for both checks.
    for (const char* key : {"account", "ranking", "settings", "chapters"}) {
        SCOPED_TRACE(key);
        Hub hub;
        ASSERT_TRUE(hub.tap_button(key));
        EXPECT_TRUE(hub->hub_visible());
        EXPECT_EQ(hub.portal().section(), key);
        EXPECT_FALSE(hub.portal().pending_play) << "opened to look, not to play";
    }
}

TEST(Frozen, UnderTheHubTheGameStandsStillAndTakesNoInput) {
    Hub hub;
    hub->_start(false);
    hub->timer_started = true;
    // Paused so that the settings button is there to tap. The mode goes back to playing
    // afterwards, so that it is the hub, and not the pause, that holds the game still.
    hub->mode = Mode::paused;
    hub.draw();
    ASSERT_TRUE(hub.tap_button("settings"));
    hub->mode = Mode::playing;
    // Taken with the hub already open. A second with the right arrow held must leave the tick, the
    // timer and the player's place exactly as they are.
    const float tick = hub->tick, elapsed = hub->elapsed, x = hub->p.x;
    hub.press(Key::right);
    hub.step_seconds(1);
    EXPECT_EQ(hub->tick, tick);
    EXPECT_EQ(hub->elapsed, elapsed) << "the run's timer stands";
    EXPECT_EQ(hub->p.x, x);
    hub.release(Key::right);
    // The focus on this button is also what the next part relies on: Space presses whatever has
    // the focus, and here that closes the hub.
    EXPECT_EQ(hub.portal().ui().focused(), hub_button(hub.game(), "Kapat")->id())
        << "the arrow showed the hub's focus, on its first button";

    // Space presses the hub's focused button; held on, it fires nothing in play.
    hub.press(Key::space);
    EXPECT_FALSE(hub->hub_visible());
    // Space is still held during these two steps, and it is the key that fires, so a press passed
    // on to play would show as a projectile.
    hub.step(2);
    EXPECT_TRUE(hub->projectiles.empty()) << "the press that closed the hub fires nothing";
    hub.release(Key::space);

    // The mode is still playing when the hub opens again, so an Escape or east button that also
    // reached the game would show as a change of mode.
    for (bool pad : {false, true}) {
        hub.portal().open("controls");
        hub.draw();
        if (pad) {
            hub.pad(PadButton::east, true);
            hub.pad(PadButton::east, false);
        } else {
            hub.tap_key(Key::escape);
        }
        EXPECT_FALSE(hub->hub_visible()) << (pad ? "the east button" : "Escape") << " closes the hub";
        EXPECT_EQ(hub->mode, Mode::playing) << "and nothing else";
    }
}

// Every text of every section has its English: the English sections share
// with the Turkish ones only names, codes and keys.
TEST(Languages, EverySectionIsTranslated) {
    // Names of the platforms the rankings are kept by are names in both languages.
    const std::set<std::string> SAME_IN_BOTH = {"POYRAZ GAME", "W A S D", "TR · Türkiye", "",
                                                "Android",     "Web",     "Windows"};
    // The account section is opened both signed out and signed in, since the two show different
    // texts.
    struct Opening {
        const char* section;
        bool signed_in;
        bool play_after;
    };
    const Opening openings[] = {{"account", false, true}, {"register", false, true}, {"account", true, true},
                                {"password", true, false}, {"sound", false, false}, {"settings", false, false},
                                {"controls", false, false}, {"chapters", false, false}, {"ranking", false, false},
                                {"hints", false, false}};
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.section);
        // Index 0 holds the Turkish texts and index 1 the English ones, following the loop
        // variable below.
        std::vector<std::string> texts[2];
        for (int english = 0; english < 2; ++english) {
            Hub hub(english ? "en" : "tr", opening.signed_in);
            hub.open(opening.section, opening.play_after);
            texts[english] = testing::hub_texts(hub.game());
        }
        // The same number of texts in both languages. The search below looks for Turkish among the
        // English, so it would not notice a text missing from one side.
        ASSERT_EQ(texts[0].size(), texts[1].size());
        const std::set<std::string> turkish(texts[0].begin(), texts[0].end());
        size_t country_codes = 0;
        for (const std::string& text : texts[1]) {
            // The size is in bytes, so this picks out the two-letter country codes of the register
            // form, which are the same in both languages.
            if (text.size() == 2) {
                ++country_codes;
                continue;
            }
            if (SAME_IN_BOTH.count(text)) continue;
            EXPECT_FALSE(turkish.count(text)) << "untranslated: " << text;
        }
        // Without a country list there should be no two-byte text at all. This keeps the skip
        // above from hiding a short untranslated text in another section.
        if (std::string(opening.section) != "register") {
            EXPECT_EQ(country_codes, 0u);
        }
    }
}

}  // namespace
}  // namespace batu
