// The embedded store: one SQLite file in write-ahead-log mode, every commit
// synced to disk. One connection serves every thread in turn; the slow part
// of a request (password hashing) happens outside the store.
#pragma once

#include <memory>
#include <string>

#include "server/store.h"

namespace batu::server {

// Null when the file cannot be opened or brought up to date; `error` says why.
std::unique_ptr<Store> open_sqlite_store(const std::string& path, std::string& error);

}  // namespace batu::server
