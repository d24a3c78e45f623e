// Timed runs with the backend: a run registered when its timer starts, its
// result reported when the chapter ends and kept on the device until the
// backend takes it; and the ranking section, the world's best by platform
// and chapter.
#include <climits>
#include <cmath>
#include <cstdio>

#include "core/json_file.h"
#include "core/palette.h"
#include "online/player_portal.h"

namespace batu {

using namespace widgets;

namespace {

// Registers timed runs, delivers their results and shows the ranking table. A run is registered at
// once, or waits in next_begin_ while another's answer is out. A finished result is stored on the
// device first; _retry_score then sends the owner's results one by one and removes each when it is
// accepted or refused for good. The ranking section sets that queue going again and requests the
// table for the two filters held in the hub, which its choosers change.
constexpr float CHOOSER_MIN_WIDTH = 240;
constexpr float CHOOSER_TEXT = 18;
constexpr float POINTS_RULE_SIZE = 14;
constexpr float LIST_MIN_HEIGHT = 225;
constexpr float RANKING_STATUS_SIZE = 15;
constexpr float ROW_SIZE = 17;
// The table's heading in _show_rankings says "Top 50", so the two must change together.
constexpr size_t MAX_ROWS = 50;

// filter is the value kept in the hub and sent with the request, so it stays the same in both
// languages; the other two are only for show.
struct Choice {
    const char* filter;
    const char* turkish;
    const char* english;
};

constexpr Choice PLATFORMS[] = {
    {"all", "Tüm platformlar", "All platforms"},
    {"android", "Android", "Android"},
    {"web", "Web", "Web"},
    {"windows", "Windows", "Windows"},
};

constexpr Choice CHAPTERS[] = {
    {"1", "Bölüm 1 · Orman", "Chapter 1 · Forest"},
    {"2", "Bölüm 2 · Taş Geçit", "Chapter 2 · Stone Pass"},
    {"3", "Bölüm 3 · Küllü Değirmen", "Chapter 3 · Ashen Mill"},
    {"4", "Bölüm 4 · Gölgeli Kale", "Chapter 4 · Shadow Castle"},
    {"5", "Bölüm 5 · Karanlık Taht", "Chapter 5 · The Dark Throne"},
    {"all", "Tüm bölümler · 5/5", "All chapters · 5/5"},
};

// Answers that may come out differently later: the result waits on the
// device. Any other refusal is for good, and retrying it would never end.
constexpr const char* PASSING_FAILURES[] = {"connection", "too_many_requests", "server_error", "login_required",
                                            "unknown_action"};

// A code not listed above counts as final, so a result refused for an unfamiliar reason is dropped
// instead of being sent again and again.
bool refused_for_good(const std::string& code) {
    for (const char* passing : PASSING_FAILURES)
        if (code == passing) return false;
    return true;
}

// One row of a ranking table as the backend sends it.
struct RankingRow {
    int rank = 0;
    std::string username;
    std::string country;
    int score = 0;
    int gold = 0;
    int kills = 0;
    int hits = 0;
    double seconds = 0;
};

int count_of(const nlohmann::json& row, const char* key) {
    const double value = number_member(row, key, 0);
    // The range is checked before the cast, because converting a double that does not fit an int
    // is undefined. 12.9 becomes 12, while -1 and 3000000000 become 0; NaN fails the comparisons
    // and gives 0 as well.
    return value >= 0 && value <= double(INT_MAX) ? int(value) : 0;
}

std::vector<RankingRow> ranking_rows(const nlohmann::json& reply) {
    std::vector<RankingRow> rows;
    const auto list = reply.find("rows");
    // A reply without a list of rows gives an empty table, which the section shows as "No results
    // yet".
    if (list == reply.end() || !list->is_array()) return rows;
    for (const auto& item : *list) {
        // Counts the rows kept, not the items read, so an item that is not an object takes up no
        // place.
        if (rows.size() == MAX_ROWS) break;
        if (!item.is_object()) continue;
        RankingRow row;
        row.rank = count_of(item, "rank");
        row.username = text_member(item, "username", "");
        row.country = text_member(item, "country", "");
        row.score = count_of(item, "score");
        row.gold = count_of(item, "gold");
        row.kills = count_of(item, "kills");
        row.hits = count_of(item, "hits");
        const double seconds = number_member(item, "seconds", 0);
        // Infinity would pass the test for the sign, so it needs the check for a finite number.
        row.seconds = std::isfinite(seconds) && seconds >= 0 ? seconds : 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string formatted_row(const RankingRow& row, const PlayerPortal& hub) {
    // The conversions must keep the order and types of the arguments in print below; a change to
    // one needs the same change in the other.
    const char* FORMAT = "%d. %s [%s]  ·  %d %s\n     %d %s · %d %s · %d %s · %.1f s";
    const std::string points = hub.words("puan", "pts");
    const std::string gold = hub.words("altın", "gold");
    const std::string enemies = hub.words("düşman", "enemies");
    const std::string hearts = hub.words("can", "hearts");
    const auto print = [&](char* out, size_t room) {
        return std::snprintf(out, room, FORMAT, row.rank, row.username.c_str(), row.country.c_str(), row.score,
                             points.c_str(), row.gold, gold.c_str(), row.kills, enemies.c_str(), row.hits,
                             hearts.c_str(), row.seconds);
    };
    // The first call writes nothing and only measures. snprintf leaves the closing null out of its
    // count, so the buffer gets one character more and is cut back after the second call.
    const int length = print(nullptr, 0);
    // A negative length means an encoding error, and cast to size_t it would become a huge size.
    if (length <= 0) return "";
    std::string text(size_t(length) + 1, '\0');
    print(text.data(), text.size());
    text.resize(size_t(length));
    return text;
}

// "3" among the chapters gives index 2. A filter that matches no choice shows the first one, while
// the filter itself stays as it was.
template <size_t N>
size_t chosen_index(const Choice (&choices)[N], const std::string& filter) {
    for (size_t i = 0; i < N; ++i)
        if (filter == choices[i].filter) return i;
    return 0;
}

template <size_t N>
std::vector<std::string> choice_entries(const Choice (&choices)[N], const PlayerPortal& hub) {
    std::vector<std::string> entries;
    for (const Choice& choice : choices) entries.push_back(hub.words(choice.turkish, choice.english));
    return entries;
}

}  // namespace

std::string PlayerPortal::platform() const {
    const platform::Features& features = platform_.process.features();
    if (features.android) return "android";
    if (features.web) return "web";
    return "windows";
}

void PlayerPortal::begin_run(int chapter, const std::string& run_id, BackendClient::Done done) {
    if (begin_busy) {
        // There is one place to wait in. If a third run starts before the first is answered, it
        // replaces the second, which is then not registered and whose done is not called.
        next_begin_ = [this, chapter, run_id, done] { _send_begin(chapter, run_id, done); };
        return;
    }
    _send_begin(chapter, run_id, std::move(done));
}

void PlayerPortal::_send_begin(int chapter, const std::string& run_id, BackendClient::Done done) {
    begin_busy = true;
    const nlohmann::json body = {{"platform", platform()}, {"chapter", chapter}, {"run_id", run_id}};
    client._request("begin", body, [this, done](const BackendReply& reply) {
        // Lowered before done runs, so that done can begin a run of its own without being made to
        // wait.
        begin_busy = false;
        if (done) done(reply);
        // If done has begun a run, the waiting one stays here until that run's answer comes in.
        if (!begin_busy && next_begin_) {
            const auto next = std::move(next_begin_);
            // A moved-from std::function may still hold something, so the place is emptied by
            // hand, and before next() runs.
            next_begin_ = nullptr;
            next();
        }
    });
}

// Stored before it is sent, so the result outlasts a game closed while the answer is out. If
// another result is on its way, this one waits its turn in the queue.
void PlayerPortal::submit_score(const PendingScore& score) {
    pending_scores.add(score);
    _store_pending();
    _retry_score();
}

// Each settled result calls this again, so the queue empties one by one. It stops when this owner
// has nothing waiting or on a passing failure, and starts again on the next call, such as a new
// result, a sign-in or the ranking section being opened.
void PlayerPortal::_retry_score() {
    if (finish_busy) return;
    const std::optional<PendingScore> score = pending_scores.first_of(client.owner_id());
    if (!score) return;
    finish_busy = true;
    // Only the run's id is carried over, because results may be added while the answer is out and
    // removal goes by id.
    client._request("finish", finish_body(*score), [this, run_id = score->run_id](const BackendReply& reply) {
        finish_busy = false;
        if (!reply.ok() && !refused_for_good(reply.error())) {
            // false tells the game that the result is still waiting; true, further down, that it
            // is settled, whether saved or refused.
            game_->score_answered(run_id, false,
                                  words("Derece gönderilemedi. Sıralamayı açınca yeniden denenecek.",
                                        "Result not sent. Opening rankings will retry."));
            return;
        }
        // Must happen before the next _retry_score, or the same result would be picked and sent
        // again.
        pending_scores.remove(run_id);
        _store_pending();
        if (reply.ok()) {
            client._validate({});
            game_->score_answered(run_id, true,
                                  words("Derecen sıralamaya kaydedildi!", "Your result was saved to the rankings!"));
        } else {
            game_->score_answered(run_id, true, run_refusal(reply.error()));
        }
        _retry_score();
    });
}

// Having no connection gets a text of its own, codes the client knows get the client's, and the
// rest share a general sentence, so the player is not shown a bare code.
std::string PlayerPortal::run_refusal(const std::string& code) const {
    if (code == "connection")
        return words("Sıralama için internet bağlantısı gerekir.", "Ranking requires an internet connection.");
    if (BackendClient::_knows_error(code)) return _error(code);
    return words("Sunucu bu oyunu sıralamaya almadı.", "The server did not enter this run in the rankings.");
}

void PlayerPortal::_ranking() {
    _retry_score();
    _ranking_choosers();
    _label(words("Altın ×10 + düşman ×100 + hız bonusu − can ×200 − ölüm ×1000",
                 "Gold ×10 + enemy ×100 + speed bonus − heart ×200 − death ×1000"),
           POINTS_RULE_SIZE);
    const Handle<ScrollArea> list = ui_.add<ScrollArea>(panel());
    ui_.get(list)->height = Size::stretch(1, LIST_MIN_HEIGHT);
    // Made after the list, so it sits below it, and before the request, whose callback needs the
    // handle.
    const Status status = _status_line(RANKING_STATUS_SIZE);
    _show(status, words("Sıralama yükleniyor…", "Loading rankings…"));
    client._request(
        "leaderboard", nlohmann::json::object(),
        [this, status, list](const BackendReply& reply) { _show_rankings(reply, status, list); },
        {{"platform", platform_filter}, {"chapter", chapter_filter}});
}

void PlayerPortal::_ranking_choosers() {
    const Handle<Row> row = ui_.add<Row>(panel());
    const auto add_chooser = [this, row](std::vector<std::string> entries, size_t selected,
                                         std::function<void(size_t)> choose) {
        // The filter is stored before the section is reopened, since the new section reads it for
        // its choosers and its request. Reopening also discards the old status line, so an answer
        // for the former filter is dropped.
        const Handle<Chooser> handle = ui_.add<Chooser>(row, std::move(entries), selected, [this, choose](size_t i) {
            choose(i);
            open("ranking");
        });
        Chooser& chooser = *ui_.get(handle);
        chooser.text_size = CHOOSER_TEXT;
        chooser.width = Size::stretch(1, CHOOSER_MIN_WIDTH);
    };
    // The entries follow the order of the array, so the chosen index leads straight back to the
    // filter: 2 in PLATFORMS is "web".
    add_chooser(choice_entries(PLATFORMS, *this), chosen_index(PLATFORMS, platform_filter),
                [this](size_t i) { platform_filter = PLATFORMS[i].filter; });
    add_chooser(choice_entries(CHAPTERS, *this), chosen_index(CHAPTERS, chapter_filter),
                [this](size_t i) { chapter_filter = CHAPTERS[i].filter; });
}

// A reply for a section closed or opened again since finds its status line
// gone and is dropped.
void PlayerPortal::_show_rankings(const BackendReply& reply, Status status, Handle<ScrollArea> list) {
    if (!_still_open(status) || !ui_.get(list)) return;
    if (!reply.ok()) {
        _show(status, _error(reply.error()));
        return;
    }
    const std::vector<RankingRow> rows = ranking_rows(reply.object);
    _show(status, rows.empty() ? words("Henüz derece yok. İlk sırayı sen al!", "No results yet. Claim the first place!")
                               : words("Her oyuncunun en iyi derecesi · İlk 50", "Personal bests · Top 50"));
    // Empty for a guest. The test for an empty name below keeps rows that came without a username
    // from being marked as the guest's own.
    const std::string own_name = client.user ? client.user->username : "";
    for (const RankingRow& row : rows) {
        // The player's own row stands out in gold.
        const bool own = !own_name.empty() && row.username == own_name;
        TextStyle style{.size = ROW_SIZE};
        if (own) {
            style.color = GOLD;
            style.weight = platform::FontWeight::bold;
        }
        ui_.add<Label>(list, formatted_row(row, *this), style);
    }
}

}  // namespace batu
