// The cloud copy of every chapter's save: per account and chapter the state,
// its purchases and a revision. A state is taken only on top of the revision
// it was made from, so two devices never overwrite each other unseen: the
// later one is told of the conflict and given what is stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "server/accounts.h"
#include "server/store.h"

namespace batu::server {

inline constexpr int LAST_CHAPTER = 5;
// A power snapshot is a handful of flags.
inline constexpr std::size_t MAX_PURCHASES_BYTES = 1024;

// A state as the game sent it, already known to be JSON objects in compact form.
struct ProgressSave {
    std::int64_t chapter = 0;
    std::int64_t revision = 0;
    std::string state;
    std::string purchases;
    bool finishes_chapter = false;  // the state says the chapter was finished
};

// Chapter n is open when every chapter before it is completed.
bool chapter_unlocked(const Account& account, std::int64_t chapter);

class Progress {
public:
    explicit Progress(Store& store);

    Outcome<StoredProgress> progress(const Account& account);
    // progress_conflict comes with the stored progress as its value.
    Outcome<StoredProgress> save(const Account& account, const ProgressSave& save);

private:
    Store& store_;
};

}  // namespace batu::server
