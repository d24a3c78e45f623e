/*
 * Moves chapter saves between the device's files, an in-memory queue and the backend. A save
 * enters through queue_save, is written to its file, waits in pending, goes up in _send_next and
 * is stamped with the server's new revision in _uploaded. In the other direction sync fetches all
 * records and _apply_chapter decides, chapter by chapter, whether the local or the cloud state
 * stays. The flags loading, writing and conflicted, with synced_owner and retry_delay, gate every
 * upload, so nothing goes up for an account until a fetch for it has succeeded.
 */
#include "online/cloud_progress.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "core/chapter_save.h"
#include "core/json_file.h"

namespace batu {

using nlohmann::json;

namespace {
constexpr const char* REVISION = "cloud_revision";
constexpr const char* PENDING = "cloud_pending";

std::string key_of(int chapter) { return std::to_string(chapter); }

// A whole number that fits an int; anything else is the fallback.
int whole_member(const json& object, const char* key, int fallback) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return fallback;
    // The range is checked on the double, since converting one outside int's range is undefined.
    // NaN fails both comparisons and gives the fallback; a fraction is cut toward zero, so 2.7
    // gives 2.
    const double value = it->get<double>();
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max() ? int(value) : fallback;
}

bool is_pending(const json& state) { return bool_member(state, PENDING, false); }

// A state as the game made it: the cloud's own bookkeeping left out, so two
// copies of one run compare equal whichever revision each was stamped with.
json without_cloud_members(json state) {
    if (state.is_object()) {
        state.erase(REVISION);
        state.erase(PENDING);
    }
    return state;
}

bool same_run(const json& a, const json& b) { return without_cloud_members(a) == without_cloud_members(b); }

// The cloud record of a chapter in a reply, when there is one.
const json* chapter_record(const json& reply, int chapter) {
    // The pointer returned points into reply, so it is valid only while reply lives unchanged.
    auto chapters = reply.find("chapters");
    if (chapters == reply.end() || !chapters->is_object()) return nullptr;
    auto record = chapters->find(key_of(chapter));
    return record != chapters->end() && record->is_object() ? &*record : nullptr;
}

json object_member(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_object() ? *it : json::object();
}

long long unix_milliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

CloudProgress::CloudProgress(platform::Platform platform, BackendClient& client, HubGame& game)
    : platform_(platform), client_(client), game_(game), progression_(platform.files) {}

std::string CloudProgress::path(int chapter, int uid) {
    return "player-" + std::to_string(uid) + "-" + chapter_base_name(chapter) + "-save.json";
}

std::string CloudProgress::guest_path(int chapter) { return std::string(chapter_base_name(chapter)) + "-save.json"; }

std::string CloudProgress::concurrent_path(int chapter, int uid) {
    return "concurrent-local-" + std::to_string(uid) + "-" + key_of(chapter) + ".json";
}

std::string CloudProgress::backup_prefix(int chapter, int uid) {
    return "before-cloud-" + std::to_string(uid) + "-" + key_of(chapter) + "-";
}

json CloudProgress::local_state(int chapter, int uid) const {
    auto state = read_json_object(platform_.files, path(chapter, uid));
    // The guest file is tried only when the account file gives no object. The run_user test covers
    // both, so a guest save of another account comes back as an empty object, which callers read
    // as no local save.
    if (!state) state = read_json_object(platform_.files, guest_path(chapter));
    if (!state || whole_member(*state, "run_user", -1) != uid) return json::object();
    return *state;
}

std::string CloudProgress::_words(const char* turkish, const char* english) const {
    return game_.language() == "en" ? english : turkish;
}

std::string CloudProgress::status_text() const {
    switch (status) {
        case Status::none: return "";
        case Status::syncing: return _words("Bulut kaydı eşitleniyor…", "Syncing cloud save…");
        case Status::synced: return _words("Bulut kaydı güncel.", "Cloud save is up to date.");
        case Status::offline:
            return _words("Çevrimdışı: ilerleme bu cihazda saklanıyor. Bağlantı gelince eşitlenecek.",
                          "Offline: progress stays on this device and syncs when connected.");
        case Status::uploaded: return _words("Buluta kaydedildi.", "Saved to cloud.");
        case Status::conflict:
            return _words("Diğer cihazın güncel kaydı korundu. Devam etmek için ana menüden kaydı yükle.",
                          "The newer device save was preserved. Resume it from the main menu.");
        case Status::retry:
            return _words("Kayıt bu cihazda güvende; bulut bağlantısı yeniden denenecek.",
                          "Saved safely on this device; cloud sync will retry.");
    }
    // Each enumerator returns above; this covers a value outside them.
    return "";
}

// A save of a run whose account is no longer the signed-in one (a sign-out or
// a 401 during play) still lands in that account's file, marked for the
// cloud, so the account's next sync offers it; only the upload waits.
void CloudProgress::queue_save(int chapter, const json& state) {
    if (!state.is_object()) return;
    const int run_user = whole_member(state, "run_user", 0);
    const int uid = owner();
    // A state without a positive run_user belongs to no account and is not stored.
    if (run_user <= 0) return;
    json copy = state;
    if (run_user != uid) {
        // The revision already in that account's file is kept, because its next sync compares it
        // with the server's to tell whether this save was made on the newest state.
        copy[REVISION] = whole_member(local_state(chapter, run_user), REVISION, 0);
        copy[PENDING] = true;
        _write(chapter, run_user, copy);
        return;
    }
    // The account's file now holds the cloud's newer state, so the save goes to a separate file
    // that _settle_concurrent_copy handles at a later sync.
    if (conflicted) {
        platform_.files.write_text(concurrent_path(chapter, uid), copy.dump());
        return;
    }
    const int previous = whole_member(local_state(chapter, uid), REVISION, 0);
    // The revision last seen from the server is used only if it was fetched for this account;
    // otherwise the file's own is carried on. With revision 4 known, the new save is stamped 4 and
    // can go up as a successor of 4.
    copy[REVISION] = synced_owner == uid ? _revision(chapter).value_or(previous) : previous;
    copy[PENDING] = true;
    // The file is written before the upload is tried, so a failed request or a closed game still
    // leaves the save on the device, marked pending.
    _write(chapter, uid, copy);
    _set_pending(chapter, copy);
    if (synced_owner == uid && !loading) _send_next();
}

void CloudProgress::sync(std::function<void()> done, bool select_latest) {
    // The callback is stored before the loading test, so a call made during a fetch joins that
    // fetch and starts no second one. The select_latest of such a call is not used; the first
    // caller's holds.
    if (done) callbacks_.push_back(std::move(done));
    const int uid = owner();
    if (uid == 0) {
        _finish_sync();
        return;
    }
    if (loading) return;
    loading = true;
    conflicted = false;
    status = Status::syncing;
    // The reply handler captures this, so the object must still exist when the reply arrives. The
    // uid is captured too, to detect an account change in between.
    client_._request("progress", json::object(), [this, uid, select_latest](const BackendReply& reply) {
        _fetched(reply, uid, select_latest);
    });
}

void CloudProgress::_fetched(const BackendReply& reply, int uid, bool select_latest) {
    loading = false;
    // The reply belongs to an account no longer signed in, so its records are dropped, but the
    // waiting callbacks still run.
    if (owner() != uid) {
        _finish_sync();
        return;
    }
    if (reply.ok()) {
        // Queue and revisions describe one account only. Clearing them loses no save: states
        // marked pending in this account's files are judged again by _apply_chapter.
        if (synced_owner != uid) {
            pending.clear();
            revisions.clear();
        }
        synced_owner = uid;
        // The server answers again: what waits goes up now, not at the old retry.
        retry_delay = 0;
        _apply(reply.object, uid);
        status = Status::synced;
        const int active = whole_member(reply.object, "active_chapter", 0);
        if (select_latest && game_.on_title() && active >= 1 && active <= 3) game_.choose_chapter(active);
        // During play the save is not reread, so a run in progress is not changed under the
        // player.
        if (game_.on_title()) game_.reread_save();
    } else {
        status = Status::offline;
        retry_delay = RETRY_SECONDS;
    }
    _finish_sync();
}

// Callbacks a finishing callback adds wait for the next sync.
void CloudProgress::_finish_sync() {
    // The list is swapped out first because a callback may call sync, and appending to the vector
    // being walked would invalidate the loop. If one does start a fetch, loading makes the
    // _send_next below return at once.
    std::vector<std::function<void()>> waiting;
    waiting.swap(callbacks_);
    for (auto& done : waiting) done();
    _send_next();
}

void CloudProgress::_take_completed_chapters(const json& list) {
    if (!client_.user || !list.is_array()) return;
    Account account = *client_.user;
    account.completed_chapters.clear();
    for (const json& number : list) {
        // Anything that is not a number becomes 0 and fails the range test. The list replaces the
        // account's old one and does not add to it.
        const double chapter = number.is_number() ? number.get<double>() : 0;
        if (chapter >= 1 && chapter <= CHAPTERS) account.completed_chapters.push_back(int(chapter));
    }
    client_.set_session(account, client_.token);
}

void CloudProgress::_apply(const json& reply, int uid) {
    if (auto completed = reply.find("completed_chapters"); completed != reply.end()) _take_completed_chapters(*completed);
    for (int chapter = 1; chapter <= CHAPTERS; ++chapter) _apply_chapter(chapter, chapter_record(reply, chapter), uid);
}

void CloudProgress::_apply_chapter(int chapter, const json* record, int uid) {
    json local = local_state(chapter, uid);
    if (!record) {
        // Revision 0 stands for a chapter the server has no record of; it is what _send_next then
        // puts in the request.
        _set_revision(chapter, 0);
        if (local.empty()) return;
        // A device's older save, also one found only in the guest file, is offered to the cloud.
        local[REVISION] = 0;
        local[PENDING] = true;
        _write(chapter, uid, local);
        _set_pending(chapter, local);
        return;
    }
    const int revision = whole_member(*record, "revision", 0);
    const json remote_powers = object_member(*record, "purchases");
    // Powers from the device and the cloud are joined whichever state wins below, so replacing the
    // state does not by itself drop powers known only here.
    const json merged = Progression::merge(_completed_loadout(chapter, uid), remote_powers);
    progression_.remember(chapter, uid, Progression::from_record(merged));
    _set_revision(chapter, revision);
    const json cloud_state = object_member(*record, "state");
    _settle_concurrent_copy(chapter, cloud_state, uid);

    // Equal revisions mean the cloud has not moved since this save was made: pending on 7 against
    // cloud 7 is queued and the file stays as it is, while pending on 7 against cloud 8 falls
    // through and is replaced. A save with no revision reads as -1 and so does not pass for
    // revision 0.
    if (is_pending(local) && whole_member(local, REVISION, -1) == revision) {
        // Made on top of the cloud's current state: it wins.
        _set_pending(chapter, local);
        return;
    }
    if (!local.empty() && !same_run(local, cloud_state)) {
        // The backup must come before the _write below, which overwrites the only file holding
        // this state.
        _back_up(chapter, uid, local);
        // A run in play that the cloud replaced under it would, by its next
        // save, overwrite the newer progress: its saves go aside instead.
        const bool replaced_in_play = !game_.on_title() && (is_pending(local) || game_.chapter() == chapter);
        if (is_pending(local) || replaced_in_play)
            _tell_backed_up();
        if (replaced_in_play) conflicted = true;
    }
    json state = cloud_state;
    state[REVISION] = revision;
    state[PENDING] = false;
    _write(chapter, uid, state);
    _drop_pending(chapter);
    // Both sides go through merge, so they are compared in the same form. A difference queues the
    // cloud's own state again, since the powers travel only as part of a state's upload.
    if (merged != Progression::merge(json::object(), remote_powers)) {
        // The device holds powers the cloud lacks.
        state[PENDING] = true;
        _write(chapter, uid, state);
        _set_pending(chapter, state);
    }
}

// What was played here while the cloud held a newer state is not left unread:
// it is settled by the rules of any replaced local state, kept as a backup
// when it differs from the cloud's, and the player is told.
void CloudProgress::_settle_concurrent_copy(int chapter, const json& cloud_state, int uid) {
    // Once a conflict is flagged, play may still be adding to this file, so it stays until a sync
    // finds no conflict.
    if (conflicted) return;
    const std::string name = concurrent_path(chapter, uid);
    if (!platform_.files.exists(name)) return;
    const auto copy = read_json_object(platform_.files, name);
    if (copy && whole_member(*copy, "run_user", -1) == uid && !same_run(*copy, cloud_state)) {
        _back_up(chapter, uid, *copy);
        _tell_backed_up();
    }
    // Removed even when unreadable, owned by another uid or equal to the cloud's state; a
    // differing copy has been backed up by now.
    platform_.files.remove(name);
}

void CloudProgress::_tell_backed_up() {
    game_.notice(_words("Başka cihazdaki güncel kayıt alındı; bu cihazın önceki kaydı yedeklendi.",
                        "Loaded the newer device save; this device's previous save was backed up."),
                 BACKED_UP_NOTICE_SECONDS);
}

void CloudProgress::_send_next() {
    const int uid = owner();
    // One upload at a time, and none during a fetch, which may change the queue and revisions. A
    // running retry_delay holds uploads back until tick brings it to 0.
    if (writing || loading || conflicted || uid == 0 || synced_owner != uid || pending.empty() || retry_delay > 0) return;
    const int chapter = pending.front().first;
    // A copy, because the entry stays in the queue until the reply and a new save may replace it
    // meanwhile; _uploaded compares the two.
    const json state = pending.front().second;
    const json body = {{"chapter", chapter},
                       {"revision", _revision(chapter).value_or(0)},
                       {"state", state},
                       {"purchases", _completed_loadout(chapter, uid)}};
    writing = true;
    client_._request("save_progress", body, [this, chapter, state, uid](const BackendReply& reply) {
        _uploaded(chapter, state, reply, uid);
    });
}

void CloudProgress::_uploaded(int chapter, const json& sent, const BackendReply& reply, int uid) {
    writing = false;
    // The old account's file keeps its pending mark, so its next sync deals with the save.
    if (owner() != uid) return;
    if (reply.ok()) {
        const json* record = chapter_record(reply.object, chapter);
        const int revision = record ? whole_member(*record, "revision", 0) : 0;
        _set_revision(chapter, revision);
        json latest = local_state(chapter, uid);
        // Points into pending, so it is read before _set_pending or _drop_pending changes the
        // queue.
        const json* waiting = _pending_state(chapter);
        const bool newer_waits = waiting && *waiting != sent;
        latest[PENDING] = newer_waits;
        // A save made during the upload still carries the old revision. If 4 went up and the
        // server answers 5, the newer save is restamped 5 and sent next on top of it, where 4
        // would look outdated.
        latest[REVISION] = revision;
        if (newer_waits) {
            _set_pending(chapter, latest);
        } else {
            _drop_pending(chapter);
        }
        _write(chapter, uid, latest);
        if (record)
            progression_.remember(chapter, uid, Progression::from_record(object_member(*record, "purchases")));
        _take_completed_chapters(reply.object.value("completed_chapters", json::array()));
        status = Status::uploaded;
        _send_next();
        return;
    }
    if (reply.error() == "progress_conflict") {
        // A conflict reply is applied like a fetch. This runs before conflicted is set below,
        // since _settle_concurrent_copy does nothing once it is.
        _apply(reply.object, uid);
        if (game_.on_title()) game_.reread_save();
        status = Status::conflict;
        // With no synced owner and conflicted set, uploads stop and this account's saves go to the
        // concurrent file until sync is called again; tick does not do so by itself.
        synced_owner = 0;
        pending.clear();
        conflicted = true;
        game_.notice(status_text(), CONFLICT_NOTICE_SECONDS);
        return;
    }
    // The state stays in pending, so tick sends it again after the delay.
    status = Status::retry;
    retry_delay = RETRY_SECONDS;
}

void CloudProgress::tick(float dt) {
    if (owner() == 0 || retry_delay <= 0) return;
    retry_delay = std::max(0.0f, retry_delay - dt);
    if (retry_delay > 0) return;
    // For a synced account only the upload is repeated; otherwise the fetch has to succeed first.
    if (synced_owner == owner()) {
        _send_next();
    } else if (!conflicted) {
        sync();
    }
}

void CloudProgress::_write(int chapter, int uid, const json& state) {
    platform_.files.write_text(path(chapter, uid), state.dump());
}

// Two backups of one chapter in the same millisecond (a concurrent copy and
// the state itself) take the next free one, so neither replaces the other.
void CloudProgress::_back_up(int chapter, int uid, const json& state) {
    // The number is raised until the name is free: if 1000 is taken, 1001 is used.
    long long at = unix_milliseconds();
    while (platform_.files.exists(backup_prefix(chapter, uid) + std::to_string(at) + ".json")) ++at;
    platform_.files.write_text(backup_prefix(chapter, uid) + std::to_string(at) + ".json", state.dump());
}

void CloudProgress::_set_pending(int chapter, const json& state) {
    // A newer state takes over its chapter's place in the queue, so frequent saves of one chapter
    // neither pile up nor push it behind the others.
    for (auto& [waiting, queued] : pending)
        if (waiting == chapter) {
            queued = state;
            return;
        }
    pending.emplace_back(chapter, state);
}

void CloudProgress::_drop_pending(int chapter) {
    std::erase_if(pending, [chapter](const auto& entry) { return entry.first == chapter; });
}

const json* CloudProgress::_pending_state(int chapter) const {
    for (const auto& [waiting, queued] : pending)
        if (waiting == chapter) return &queued;
    return nullptr;
}

void CloudProgress::_set_revision(int chapter, int revision) {
    for (auto& [known, value] : revisions)
        if (known == chapter) {
            value = revision;
            return;
        }
    revisions.emplace_back(chapter, revision);
}

// No value means the server's revision is unknown, which queue_save treats differently from a
// known 0.
std::optional<int> CloudProgress::_revision(int chapter) const {
    for (const auto& [known, value] : revisions)
        if (known == chapter) return value;
    return std::nullopt;
}

json CloudProgress::_completed_loadout(int chapter, int uid) const {
    const auto powers = progression_.completed_loadout(chapter, uid);
    return powers ? Progression::to_record(*powers) : json::object();
}

}  // namespace batu
