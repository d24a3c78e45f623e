// The signed-in player's chapter saves kept on the server as well as on the
// device, so a chapter continues on another device and no device silently
// overwrites newer progress. Each chapter is a number and a state: the
// chapter's own save record, passed through untouched but for the two cloud
// members, "cloud_revision" (the server's revision it was made on) and
// "cloud_pending" (the server has not taken it yet).
//
// One fetch and one upload are in flight at most, and one state per chapter
// waits to go up. A state the server replaced with a different one is kept in
// a backup file first; a reply that comes after the account changed is
// ignored. The player hub owns it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/progression.h"
#include "online/backend_client.h"
#include "online/hub_game.h"
#include "platform/platform.h"

namespace batu {

class CloudProgress {
public:
    static constexpr int CHAPTERS = 5;
    static constexpr float RETRY_SECONDS = 20;
    static constexpr float CONFLICT_NOTICE_SECONDS = 8;
    static constexpr float BACKED_UP_NOTICE_SECONDS = 6;

    enum class Status { none, syncing, synced, offline, uploaded, conflict, retry };

    CloudProgress(platform::Platform platform, BackendClient& client, HubGame& game);

    bool loading = false;     // a "progress" request is in flight
    bool writing = false;     // a "save_progress" request is in flight
    bool conflicted = false;  // the cloud holds a newer state than a save made in play: nothing uploads
    int synced_owner = 0;     // whose cloud records were fetched last; 0 for none
    float retry_delay = 0;    // seconds to the next automatic retry; 0 when none is due
    Status status = Status::none;
    // States waiting to go up, by chapter, the one queued first at the front.
    std::vector<std::pair<int, nlohmann::json>> pending;
    // The server's revision of each chapter, as last seen.
    std::vector<std::pair<int, int>> revisions;

    int owner() const { return client_.owner_id(); }
    static std::string path(int chapter, int uid);
    static std::string guest_path(int chapter);
    static std::string concurrent_path(int chapter, int uid);
    // The backups of replaced states begin so; the Unix time in milliseconds ends them.
    static std::string backup_prefix(int chapter, int uid);
    // The account's state of the chapter: its account file, else its guest
    // file; empty unless its "run_user" is uid.
    nlohmann::json local_state(int chapter, int uid) const;

    // A new local state of a chapter: written at once, uploaded when it can be.
    void queue_save(int chapter, const nlohmann::json& state);
    // Fetches the cloud's records and merges them; done runs when the sync
    // ends, whether it succeeded or not.
    void sync(std::function<void()> done = {}, bool select_latest = false);
    // Every frame: the retry timer.
    void tick(float dt);

    std::string status_text() const;

private:
    void _fetched(const BackendReply& reply, int uid, bool select_latest);
    void _finish_sync();
    void _apply(const nlohmann::json& reply, int uid);
    void _apply_chapter(int chapter, const nlohmann::json* record, int uid);
    void _settle_concurrent_copy(int chapter, const nlohmann::json& cloud_state, int uid);
    void _send_next();
    void _uploaded(int chapter, const nlohmann::json& sent, const BackendReply& reply, int uid);
    // The account's finished chapters as the server lists them.
    void _take_completed_chapters(const nlohmann::json& list);
    void _tell_backed_up();
    void _write(int chapter, int uid, const nlohmann::json& state);
    void _back_up(int chapter, int uid, const nlohmann::json& state);
    void _set_pending(int chapter, const nlohmann::json& state);
    void _drop_pending(int chapter);
    const nlohmann::json* _pending_state(int chapter) const;
    void _set_revision(int chapter, int revision);
    std::optional<int> _revision(int chapter) const;
    nlohmann::json _completed_loadout(int chapter, int uid) const;
    std::string _words(const char* turkish, const char* english) const;

    platform::Platform platform_;
    BackendClient& client_;
    HubGame& game_;
    Progression progression_;
    std::vector<std::function<void()>> callbacks_;
};

}  // namespace batu
