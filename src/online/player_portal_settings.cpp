// The hub's settings sections: sound levels, the settings menu, the control
// schemes and the help on powers and the dog.
#include <cmath>

#include "online/player_portal.h"

namespace batu {

using namespace widgets;

namespace {
constexpr float TITLE_SIZE = 26;
constexpr float CAPTION_SIZE = 21;
constexpr float HELP_TITLE_SIZE = 22;
constexpr float HELP_MIN_HEIGHT = 270;
constexpr float HELP_MIN_WIDTH = 610;
constexpr Color HELP_HEADING = Color::hex(0xffad65);
// One step is one percentage point, so it moves the number from percent() by one: 0.01 * 100 = 1.
constexpr float LEVEL_STEP = 0.01f;

// The test tone of the sound section.
constexpr float TONE_FREQUENCY = 650;
constexpr float TONE_SECONDS = 0.2f;
constexpr float TONE_VOLUME = 0.15f;
constexpr float TONE_SLIDE = 1.5f;

// The pointers own nothing. The help table fills them with string literals, which live as long as
// the program.
struct Pair {
    const char* turkish;
    const char* english;
};

// A help section: its heading and paragraphs, with the keys' names in braces.
struct HelpSection {
    Pair heading;
    // Only paragraphs go through replace_all() in _hints(). A name such as {left} put in the
    // heading would be shown with its braces, and a new name needs an entry in KEYS there.
    std::vector<Pair> paragraphs;
};

// The table is built on the first call and kept, so the returned reference stays valid and later
// calls copy nothing.
const std::vector<HelpSection>& help_sections() {
    static const std::vector<HelpSection> SECTIONS = {
        {{"SÜPER BÜYÜ · tek kullanım", "SUPER MAGIC · one use"},
         {{"İksiri aldıktan sonra {left}, {right} ve {fire} tuşlarına birlikte bas: Batu her yöne ateş eder. "
           "Tek hakkın vardır, kullanınca biter. Telefonda SÜPER düğmesine dokun.",
           "After buying the potion, press {left}, {right} and {fire} together: Batu fires in every direction. "
           "It has a single charge, which is then used up. On a phone, tap SUPER."}}},
        {{"HIZLI KOŞMA", "FAST RUNNING"},
         {{"İksiri aldıktan sonra Shift tuşunu {left} ya da {right} ile birlikte basılı tut. Telefonda KOŞ "
           "düğmesini ve bir yönü basılı tut. Böyle kapanan kapıya yetişirsin; kaçırırsan kapı basınç "
           "plakasından yeniden açılır.",
           "After buying the potion, hold Shift with {left} or {right}. On a phone, hold RUN and a direction. "
           "It beats the closing gate, and a gate you missed reopens from its pressure plate."}}},
        {{"KÖPEĞİ SALDIRIYA GÖNDER", "SEND YOUR DOG TO ATTACK"},
         {{"Bir düşmana doğru {left} ya da {right} tuşuna iki kez hızlıca bas. Telefonda yön düğmesine iki kez "
           "dokun. Köpek ulaşabildiği hedefi ısırır ve geri döner; bölüm sonu canavarına karşı da.",
           "Double-tap {left} or {right} toward an enemy. On a phone, double-tap the direction button. The dog "
           "bites a target it can reach and comes back, against the boss too."}}},
        {{"BİFTEĞİ TOPLA", "COLLECT STEAK"},
         {{"Bir bifteğin yanında yön tuşlarına basmadan {down} tuşuna bas. Telefonda aşağı düğmesine dokun. "
           "Köpek sağlıklı olsa bile biftek çantana girer.",
           "Beside a steak, press {down} without a direction. On a phone, tap down. The steak goes into your "
           "inventory even when the dog is healthy."}}},
        {{"KÖPEĞİ BESLE", "FEED YOUR DOG"},
         {{"Köpeğin yanında ona doğru olan yön tuşuna {down} ile birlikte bas. Telefonda aşağı düğmesini ve o "
           "yönü basılı tut. Bir biftek köpeği 5/5 sağlığa getirir; sağlıklı köpek biftek harcamaz.",
           "Near the dog, press the direction toward it together with {down}. On a phone, hold down and that "
           "direction. One steak restores the dog to 5/5; a healthy dog uses no steak."}}},
        {{"SESLERİ DİNLE", "LISTEN TO YOUR DOG"},
         {{"Köpek yaralanınca ses çıkarır; tek canı kaldığında iki kez havlayıp onu beslemeni hatırlatır. "
           "Bölüm sonu canavarına sağ ulaşan köpek koruyucu mavi bir pelerin getirir.",
           "The dog cries out when hurt; with one point left, two barks remind you to feed it. A dog still "
           "alive at the boss brings a protective blue cape."},
          {"Bu ekran açıkken oyun ve süre bekler. Devam etmek için sağ üstteki Kapat'a bas.",
           "Play and the timer wait while this screen is open. Press Close at the top right to continue."}}},
    };
    return SECTIONS;
}

// Edits the text in place and resumes the search after the inserted text, so a replacement that
// contains the searched name is not expanded again. The searched name must not be empty: it would
// match at every position and the loop would never end.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Rounds to the nearest whole number, where the cast alone would cut down: 0.296 gives 29.6 and
// then "30", not "29".
std::string percent(float level) { return std::to_string(int(std::lround(level * 100))); }
}  // namespace

void PlayerPortal::_sound() {
    _label(words("Müzik ve efekt sesini ayrı ayrı ayarla.", "Adjust music and effects independently."));
    const struct {
        bool music;
        const char* turkish;
        const char* english;
    } LEVELS[] = {{true, "Müzik", "Music"}, {false, "Efektler", "Effects"}};
    // Each pass adds a caption and then its slider. The label comes first because the slider's
    // callback needs its handle to rewrite the caption.
    for (const auto& level : LEVELS) {
        const std::string caption = words(level.turkish, level.english) + " · %";
        const float value = level.music ? game_->music_level() : game_->effects_level();
        const Handle<Label> label = _label(caption + percent(value));
        const Handle<Slider> slider = ui_.add<Slider>(panel(), value);
        ui_.get(slider)->step = LEVEL_STEP;
        // Copied out of the array because the callback runs after this function has returned, when
        // LEVELS no longer exists. The handle and the caption are captured by value for the same
        // reason.
        const bool music = level.music;
        ui_.get(slider)->on_change = [this, music, label, caption](float chosen) {
            if (music) {
                // set_audio() takes both levels, so the one not being moved is read back at the
                // moment of the change. A value captured when the section was built would undo a
                // later move of the other slider.
                game_->set_audio(chosen, game_->effects_level());
            } else {
                game_->set_audio(game_->music_level(), chosen);
            }
            // The caption already ends in the percent sign, so a chosen level of 0.4 reads "Music
            // · %40".
            _show(label, caption + percent(chosen));
        };
    }
    _button(words("Efekti dene", "Test effect"),
            [this] { game_->effect_tone(TONE_FREQUENCY, TONE_SECONDS, TONE_VOLUME, TONE_SLIDE); });
    _label(words("Ayarlar bu cihazda kaydedilir. 0 sesi kapatır.", "Settings are saved on this device. Set to 0 to mute."),
           SMALL_TEXT_SIZE);
}

void PlayerPortal::_settings() {
    _label(words("AYARLAR", "SETTINGS"), TITLE_SIZE);
    // The help entry is offered in chapter 5 alone; in other chapters Controls is the first
    // button.
    if (game_->chapter() == 5)
        _button(words("İpuçları / Güçler ve köpek", "Help / Powers and your dog"), [this] { open("hints"); });
    _button(words("Kontroller", "Controls"), [this] { open("controls"); });
    _button(words("Müzik ve efekt sesleri", "Music and sound effects"), [this] { open("sound"); });
    _label(game_->controls_hint());
    _label(words("Tercihlerin bu cihazda kaydedilir.", "Your preferences are saved on this device."), SMALL_TEXT_SIZE);
}

void PlayerPortal::_controls() {
    _label(words("Hareket / tırmanma", "Movement / climbing"), CAPTION_SIZE);
    // The order of the options carries meaning: index 0 is "arrows" and 1 is "wasd", both for the
    // initial choice and in the callback, so all three must change together. A stored scheme other
    // than "wasd" shows as the first option. The callback passes the current fire scheme along
    // unchanged.
    ui_.add<Chooser>(panel(), std::vector<std::string>{words("Ok tuşları  ↑ ↓ ← →", "Arrow keys  ↑ ↓ ← →"), "W A S D"},
                     game_->movement_scheme() == "wasd" ? 1 : 0,
                     [this](size_t chosen) { game_->set_controls(chosen == 1 ? "wasd" : "arrows", game_->fire_scheme()); });
    _label(words("Ateş etme", "Fire"), CAPTION_SIZE);
    // Follows the same pattern with index 0 for "space" and 1 for "mouse", keeping the movement
    // scheme as it is.
    ui_.add<Chooser>(panel(), std::vector<std::string>{words("Boşluk Çubuğu", "Space bar"), words("Mouse sol tuşu", "Left mouse button")},
                     game_->fire_scheme() == "mouse" ? 1 : 0,
                     [this](size_t chosen) { game_->set_controls(game_->movement_scheme(), chosen == 1 ? "mouse" : "space"); });
    _label(words("Ayarlar anında kaydedilir. Dokunmatik düğmeleri de kullanabilirsin.",
                 "Changes are saved immediately. Touch controls also remain available."),
           SMALL_TEXT_SIZE);
    _label(words("Yukarı / W: zıpla, tırman veya halkayı tut. Aşağı / S: çömel veya in.",
                 "Up / W: jump, climb or grab a ring. Down / S: crouch or descend."),
           SMALL_TEXT_SIZE);
}

// Builds the help from the shared table, filling in the keys of the schemes in force at this
// moment. A later change of scheme shows only when the section is built again.
void PlayerPortal::_hints() {
    game_->release_held_input();
    _label(words("İPUÇLARI · GÜÇLER VE YOL ARKADAŞIN", "HOW TO PLAY · POWERS AND YOUR DOG"), HELP_TITLE_SIZE);
    const Handle<ScrollArea> area = ui_.add<ScrollArea>(panel());
    ui_.get(area)->height = Size::stretch(1, HELP_MIN_HEIGHT);
    const Handle<RichText> text = ui_.add<RichText>(area, TEXT_SIZE);
    // Taken after the last widget has been added; nothing below adds to ui_ while this reference
    // is in use.
    RichText& help = *ui_.get(text);
    help.width = Size::stretch(1, HELP_MIN_WIDTH);

    const bool wasd = game_->movement_scheme() == "wasd";
    // The braces are part of each name, so they vanish with it. Movement and fire are looked up
    // separately: with "wasd" and "mouse", "press {left}, {right} and {fire} together" becomes
    // "press A, D and left mouse together".
    const std::pair<std::string, std::string> KEYS[] = {
        {"{left}", wasd ? "A" : words("Sol ok", "Left arrow")},
        {"{right}", wasd ? "D" : words("Sağ ok", "Right arrow")},
        {"{down}", wasd ? "S" : words("Aşağı ok", "Down arrow")},
        {"{fire}", game_->fire_scheme() == "mouse" ? words("sol fare", "left mouse") : words("Boşluk", "Space")},
    };
    // Puts blank lines between sections only, so six sections get five.
    bool first = true;
    for (const HelpSection& section : help_sections()) {
        if (!first) help.blank_line();
        first = false;
        help.heading(words(section.heading.turkish, section.heading.english), HELP_HEADING);
        for (const Pair& paragraph : section.paragraphs) {
            // Works on a copy, which leaves the names in the shared table for the next time the
            // help is built.
            std::string said = words(paragraph.turkish, paragraph.english);
            for (const auto& [name, key] : KEYS) replace_all(said, name, key);
            help.paragraph(said);
        }
    }
}

}  // namespace batu
