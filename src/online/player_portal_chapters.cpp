// Which chapters an owner has finished, which they may enter (every earlier
// chapter finished), and the hub's chapter list that starts them.
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "core/chapter_numbers.h"
#include "core/chapter_save.h"
#include "core/json_file.h"
#include "online/player_portal.h"

namespace batu {

using namespace widgets;

namespace {
// Works out which chapters an owner has finished and lets them enter the next ones in order.
// Finished chapters are gathered from the signed-in account, the owner's completion file and the
// chapter saves, so being recorded in one of them is enough. The chapter list enables its buttons
// by this rule, and _play asks it again before starting. The result is not cached: every question
// reads the files anew.
constexpr int LAST_CHAPTER = 5;
constexpr float TITLE_SIZE = 27;
constexpr float HINT_SIZE = 16;
constexpr float UNLOCK_RULE_SIZE = 14;
// The list's buttons sit closer than the hub's items, so all five fit with both notes.
constexpr float LIST_SPACING = 4;

struct ChapterEntry {
    int chapter;
    const char* turkish;
    const char* english;
};

constexpr ChapterEntry CHAPTERS[] = {
    {1, "01 · Fenerli Orman", "01 · Lantern Forest"},
    {2, "02 · Sisli Taş Geçit", "02 · Misty Stone Pass"},
    {3, "03 · Küllü Değirmen · YENİ", "03 · Ashen Mill · NEW"},
    {4, "04 · Gölgeli Kale · YENİ", "04 · Shadow Castle · NEW"},
    {5, "05 · Karanlık Taht · FİNAL", "05 · The Dark Throne · FINALE"},
};

// One file per owner, such as progress-7.json for owner 7, so accounts sharing a device keep
// separate records.
std::string completion_file(int owner) { return "progress-" + std::to_string(owner) + ".json"; }

// The chapters listed in the owner's completion file; nothing when it holds no list.
std::vector<int> completion_list(const platform::Files& files, int owner) {
    std::vector<int> list;
    const auto text = files.read_text(completion_file(owner));
    const auto value = text ? parse_json(*text) : std::nullopt;
    if (!value || !value->is_array()) return list;
    // Integers are taken as they stand, even repeated or out of range; add() filters them when the
    // sources are merged.
    for (const auto& item : *value)
        if (item.is_number_integer()) list.push_back(item.get<int>());
    return list;
}

// A missing key counts as false, and so does a value of another type, such as 1 or "true".
bool is_true(const nlohmann::json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

// A save counts for the owner only when it is the owner's run and it got to the end.
bool finished_by(const nlohmann::json& record, int owner) {
    const auto user = record.find("run_user");
    // Compared as doubles, so an owner written as 7.0 still matches 7. A record without a numeric
    // run_user counts for nobody.
    if (user == record.end() || !user->is_number() || user->get<double>() != double(owner)) return false;
    return is_true(record, "chapter_finished") || is_true(record, "complete");
}

bool contains(const std::vector<int>& list, int chapter) { return std::find(list.begin(), list.end(), chapter) != list.end(); }

// Chapter 1 is always open; any later one once every chapter before it is finished.
bool unlocked(int chapter, const std::vector<int>& completed) {
    // With {1, 3} finished, chapter 4 stays locked because the loop stops at 2. For the first
    // chapter the loop has no rounds at all.
    for (int earlier = FIRST_CHAPTER; earlier < chapter; ++earlier)
        if (!contains(completed, earlier)) return false;
    return true;
}

void add(std::vector<int>& out, int chapter) {
    // Keeps each known chapter at most once. The list is in the order of finding, not sorted.
    if (chapter >= FIRST_CHAPTER && chapter <= LAST_CHAPTER && !contains(out, chapter)) out.push_back(chapter);
}
}  // namespace

std::vector<int> PlayerPortal::completed_chapters() const {
    const int owner = client.owner_id();
    std::vector<int> out;
    // Only the account's own list needs a signed-in player; the files are looked up by owner id
    // for a guest too.
    if (client.user)
        for (int chapter : client.user->completed_chapters) add(out, chapter);
    for (int chapter : completion_list(platform_.files, owner)) add(out, chapter);
    for (int chapter = FIRST_CHAPTER; chapter <= LAST_CHAPTER; ++chapter) {
        const std::string base = chapter_base_name(chapter);
        // The first name carries the owner's id, the second does not and may hold another player's
        // run. That is why finished_by checks the owner inside the record.
        for (const std::string& name : {"player-" + std::to_string(owner) + "-" + base + "-save.json", base + "-save.json"}) {
            const auto record = read_json_object(platform_.files, name);
            if (record && finished_by(*record, owner)) add(out, chapter);
        }
    }
    return out;
}

bool PlayerPortal::can_enter_chapter(int chapter) const { return unlocked(chapter, completed_chapters()); }

// Reads the list, appends and writes it all back, so earlier chapters stay recorded; one already
// listed causes no write. The owner is the caller's to name and need not be the player signed in
// now.
void PlayerPortal::record_completion(int chapter, int owner) const {
    std::vector<int> list = completion_list(platform_.files, owner);
    if (contains(list, chapter)) return;
    list.push_back(chapter);
    platform_.files.write_text(completion_file(owner), nlohmann::json(list).dump());
}

void PlayerPortal::_chapters() {
    _label(words("Bölüm seç", "Choose a chapter"), TITLE_SIZE);
    const Handle<Column> list = ui_.add<Column>(panel());
    ui_.get(list)->spacing = LIST_SPACING;
    // Fetched once for all the buttons, since each call reads several files.
    const std::vector<int> completed = completed_chapters();
    const platform::ProjectSettings& settings = platform_.process.settings();
    for (const ChapterEntry& entry : CHAPTERS) {
        if ((entry.chapter == 4 && !settings.four_chapters) || (entry.chapter == 5 && !settings.five_chapters)) continue;
        std::string title = words(entry.turkish, entry.english);
        if (entry.chapter == 1 && contains(completed, 1)) title += words(" · Tamamlandı / tekrar oyna", " · Completed / replay");
        const bool open_to_owner = unlocked(entry.chapter, completed);
        if (!open_to_owner) title += words(" · KİLİTLİ", " · LOCKED");
        const int chapter = entry.chapter;
        const Handle<Button> button = ui_.add<Button>(list, title, [this, chapter] { _choose_chapter(chapter); });
        ui_.get(button)->width = Size::stretch();
        // _choose_chapter does not check the rule itself, so disabling the button is what keeps a
        // locked chapter shut from this list.
        ui_.get(button)->set_enabled(open_to_owner);
    }
    _label(words("Bir bölüm seç; ana menüden başla veya son fenerden devam et. Aldığın güçler sonraki bölüme taşınır.",
                 "Choose a chapter, then start or resume from its last lamp. Purchased powers carry to the next chapter."),
           HINT_SIZE);
    _label(words("Bölümler sırayla açılır. Kilitli bölümler için önceki bölümlerin hepsini bu hesapla tamamla.",
                 "Chapters unlock in order. Complete every earlier chapter with this account to unlock the next."),
           UNLOCK_RULE_SIZE);
}

void PlayerPortal::_choose_chapter(int chapter) {
    // The overlay is closed before the game is told, so it no longer covers the chapter being
    // started.
    hide();
    if (chapter <= LAST_FOREST_CHAPTER) {
        game_->choose_chapter(chapter);
    } else {
        game_->enter_chapter(chapter);
    }
}

}  // namespace batu
