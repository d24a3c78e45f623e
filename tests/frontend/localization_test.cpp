// Showing the game's Turkish texts in English.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "frontend/localization.h"

namespace batu {
namespace {

// One row of the tables below: the text handed to translate and the exact result wanted for the
// code "en". The views look at string literals, which live as long as the program, so a row never
// outlives its text.
struct Case {
    std::string_view turkish;
    std::string_view english;
};

TEST(Translate, WholeTextsFromEveryScreen) {
    const Case cases[] = {
        {"A B L A S I N I N   İ Z İ N D E", "I N   H I S   S I S T E R ' S   F O O T S T E P S"},
        {"Maceraya başla", "Start adventure"},
        {"Güncellemeleri denetle", "Check for updates"},
        {"Gücü ormanda dene / R", "Try your powers / R"},
        {"ATEŞ", "FIRE"},
        {"İlerlemen son fenerde kaydedildi.", "Your progress was saved at the last lamp."},
        {"Çift Zıplama", "Double Jump"},
        {"Alev gücü", "Fire power"},
        {"1–5: satın al • Üzerine gel: iksiri tanı", "1–5: buy • Hover to learn about potions"},
        {"DÜKKAN", "SHOP"},
        {"Gülfem'in izi eski taş geçide uzanıyor…", "Gülfem's trail leads to the old stone passage…"},
        {"GİZLİ SANDIK", "SECRET CHESTS"},
        {"BATU • YOLCULUĞUN BAŞLANGICI", "BATU • THE JOURNEY BEGINS"},
        {"ORMANIN BEKÇİSİ", "FOREST GUARDIAN"},
        // A whole entry wins over the fragments it contains.
        {"Gizli sandık! +50 altın", "Secret chest! +50 gold"},
        {"Yeni gücünü dene; sonra dükkâna geri dönebilirsin.", "Try your new powers, then return to the shop."},
        {"Güncellemeler kontrol ediliyor…", "Checking for updates…"},
        {"Tamam", "OK"},
    };
    for (const Case& c : cases) {
        // All rows share this one assertion, so the Turkish input is added to the message to tell
        // which row failed.
        EXPECT_EQ(translate(c.turkish, "en"), c.english) << c.turkish;
    }
}

// Each row mixes parts that change with parts that must come through untouched. In "Altın: 40 •
// 560 altın" the label before the first number and the word after the second both change, while
// the numbers and the bullet stay. "Koruma / Koruma" shows that a repeated fragment is replaced at
// both places, not just the first.
TEST(Translate, BuiltUpTextsRewriteKnownFragments) {
    const Case cases[] = {
        {"Ganimet toplandı! +30 altın", "Loot collected! +30 gold"},
        {"Altın: 120", "Gold: 120"},
        {"560 altın", "560 gold"},
        {"1 / Alev gücü", "1 / Fire power"},
        {"Güncelsin! Yüklü sürüm: 1.0.3", "Up to date! Installed version: 1.0.3"},
        {"Altın: 40 • 560 altın", "Gold: 40 • 560 gold"},
        {"Koruma, Çeviklik, Uzun menzil, Seri ateş", "Protection, Agility, Long range, Rapid fire"},
        {"Koruma / Koruma", "Protection / Protection"},
        // Matches are exact and case-sensitive.
        {"ALTIN: 5", "ALTIN: 5"},
        {"50altın", "50altın"},
        // A dictionary text with anything added is no longer a whole hit.
        {"Tamam!", "Tamam!"},
        {"Orman bu gece çok sessiz.", "Orman bu gece çok sessiz."},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(translate(c.turkish, "en"), c.english) << c.turkish;
    }
}

TEST(Translate, OnlyEnglishCodeTranslates) {
    // The code is compared exactly, so "EN" leaves the text in Turkish just as "de" or an empty
    // code does. A whole entry and a built-up text are both tried, because neither kind of
    // rewriting may run for these codes.
    for (std::string_view code : {"tr", "", "EN", "de"}) {
        EXPECT_EQ(translate("Maceraya başla", code), "Maceraya başla") << code;
        EXPECT_EQ(translate("Ganimet toplandı! +30 altın", code), "Ganimet toplandı! +30 altın") << code;
    }
}

TEST(Localization, DictionaryHoldsEveryEntryOnce) {
    // Pinned on purpose: adding or removing an entry means changing this number too.
    EXPECT_EQ(english_dictionary_size(), 77u);
    ASSERT_EQ(english_dictionary().size(), english_dictionary_size());
    std::set<std::string_view> keys;
    for (const Translation& entry : english_dictionary()) {
        // insert reports false when the key is already in the set, so a Turkish text listed twice
        // fails at its second appearance.
        EXPECT_TRUE(keys.insert(entry.turkish).second) << entry.turkish;
        EXPECT_EQ(translate(entry.turkish, "en"), entry.english) << entry.turkish;
        EXPECT_EQ(translate(entry.turkish, "tr"), entry.turkish);
    }
}

TEST(Localization, EnglishTextsSurviveASecondPass) {
    // No English result may itself hold something translate would rewrite, or a text passed
    // through twice would come out garbled.
    for (const Translation& entry : english_dictionary()) {
        EXPECT_EQ(translate(entry.english, "en"), entry.english) << entry.english;
    }
    // The inner call yields "Rapid fire"; the outer one gets "3 / Rapid fire" and has to leave it
    // alone.
    const std::string built = translate("3 / " + translate("Seri ateş", "en"), "en");
    EXPECT_EQ(built, "3 / Rapid fire");
}

}  // namespace
}  // namespace batu
