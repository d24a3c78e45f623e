// The store for more than one machine: PostgreSQL through libpq, a fixed pool
// of connections each with every statement prepared once. Several servers may
// share one database; the first to start brings the schema up to date while
// the others wait for it.
#pragma once

#include <memory>
#include <string>

#include "server/store.h"

namespace batu::server {

// url: a "postgresql://" connection address. Null when no connection can be
// made or the schema cannot be brought up to date; `error` says why.
std::unique_ptr<Store> open_postgres_store(const std::string& url, int connections, std::string& error);

}  // namespace batu::server
