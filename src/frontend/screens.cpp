// The screens drawn over the world in chapters one to three: the title (and
// its question before a saved run is replaced), the HUD, the touch overlay,
// the pause menu, the KISMET shop and the chapter's completion, the button
// every one of them is built from, and the keyboard's focus ring around it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "core/forest.h"
#include "core/run_points.h"
#include "online/player_portal.h"

namespace batu {

using platform::Canvas;

namespace {
constexpr float W = platform::CANVAS_WIDTH;
constexpr float H = platform::CANVAS_HEIGHT;
constexpr Color BUTTON_FILL = Color::hex(0x244e43);
constexpr Color BUTTON_BORDER = Color::hex(0x4c7964);
constexpr Color STATUS_FILL = Color::hex(0x16372f);
constexpr Color STATUS_BORDER = Color::hex(0x557563);
constexpr Color HEART_FULL = Color::hex(0xed997b);
constexpr Color HEART_EMPTY = Color::hex(0x486156);
constexpr Color TRACK = Color::hex(0x355745);

// The key ties a card to the rest of the shop: it is the id of the card's buy button, the lookup
// into potion_prices, and the argument to _owns and _focus_rests_on. Change it in one place and
// the others stop matching.
struct ShopCard {
    const char* key;
    const char* name;
    const char* description;
    Color color;
};

// Order matters here. _shop_screen shows a prefix of this table, as many cards as shop_layout
// says, and prints position plus one as the card's number. Moving an entry therefore changes both
// its number and which chapters offer it; chapter one, for instance, stops after "rapid".
constexpr std::array<ShopCard, 8> CARDS = {{
    {"flame", "Alev gücü", "Kırmızı iksir: alevlerinin gücü iki katına çıkar.", Color::hex(0xef7048)},
    {"cloak", "Koruma", "Mavi iksir: bir darbeyi hasarsız karşılayan pelerin.", Color::hex(0x54aee9)},
    {"boots", "Çeviklik", "Yeşil iksir: daha hızlı koşar, daha yükseğe zıplarsın.", Color::hex(0x74c889)},
    {"range", "Uzun menzil", "Mor iksir: alevlerini yaklaşık iki kat uzağa fırlat.", Color::hex(0xb07ee1)},
    {"rapid", "Seri ateş", "Altın iksir: iki kat daha hızlı alev fırlat.", GOLD},
    {"double_jump", "Çift Zıplama",
     "Pembe iksir: havadayken zıplama tuşuna yeniden bas. Üçüncü sıçrama için yere inmelisin.", Color::hex(0xff98c6)},
    {"super_magic", "Süper Büyü",
     "Tek kullanım · Sağ + Sol + Ateş birlikte: her yöne seri alev! Sonraki bölüm için saklayabilirsin.",
     Color::hex(0x9855ff)},
    {"flash_boots", "Hızlı Koşma",
     "Shift + yön: yıldırım gibi koş. Telefonda KOŞ düğmesini basılı tut ve yön seç.", Color::hex(0xa7e7ff)},
}};

// first_x is the left edge of the first card and pitch the distance between left edges, so the gap
// between two cards is pitch minus width. The card count must not exceed the size of CARDS, which
// is indexed without a check.
struct ShopLayout {
    int cards;
    float first_x, pitch, width, name_size, explanation_size;
};

// Each row is sized to fill the same span whatever its card count. The last card's right edge
// falls at 24 + 4*184 + 176 = 936 in chapter one, 18 + 7*116 + 110 = 940 in chapter four, and 18 +
// 5*154 + 146 = 934 otherwise.
ShopLayout shop_layout(int chapter) {
    if (chapter == 1) return {5, 24, 184, 176, 16, 18};
    if (chapter == 4) return {8, 18, 116, 110, 12, 14};
    return {6, 18, 154, 146, 15, 18};
}
}  // namespace

constexpr float BUTTON_TEXT_SIZE = 20;
// Kept in Turkish like the other texts; _title lets _button translate it, but only while nobody is
// signed in.
constexpr const char* SIGN_IN_TITLE = "Üyelik / Giriş";
// Taken off the button's whole width, which leaves 8 on each side of a centred title.
constexpr float BUTTON_TEXT_MARGIN = 16;

// Drawing a button is also what registers it: the rect goes into buttons under its key, where the
// focus ring later finds it. A control painted without this method is only a picture. Pass
// translated as false for text that must appear exactly as given, such as a player's name.
void Forest::_button(Canvas& canvas, const std::string& key, Rect rect, std::string_view title, bool primary,
                     bool translated) const {
    // One entry per key: drawing a known button again only moves its rect and leaves its place in
    // the list unchanged, so repeated drawing doesn't add duplicates.
    auto it = std::find_if(buttons.begin(), buttons.end(), [&](const auto& entry) { return entry.first == key; });
    if (it != buttons.end()) {
        it->second = rect;
    } else {
        buttons.emplace_back(key, rect);
    }
    // The last primary button drawn wins. On the title the active language button sets this first,
    // and "start" replaces it a few calls later.
    if (primary) first_choice = key;
    _panel(canvas, rect, primary ? GOLD : BUTTON_FILL, primary ? GOLD : BUTTON_BORDER);
    const bool english = translated && language == "en";
    // The translated text needs a named string because shown is only a view; a view into a
    // temporary would dangle before the text is measured and drawn.
    const std::string english_title = english ? _localize(title) : std::string();
    const std::string_view shown = english ? std::string_view(english_title) : title;
    // A title too long for its button is set smaller rather than spill over the border.
    float size = BUTTON_TEXT_SIZE;
    float width = canvas.measure_text(shown, size, font);
    // For example, a title measuring 300 in a button 244 wide has 228 to use, so the size drops
    // from 20 to 20 * 228 / 300 = 15.2. The width is measured again at the new size because the
    // centring below depends on it.
    if (width > rect.w - BUTTON_TEXT_MARGIN) {
        size *= (rect.w - BUTTON_TEXT_MARGIN) / width;
        width = canvas.measure_text(shown, size, font);
    }
    // The text sits 7 below the button's middle at full size to look centred, and that offset
    // shrinks with the text: at size 15.2 it is about 5.3.
    canvas.text({rect.x + (rect.w - width) / 2, rect.y + rect.h / 2 + 7 * size / BUTTON_TEXT_SIZE}, shown, size,
                primary ? INK : CREAM, font);
}

// Modes without a case here draw nothing, so adding a menu mode takes a new case.
void Forest::_mode_screen(Canvas& canvas) const {
    switch (mode) {
        case Mode::paused: _pause_menu(canvas); break;
        case Mode::shop: _shop_screen(canvas); break;
        case Mode::complete: _completion(canvas); break;
        default: break;
    }
}

// Paints back to front, registering each button as it goes. The fresh start question has to stay
// last, because it covers the screen and throws away every button registered before it.
void Forest::_title(Canvas& canvas) const {
    canvas.rect({0, 0, W, H}, {0.02f, 0.06f, 0.04f, 0.52f});
    // Primary marks the language in use by colour. It also sets first_choice for a moment, which
    // is harmless only as long as a later primary button, "start", follows.
    _button(canvas, "lang_tr", {686, 28, 112, 38}, "Türkçe", language == "tr");
    _button(canvas, "lang_en", {810, 28, 112, 38}, "English", language == "en");
    _panel(canvas, {44, 39, 566, 462}, {0.05f, 0.13f, 0.09f, 0.84f}, Color::hex(0x658557));
    _text(canvas, {72, 83}, _say("BİR FANTASTİK MACERA", "A FANTASY ADVENTURE"), 13, MINT);
    _text(canvas, {69, 181}, "BATU", 70, CREAM);
    _text(canvas, {75, 218}, "A B L A S I N I N   İ Z İ N D E", 21, GOLD);
    _text(canvas, {75, 265}, "Ablan Gülfem, karanlık büyücü tarafından kaçırıldı.", 16);
    _text(canvas, {75, 295}, "Sarmaşıklara tırman. Sırları bul. Işığın izini sür.", 17);
    _button(canvas, "start", {75, 330, 244, 53}, "Maceraya başla", true);
    // This is only a notice in the gap above the start button, which is drawn and registered all
    // the same.
    if ((_cloud_fetching() || cloud_start_busy))
        _text(canvas, {75, 322}, _say("Bulut kaydı eşitleniyor…", "Syncing cloud save…"), 14, GOLD);
    // A finished run can't be resumed, so the button needs a save that exists and isn't complete.
    if (saved && !saved->complete) _button(canvas, "resume", {335, 330, 244, 53}, "Son fenerden devam");
    // The command-line argument brings up the Android button on other platforms, so its layout can
    // be seen there.
    const bool android_menu = platform_.process.features().android || platform_.process.has_argument("--android-ui-preview");
    // The castle button fills y 389 to 421 in the right column, which is why the update check
    // starts at 425 when both are present.
    const bool castle = platform_.process.settings().four_chapters;
    // With both, the update check moves below the chapter-four button so each can be pressed.
    if (android_menu) _button(canvas, "updates", {335, castle ? 425.0f : 389.0f, 244, 32}, "Güncellemeleri denetle");
    _text(canvas, {75, 449}, _chapter_name(), 14, MINT);
    _text(canvas, {75, 480}, _controls_hint(), 15, CREAM);
    if (art.sprites) {
        const Rect shop = art.sprite_bounds[KISMET_SHOP];
        canvas.image(*art.sprites, shop, {610, 180, 300, 270});
        canvas.image(*art.sprites, art.sprite_regions[HERO_STAND], {599, 282, 166, 166});
    }
    if (art.logo) canvas.image(*art.logo, {0, 0, float(art.logo->width()), float(art.logo->height())}, {638, 440, 284, 104});
    _button(canvas, "chapters", {75, 389, 244, 32}, _say("Bölümler", "Chapters"));
    if (castle) _button(canvas, "castle_chapter", {335, 389, 244, 32}, _say("4. Bölüm · Gölgeli Kale", "Chapter 4 · Shadow Castle"));
    const bool signed_in = _signed_in_account() > 0;
    // A signed-in player's name is passed as not translatable; otherwise a name containing a known
    // Turkish fragment could be rewritten in English.
    _button(canvas, "account", {638, 76, 284, 36}, _account_label(), false, !signed_in);
    _button(canvas, "ranking", {638, 120, 137, 36}, "Sıralama");
    _button(canvas, "settings", {785, 120, 137, 36}, "Ayarlar");
    if (asking_fresh_start) _fresh_start_question(canvas);
}

// Over the title, the question before a fresh start replaces the saved run.
// Only its two buttons can be pressed while it shows.
void Forest::_fresh_start_question(Canvas& canvas) const {
    // The title has already registered its buttons during this same draw. Emptying the list leaves
    // just the two added below, and "keep", being primary, becomes the first choice rather than
    // the answer that erases the save.
    buttons.clear();
    first_choice.clear();
    canvas.rect({0, 0, W, H}, {0.02f, 0.06f, 0.04f, 0.62f});
    _panel(canvas, {210, 176, 540, 190}, {0.05f, 0.13f, 0.09f, 0.96f}, Color::hex(0x658557));
    _center(canvas, 226, _say("Kayıtlı bir oyunun var", "You have a saved run"), 26, CREAM);
    _center(canvas, 262, _say("Baştan başlarsan son fenerdeki kaydın silinir.",
                              "Starting over replaces your progress at the last lamp."),
            16, MINT);
    _button(canvas, "keep", {250, 290, 224, 50}, _say("Kaydımı koru", "Keep my save"), true);
    _button(canvas, "start_over", {486, 290, 224, 50}, _say("Baştan başla", "Start over"));
}

// Where the castle key shows while the hero carries it through the pass.
constexpr Rect HUD_KEY{598, 20, 64, 40};

void Forest::_hud(Canvas& canvas) const {
    _panel(canvas, {18, 18, 267, 48}, STATUS_FILL, STATUS_BORDER);
    // The outline is 18 wide and 19 high in its own coordinates. Each heart is shifted 24 further
    // right, leaving 6 between neighbours: the third one, i = 2, starts at x = 32 + 48 = 80.
    static constexpr Vec2 HEART[] = {{0, 4}, {4, 0}, {9, 3}, {14, 0}, {18, 4}, {18, 9}, {9, 19}, {0, 9}};
    for (int i = 0; i < MAX_HP; ++i) {
        std::array<Vec2, 8> heart;
        for (size_t k = 0; k < heart.size(); ++k) heart[k] = HEART[k] + Vec2{32 + 24 * float(i), 33};
        // Hearts empty from the right: with hp at 2, only i = 0 and i = 1 are drawn full.
        canvas.polygon(heart, i < hp ? HEART_FULL : HEART_EMPTY);
    }
    canvas.circle({151, 40}, 6, GOLD);
    char number[32];
    std::snprintf(number, sizeof number, "%d", gold);
    _text(canvas, {163, 48}, number, 21, GOLD);
    std::snprintf(number, sizeof number, "%d/%d", secrets, chapter_numbers(chapter).secret_chests);
    _text(canvas, {227, 46}, number, 16, MINT);

    _panel(canvas, {304, 18, 277, 48}, STATUS_FILL, STATUS_BORDER);
    _text(canvas, {320, 38}, _chapter_name(), 12, MINT);
    canvas.rect({320, 49, 243, 5}, TRACK);
    // The bar is full 100 units before the shop door. The clamp holds it inside its track when the
    // hero goes past that point or stands left of zero.
    canvas.rect({320, 49, 243 * std::clamp(p.x / (SHOP_DOOR_X - 100), 0.0f, 1.0f), 5}, GOLD);
    // Both the chapter and the ownership flag are checked, so the key shows in chapter two only,
    // even if the flag is still set elsewhere.
    if (chapter == 2 && castle_key_owned && art.castle_key) {
        const auto& key = *art.castle_key;
        canvas.image(key, {0, 0, float(key.width()), float(key.height())}, HUD_KEY);
    }

    _panel(canvas, MUTE_BUTTON);
    canvas.rect({852, 34, 6, 10}, MINT);
    const Vec2 cone[] = {{858, 34}, {866, 28}, {866, 50}, {858, 44}};
    canvas.polygon(cone, MINT);
    if (muted) {
        canvas.line({850, 27}, {875, 51}, 2, GOLD);
    } else {
        canvas.arc({864, 39}, 11, -0.8f, 0.8f, 2, MINT);
    }
    _panel(canvas, PAUSE_BUTTON);
    canvas.rect({911, 30, 5, 19}, CREAM);
    canvas.rect({922, 30, 5, 19}, CREAM);

    if (!touch_enabled) {
        _panel(canvas, {12, 491, 936, 39}, {0.04f, 0.12f, 0.09f, 0.9f}, Color::hex(0x526e46));
        const std::string hint = _controls_hint() + " • Esc: " + _say("duraklat", "pause");
        canvas.text({24, 516}, hint, 14, CREAM, font);
        _text(canvas, {817, 515}, "T Dokunmatik", 12, MINT);
    }
}

// Every button in _touch_rects gets a panel that lights up while its action is held. The four
// directions then get a drawn arrow, and the rest get a word.
void Forest::_touch_controls(Canvas& canvas) const {
    for (const auto& [key, rect] : _touch_rects()) {
        // The jump button stands for the "up" action, so it lights up whenever "up" is active,
        // whichever control caused it.
        const std::string action = key == "jump" ? "up" : key;
        const bool active = _action(action);
        _panel(canvas, rect, active ? Color{0.57f, 0.62f, 0.36f, 0.9f} : Color{0.12f, 0.24f, 0.21f, 0.75f},
               Color::hex(0x87a17a));
        const Vec2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
        Vec2 d{};
        if (key == "left") d = {-1, 0};
        if (key == "right") d = {1, 0};
        if (key == "up") d = {0, -1};
        if (key == "down") d = {0, 1};
        if (d.x != 0 || d.y != 0) {
            // side is d turned by a quarter, which lets one set of offsets serve all four
            // directions. For right, d is (1, 0) and side is (0, 1): the tip lies 15 right of the
            // centre and the base corners 4 right and 8 above and below.
            const Vec2 side{-d.y, d.x};
            canvas.line(centre - d * 12, centre + d * 9, 3, CREAM);
            const Vec2 arrow[] = {centre + d * 15, centre + d * 4 + side * 8, centre + d * 4 - side * 8};
            canvas.polygon(arrow, CREAM);
            continue;
        }
        // The last branch catches every remaining key, so a new touch button would be labelled
        // SÜPER until it gets its own case here.
        const char* label = key == "jump" ? "ZIPLA" : key == "fire" ? "ATEŞ" : key == "sprint" ? "KOŞ" : "SÜPER";
        // RUN and SUPER are given on the spot, while the jump and fire labels get their English
        // through _localize.
        const std::string shown = key == "sprint" ? _say("KOŞ", "RUN") : key == "magic" ? _say("SÜPER", "SUPER") : _localize(label);
        const float width = canvas.measure_text(shown, 17, font);
        canvas.text({centre.x - width / 2, rect.y + rect.h / 2 + 8}, shown, 17, key == "fire" ? GOLD : CREAM, font);
    }
}

void Forest::_pause_menu(Canvas& canvas) const {
    canvas.rect({0, 0, W, H}, {0.02f, 0.08f, 0.07f, 0.7f});
    _panel(canvas, {270, 170, 420, 285});
    const char* title = chapter == 3   ? _say("Küllü değirmen seni bekliyor", "The ashen mill awaits")
                        : chapter == 2 ? _say("Taş geçit seni bekliyor", "The stone pass awaits")
                                       : "Orman seni bekliyor";
    _center(canvas, 220, title, 27);
    _center(canvas, 255, "İlerlemen son fenerde kaydedildi.", 16, MINT);
    _button(canvas, "continue", {300, 278, 360, 48}, "Devam et", true);
    _button(canvas, "menu", {300, 339, 360, 40}, "Ana menü");
    _button(canvas, "settings", {300, 446, 170, 32}, "Ayarlar");
    _button(canvas, "ranking", {490, 446, 170, 32}, "Sıralama");
    // The button fits the free band between the main menu button, which ends at 379, and the
    // bottom row at 446. Unlike on the title, the preview argument doesn't bring it up here.
    if (platform_.process.features().android) _button(canvas, "updates", {300, 393, 360, 40}, "Güncellemeleri denetle");
}

// Draws the room, then the cards, then the explanation bar. The bar comes after the loop because
// the loop decides its text: it starts as a greeting and is replaced by the description of a card
// being pointed at.
void Forest::_shop_screen(Canvas& canvas) const {
    if (art.kismet_interior)
        canvas.image(*art.kismet_interior,
                     {0, 0, float(art.kismet_interior->width()), float(art.kismet_interior->height())}, {0, 0, W, H});
    _wooden_sign(canvas, {62, 46, 174, 57}, false);
    _panel(canvas, {779, 16, 162, 40}, {0.08f, 0.12f, 0.08f, 0.92f}, Color::hex(0xb79359));
    // One buffer serves every formatted text on this screen, so each must be drawn or copied
    // before the next snprintf overwrites it.
    char text[96];
    std::snprintf(text, sizeof text, "Altın: %d", gold);
    _text(canvas, {794, 44}, text, 21, GOLD);

    std::string explanation = chapter == 4 ? _say("Yeni: Süper Büyü tek kullanımlık. Hızlı Koşma Shift ile açılır. Şişeye dokun veya fareyle üzerine gel.",
                                                  "New: Super Magic has one charge. Fast Running uses Shift. Tap or hover over a bottle.")
                                           : "Hoş geldin Batu. Gülfem'i kurtarmak için güçlerini tazele.";
    const ShopLayout layout = shop_layout(chapter);
    for (int i = 0; i < layout.cards; ++i) {
        const ShopCard& card = CARDS[size_t(i)];
        const float x = layout.first_x + layout.pitch * float(i);
        const Rect panel{x, 322, layout.width, 155};
        _panel(canvas, panel, {0.1f, 0.15f, 0.11f, 0.94f}, Color::hex(0xb39057));
        fantasy_polish.potion(canvas, {x + layout.width / 2, 359}, card.color);
        // The name is localized on its own before it joins the number, and the joined label is
        // localized once more below. The temporary string behind c_str() lives until the end of
        // this statement, long enough for snprintf to copy it.
        std::snprintf(text, sizeof text, "%d / %s", i + 1, _localize(card.name).c_str());
        const std::string label = _localize(text);
        const float label_w = canvas.measure_text(label, layout.name_size, font);
        canvas.text({x + (layout.width - label_w) / 2, 402}, label, layout.name_size, CREAM, font);
        const auto price = potion_prices.find(card.key);
        // A card whose key has no entry in potion_prices shows a price of 0 instead of stopping
        // the drawing.
        std::snprintf(text, sizeof text, "%d altın", price == potion_prices.end() ? 0 : price->second);
        _text(canvas, {x + layout.width / 2 - 34, 425}, text, 17, card.color);
        const bool owned = _owns(card.key);
        // An owned power changes only the label; its button stays registered, so a press on it can
        // still arrive.
        _button(canvas, card.key, {x + 13, 437, layout.width - 26, 30}, owned ? "Alındı" : "Satın al");
        // Mouse, touch and keyboard focus can each pick a card. If they point at different ones,
        // the card furthest right wins, since later passes overwrite the text: the mouse on card 2
        // and the focus on card 5 show card 5.
        if (panel.contains(mouse_position) || (touch_enabled && shop_focus_item == i) || _focus_rests_on(card.key))
            explanation = card.description;
    }
    _panel(canvas, {22, 268, 916, 42}, {0.03f, 0.08f, 0.05f, 0.92f}, Color::hex(0xa58a59));
    _text(canvas, {38, 296}, explanation, layout.explanation_size, CREAM);
    const char* keys = chapter == 1 ? "1–5: satın al • Üzerine gel: iksiri tanı"
                       : chapter == 4 ? _say("1–8: satın al • Şişeye dokun / üzerine gel", "1–8: buy • Tap / hover on a bottle")
                                      : _say("1–6: satın al • Üzerine gel: iksiri tanı", "1–6: buy • Hover to learn about potions");
    _text(canvas, {25, 510}, keys, 14, GOLD);
    const char* try_label = chapter == 4   ? _say("Gücünü dene", "Try your powers")
                            : chapter == 2 ? _say("Gücü geçitte dene / R", "Try powers in the pass / R")
                                           : "Gücü ormanda dene / R";
    _button(canvas, "try", {460, 489, 239, 36}, try_label);
    _button(canvas, "finish", {710, 489, 228, 36}, "Bölümü tamamla", true);
    if (!ranking_status.empty()) _text(canvas, {25, 478}, ranking_status, 14, GOLD);
}

void Forest::_completion(Canvas& canvas) const {
    canvas.rect({0, 0, W, H}, {0.02f, 0.08f, 0.07f, 0.84f});
    char text[160];
    // The text chosen by _say is used as the format itself, so both languages must take the same
    // arguments in the same order. The same holds for the score line further down.
    std::snprintf(text, sizeof text, _say("BÖLÜM %02d TAMAMLANDI", "CHAPTER %02d COMPLETE"), chapter);
    _center(canvas, 108, text, 15, MINT);
    const char* headline = chapter == 3   ? _say("Değirmenin çarkları sustu.", "The mill gears have fallen silent.")
                           : chapter == 2 ? _say("Taş geçidin sisi dağıldı.", "The mist has lifted.")
                                          : "Ormana ışık geri döndü.";
    _center(canvas, 178, headline, 42);
    _center(canvas, 224, chapter == 1 ? "Gülfem'in izi eski taş geçide uzanıyor…"
                                      : _say("Gülfem'e bir adım daha yaklaştın.", "One step closer to Gülfem."),
            20, GOLD);
    _panel(canvas, {175, 269, 610, 91});
    // The fraction is cut off, not rounded: 125.9 seconds shows as 02:05. There is no hours field,
    // so 6000 seconds shows as 100:00.
    const int seconds = int(elapsed);
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    _text(canvas, {211, 299}, "SÜRE", 12, MINT);
    _text(canvas, {211, 337}, text, 26);
    std::snprintf(text, sizeof text, "%d / %d", secrets, chapter_numbers(chapter).secret_chests);
    _text(canvas, {400, 299}, "GİZLİ SANDIK", 12, MINT);
    _text(canvas, {400, 337}, text, 26);
    std::snprintf(text, sizeof text, "%d", gold);
    _text(canvas, {611, 299}, "KALAN ALTIN", 12, MINT);
    _text(canvas, {611, 337}, text, 26, GOLD);
    _button(canvas, "chapters", {65, 402, 250, 54}, _say("BÖLÜM SEÇ", "CHAPTERS"));
    _button(canvas, "replay", {355, 402, 250, 54}, _say("Yeniden oyna", "Play again"));
    _button(canvas, "ranking", {305, 472, 350, 42}, "Sıralama");
    // This line reports total_gold, the amount that counts towards the score, while the panel
    // above shows gold, what is left to spend. The two can differ.
    std::snprintf(text, sizeof text,
                  _say("Puan: %d • Altın: %d • Düşman: %d • Can kaybı: %d", "Score: %d • Gold: %d • Enemies: %d • Hearts lost: %d"),
                  _points(), total_gold, enemy_kills, lost_hearts);
    _center(canvas, 380, text, 16, GOLD);
    // The way onward is open after chapters one and two, and after later ones only when the
    // four-chapter setting is on.
    if (chapter <= 2 || platform_.process.settings().four_chapters) {
        _button(canvas, "next_chapter", {645, 402, 250, 54}, _say("DEVAM ET", "CONTINUE"), true);
    } else {
        // The greyed look-alike is painted by hand rather than with _button, so it is never
        // registered and can't take a press or the focus. Its label is centred on 645 + 250 / 2 =
        // 770.
        _panel(canvas, {645, 402, 250, 54}, Color::hex(0x282c31), Color::hex(0x555a60));
        const std::string_view label = _say("DEVAM ET", "CONTINUE");
        const float width = canvas.measure_text(label, 20, font);
        canvas.text({770 - width / 2, 436}, label, 20, Color::hex(0x85898d), font);
        _center(canvas, 530, _say("Yeni bölüm yakında · Macera devam edecek", "New chapter coming soon · To be continued"), 14, MINT);
    }
}

constexpr float FOCUS_GAP = 4;
constexpr float FOCUS_RADIUS = 15;
// Radians per unit of tick, so one full breath takes 2π / 5, about 1.26 units.
constexpr float FOCUS_PULSE_RATE = 5;

// The keyboard's and controller's focus: a cream ring with a soft gold glow
// just outside the button, breathing slowly so it catches the eye on every
// screen's background.
void Forest::_focus_ring(Canvas& canvas) const {
    // The focus belongs to the screen it was set on. Comparing the ids keeps a focus left from
    // another screen from lighting up a button here that happens to share its key, such as
    // "settings" or "ranking".
    if (!focus_shown || focus_screen != _screen_id() || !_button_screen()) return;
    const auto* focused = _focused_button();
    if (!focused) return;
    // The sine is moved into the range 0 to 1, which makes the glow's opacity swing between 0.3
    // and 0.6 while the cream ring stays steady.
    const float pulse = 0.5f + 0.5f * std::sin(tick * FOCUS_PULSE_RATE);
    const Rect ring = focused->second.grown(FOCUS_GAP);
    // Both boxes have a transparent fill, so the button stays visible inside them. The glow lies 4
    // + 2 = 6 outside the button, and its radius grows by the same 2 to keep its corners parallel
    // to the ring's.
    canvas.rounded_box(ring.grown(2), FOCUS_RADIUS + 2, {0, 0, 0, 0}, GOLD.with_alpha(0.3f + 0.3f * pulse), 5);
    canvas.rounded_box(ring, FOCUS_RADIUS, {0, 0, 0, 0}, CREAM, 2.5f);
}

// Compares keys only and doesn't look for a registered button, so the shop can ask about a card
// whatever has been drawn so far.
bool Forest::_focus_rests_on(const std::string& key) const {
    return focus_shown && focus_screen == _screen_id() && focus_key == key;
}

// Worked out afresh from the current counters on each call, so the score shown can't lag behind
// them.
int Forest::_points() const { return run_points(_run_counts()); }

// The values are matched to RunCounts by position. Swapping two counters here would still compile
// and quietly change the score.
RunCounts Forest::_run_counts() const { return {total_gold, enemy_kills, lost_hearts, deaths, elapsed}; }

// The signed-in player's own name, else the way to sign in.
std::string Forest::_account_label() const {
    // With nobody signed in this returns the Turkish text, and translating it is left to the
    // caller.
    const auto& user = hub().client.user;
    return user ? user->username : SIGN_IN_TITLE;
}

}  // namespace batu
