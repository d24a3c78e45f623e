/*
 * Picks the database behind the Store interface from one setting: a PostgreSQL URL goes to the
 * pooled store, an empty setting to a SQLite file in a private folder prepared first. Other text
 * is an error and does not fall back to SQLite, so a mistyped address cannot quietly start a
 * separate database.
 */
#include "server/store.h"

#include <filesystem>
#include <system_error>

#include "server/postgres_store.h"
#include "server/sqlite_store.h"

namespace batu::server {

namespace {
constexpr const char* SQLITE_FILE = "batu.sqlite3";

bool is_postgres_url(const std::string& database) {
    return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

// The folder holds password and session hashes: its owner alone may enter it.
bool make_private_folder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return false;
    // Replacing sets exactly the owner's rights, on a folder that already existed too. If that
    // fails, the store is not opened.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    return !ec;
}
}  // namespace

std::unique_ptr<Store> open_store(const std::string& database, const std::string& data_dir, int connections,
                                  std::string& error) {
    if (is_postgres_url(database)) return open_postgres_store(database, connections, error);
    if (!database.empty()) {
        error = "the database setting is not a postgresql:// address";
        return nullptr;
    }
    if (!make_private_folder(data_dir)) {
        error = "cannot make the data folder " + data_dir;
        return nullptr;
    }
    return open_sqlite_store((std::filesystem::path(data_dir) / SQLITE_FILE).string(), error);
}

}  // namespace batu::server
