/*
 * Turns the game's Turkish texts into English when the language is "en" and hands them back as
 * they are for any other. A text is first looked up whole in a sorted copy of the dictionary; if
 * it is not there, known fragments inside it are replaced one after another, which serves texts
 * built with numbers or names in them. The Turkish wording is itself the key, so a text changed
 * where it is shown must be changed in the tables too, or it stays Turkish. The sorted copy is
 * built on first use and shared by the lookup and by callers that list the dictionary.
 */
#include "frontend/localization.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace batu {
namespace {

// Whole texts, grouped by where they are shown.
constexpr Translation ENGLISH[] = {
    // Title screen.
    {"A B L A S I N I N   İ Z İ N D E", "I N   H I S   S I S T E R ' S   F O O T S T E P S"},
    {"Ablan Gülfem, karanlık büyücü tarafından kaçırıldı.",
     "Your sister Gülfem was kidnapped by a dark sorcerer."},
    {"Sarmaşıklara tırman. Sırları bul. Işığın izini sür.",
     "Climb vines. Uncover secrets. Follow the trail."},
    // Screen buttons.
    {"Ayarlar", "Settings"},
    {"Üyelik / Giriş", "Register / Sign in"},
    {"Sıralama", "Rankings"},
    {"Geç / Enter", "Skip / Enter"},
    {"Maceraya başla", "Start adventure"},
    {"Son fenerden devam", "Continue from last lamp"},
    {"Güncellemeleri denetle", "Check for updates"},
    {"Devam et", "Continue"},
    {"Ana menü", "Main menu"},
    {"Alındı", "Owned"},
    {"Satın al", "Buy"},
    {"Gücü ormanda dene / R", "Try your powers / R"},
    {"Bölümü tamamla", "Finish chapter"},
    // HUD and touch overlay.
    {"T Dokunmatik", "T Touch controls"},
    {"ZIPLA", "JUMP"},
    {"ATEŞ", "FIRE"},
    // Pause menu.
    {"Orman seni bekliyor", "The forest awaits"},
    {"İlerlemen son fenerde kaydedildi.", "Your progress was saved at the last lamp."},
    // Shop.
    {"Çift Zıplama", "Double Jump"},
    {"Süper Büyü", "Super Magic"},
    {"Hızlı Koşma", "Fast Running"},
    {"Pembe iksir: havadayken zıplama tuşuna yeniden bas. Üçüncü sıçrama için yere inmelisin.",
     "Pink potion: press jump again while airborne. Land before jumping a third time."},
    {"Alev gücü", "Fire power"},
    {"Kırmızı iksir: alevlerinin gücü iki katına çıkar.", "Red potion: doubles the power of your fireballs."},
    {"Koruma", "Protection"},
    {"Mavi iksir: bir darbeyi hasarsız karşılayan pelerin.", "Blue potion: a cloak that absorbs one hit."},
    {"Çeviklik", "Agility"},
    {"Yeşil iksir: daha hızlı koşar, daha yükseğe zıplarsın.", "Green potion: run faster and jump higher."},
    {"Uzun menzil", "Long range"},
    {"Mor iksir: alevlerini yaklaşık iki kat uzağa fırlat.",
     "Purple potion: sends your fireballs almost twice as far."},
    {"Seri ateş", "Rapid fire"},
    {"Altın iksir: iki kat daha hızlı alev fırlat.", "Gold potion: fires twice as fast."},
    {"Hoş geldin Batu. Gülfem'i kurtarmak için güçlerini tazele.",
     "Welcome, Batu. Strengthen your powers to rescue Gülfem."},
    {"1–5: satın al • Üzerine gel: iksiri tanı", "1–5: buy • Hover to learn about potions"},
    // Shop sign.
    {"DÜKKAN", "SHOP"},
    // Completion screen.
    {"Ormana ışık geri döndü.", "Light has returned to the forest."},
    {"Gülfem'in izi eski taş geçide uzanıyor…", "Gülfem's trail leads to the old stone passage…"},
    {"SÜRE", "TIME"},
    {"GİZLİ SANDIK", "SECRET CHESTS"},
    {"KALAN ALTIN", "GOLD LEFT"},
    // Story scenes.
    {"BATU • YOLCULUĞUN BAŞLANGICI", "BATU • THE JOURNEY BEGINS"},
    {"Batu, ablası Gülfem ile ormanın kıyısındaydı…",
     "Batu was with his sister Gülfem at the edge of the forest…"},
    {"Karanlık büyücü ansızın ortaya çıktı!", "A dark sorcerer suddenly appeared!"},
    {"Batu: Gülfem! Seni bırakmam!", "Batu: Gülfem! I won't leave you!"},
    {"Gülfem'i kurtarmak için büyücünün izini ormanda takip et.",
     "Follow the sorcerer's trail through the forest to rescue Gülfem."},
    {"YAŞASIN, BATU!", "WELL DONE, BATU!"},
    {"Ormanın Bekçisi yenildi • Altın kesesini topla", "Forest Guardian defeated • Collect the gold purse"},
    {"KISMET'te yeni güçler seni bekliyor.", "New powers await you at KISMET."},
    // World labels.
    {"Tırman • Yukarı: halkaya tutun", "Climb • Up: grab the ring"},
    {"Aşağı: halkayı bırak", "Down: release the ring"},
    // Boss health bar.
    {"ORMANIN BEKÇİSİ", "FOREST GUARDIAN"},
    // Notices.
    {"Gülfem'i kurtar, Batu! Orman sırlarını saklıyor.", "Save Gülfem, Batu! The forest holds its secrets."},
    {"Gülfem'i kurtarmak için ormanın derinliklerine ilerle.",
     "Venture deeper into the forest to rescue your sister, Gülfem."},
    {"Bekçi yenildi! Altın kesesini topla, sonra KISMET'e ilerle.",
     "Guardian defeated! Collect the gold purse, then head to KISMET."},
    {"Halkaya tutundun! Karşı kıyıda aşağı okla bırak.",
     "You've grabbed the ring! Press Down at the far bank to release it."},
    {"Lavı aştın! Ormanın Bekçisi seni bekliyor.", "You've crossed the lava! The Forest Guardian awaits."},
    {"Ormanın bekçisi sakinleşti. Yol açıldı!", "The Forest Guardian is at peace. The path is open!"},
    {"Yaprakların arasında bir sandık saklı!", "A chest is hidden among the leaves!"},
    {"Gizli sandık! +50 altın", "Secret chest! +50 gold"},
    {"Sandık bulundu! +30 altın", "Chest found! +30 gold"},
    {"Sokak fenerini yaktın • ilerlemen kaydedildi", "Street lamp lit • Progress saved"},
    {"Gizli sandığın örtüsü açıldı!", "A hidden chest has been revealed!"},
    {"Pelerin darbeyi karşıladı.", "Your cloak absorbed the hit."},
    {"Son fenerden devam. Altınların sende kaldı.", "Back to the last lamp. You keep your gold."},
    {"Bu özellik zaten sende.", "You already have this power."},
    {"Bu eşya için yeterli altın yok.", "You don't have enough gold for this item."},
    {"Güçlendirme alındı!", "Power purchased!"},
    {"Yeni gücünü dene; sonra dükkâna geri dönebilirsin.", "Try your new powers, then return to the shop."},
    // Update dialog.
    {"Güncellemeler kontrol ediliyor…", "Checking for updates…"},
    {"Bağlantı kurulamadı. İnternet bağlantını kontrol edip yeniden dene.",
     "Could not connect. Check your internet connection and try again."},
    {"Güncelleme sunucusuna erişilemedi. Daha sonra tekrar deneyebilirsin.",
     "The update server is unavailable. Please try again later."},
    {"Güncelleme bilgisi okunamadı. Daha sonra yeniden dene.",
     "Could not read update information. Please try again later."},
    {"Güncellemeler", "Updates"},
    {"Tamam", "OK"},
};

// Fragments of built-up texts, applied in this order, each on the result of
// the one before.
constexpr Translation PHRASES[] = {
    {"Güncelsin! Yüklü sürüm: ", "Up to date! Installed version: "},
    {"Ganimet toplandı! +", "Loot collected! +"},
    {"Altın: ", "Gold: "},
    {" altın", " gold"},
    {"Alev gücü", "Fire power"},
    {"Koruma", "Protection"},
    {"Çeviklik", "Agility"},
    {"Uzun menzil", "Long range"},
    {"Seri ateş", "Rapid fire"},
};

// Taken from the table itself, so a new line in ENGLISH needs no count changed by hand.
constexpr std::size_t ENTRY_COUNT = std::size(ENGLISH);

// The dictionary sorted by its Turkish text once, for binary search.
const std::array<Translation, ENTRY_COUNT>& sorted_dictionary() {
    // A function-local static is initialised once, even if several threads arrive together, and
    // later calls only return it. Sorting a copy lets the table above stay grouped by screen.
    static const std::array<Translation, ENTRY_COUNT> sorted = [] {
        std::array<Translation, ENTRY_COUNT> entries{};
        std::copy(std::begin(ENGLISH), std::end(ENGLISH), entries.begin());
        // The order need not be alphabetical to a Turkish reader; it only has to be the one
        // find_whole searches by. Keep both comparisons the same, or the binary search misses
        // entries that exist. Each Turkish text should appear once, since the sort does not settle
        // which of two equal ones comes first.
        std::sort(entries.begin(), entries.end(),
                  [](const Translation& a, const Translation& b) { return a.turkish < b.turkish; });
        return entries;
    }();
    return sorted;
}

// Gives the entry whose Turkish text equals the whole of `text`, or null. The pointer leads into
// the static array, so it stays valid while the program runs.
const Translation* find_whole(std::string_view text) {
    const auto& entries = sorted_dictionary();
    auto it = std::lower_bound(entries.begin(), entries.end(), text,
                               [](const Translation& entry, std::string_view key) { return entry.turkish < key; });
    // lower_bound stops at the first entry not below the key, which may be a neighbour or the end.
    // "Tama" would stop at "Tamam", and the equality test turns that away.
    return it != entries.end() && it->turkish == text ? &*it : nullptr;
}

// Replaces each occurrence of `from`, reading left to right. `from` must not be empty: it would
// match without moving forward and the loop would not end.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    std::size_t pos = text.find(from);
    // The usual case for a fragment: the text is left untouched and nothing is allocated.
    if (pos == std::string::npos) {
        return;
    }
    std::string result;
    // Room for at least one replacement; with more of them the string grows by itself.
    result.reserve(text.size() + to.size());
    std::size_t done = 0;
    // `done` is the end of what has been copied, counted in bytes. For "Altın: 20" the match is at
    // 0 and is 8 bytes long, since ı takes two, so "Gold: " is written and `done` becomes 8. The
    // search goes on from there in the old text, so inserted words are not searched again in this
    // pass.
    while (pos != std::string::npos) {
        result.append(text, done, pos - done);
        result.append(to);
        done = pos + from.size();
        pos = text.find(from, done);
    }
    // The rest after the last match, "20" in that example; it may be empty.
    result.append(text, done, std::string::npos);
    text = std::move(result);
}

}  // namespace

std::string translate(std::string_view text, std::string_view language) {
    if (language != "en") {
        return std::string(text);
    }
    // The whole text must be tried before the fragments. Otherwise "Bu eşya için yeterli altın
    // yok." would have only its " altın" replaced and come out half Turkish.
    if (const Translation* entry = find_whole(text)) {
        return std::string(entry->english);
    }
    std::string result(text);
    // "Ganimet toplandı! +25 altın" has no whole entry: the second phrase makes it "Loot
    // collected! +25 altın" and the fourth "Loot collected! +25 gold". A text that matches no
    // phrase comes back unchanged. Since each phrase sees the earlier results, a new one must not
    // match English already put in, and a longer phrase belongs before a shorter one it contains.
    for (const Translation& phrase : PHRASES) {
        replace_all(result, phrase.turkish, phrase.english);
    }
    return result;
}

// The view is in sorted order, not the order of the table above. It owns nothing, but the array
// behind it lasts as long as the program, so callers may keep it.
std::span<const Translation> english_dictionary() {
    const auto& entries = sorted_dictionary();
    return {entries.data(), entries.size()};
}

// Equals the size of the span above, but is known at compile time and does not cause the sorted
// copy to be built.
std::size_t english_dictionary_size() { return ENTRY_COUNT; }

}  // namespace batu
