/*
 * Reads and saves a player's chapter progress, checking an upload's range, size and unlocked
 * chapter before the store is asked to write, and turning store statuses into the errors callers
 * see.
 */
#include "server/progress.h"

#include <algorithm>
#include <chrono>

#include "src/core/chapter_limits.h"

namespace batu::server {

namespace {

std::int64_t seconds_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Needs every earlier chapter completed, so chapter 1 is open to everyone; with 1 and 3 completed,
// chapter 4 stays locked because 2 is missing.
bool chapter_unlocked(const Account& account, std::int64_t chapter) {
    for (int earlier = 1; earlier < chapter; ++earlier)
        if (std::find(account.completed_chapters.begin(), account.completed_chapters.end(), earlier) ==
            account.completed_chapters.end())
            return false;
    return true;
}

Progress::Progress(Store& store) : store_(store) {}

Outcome<StoredProgress> Progress::progress(const Account& account) {
    auto stored = store_.progress_of(account.id);
    if (!stored.done()) return {Error::server_error, {}};
    return {Error::none, std::move(stored.value)};
}

Outcome<StoredProgress> Progress::save(const Account& account, const ProgressSave& save) {
    // Checked first, before chapter is narrowed to int for the store.
    if (save.chapter < 1 || save.chapter > LAST_CHAPTER || save.revision < 0) return {Error::bad_request, {}};
    if (save.state.size() > std::size_t(MAX_SAVE_STATE_BYTES) || save.purchases.size() > MAX_PURCHASES_BYTES)
        return {Error::too_large, {}};
    if (!chapter_unlocked(account, save.chapter)) return {Error::chapter_locked, {}};
    auto saved = store_.save_progress({account.id, int(save.chapter), save.revision, save.state, save.purchases,
                                       save.finishes_chapter, seconds_now()});
    // Handled ahead of the general failure, because a conflict brings back the stored progress for
    // the caller.
    if (saved.status == StoreStatus::conflict) return {Error::progress_conflict, std::move(saved.value)};
    if (!saved.done()) return {Error::server_error, {}};
    return {Error::none, std::move(saved.value)};
}

}  // namespace batu::server
