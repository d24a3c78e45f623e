/*
 * Keeps the player's files under one folder and reads packaged ones from another. Methods that
 * open, list or change something put the name through safe_relative() first, then join it to the
 * folder by plain concatenation. Whole-text writes and piecewise ones share one path:
 * open_temporary() makes a file beside the target, and move_into_place() flushes it and renames it
 * over the target. Results of changes made through Files and PartialFile pass through stored(),
 * which in the browser build also starts the flush to the page's storage.
 */
#include "platform/files.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace fs = std::filesystem;

namespace batu::platform {

namespace {

// path() and resource_path() only concatenate, so the slash must already be there: "data" becomes
// "data/" and "data/" stays. An empty folder stays empty rather than turning into the root "/".
std::string with_slash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// Names come from the game, but some are built from outside values (an account
// id, say); none may climb out of the folder it is meant for.
bool safe_relative(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    fs::path p(name);
    // Compares whole path components, so "a/../b" is refused even though it would stay inside,
    // while "a..b" is accepted.
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

Files::Files(std::string data_dir, std::string resource_dir)
    : data_dir_(with_slash(std::move(data_dir))), resource_dir_(with_slash(std::move(resource_dir))) {
    std::error_code ec;
    // An error is not reported here. open_temporary() tries to create the folder again, and a
    // lasting problem shows up as a failed write.
    fs::create_directories(data_dir_, ec);
}

namespace {
#ifdef __EMSCRIPTEN__
// The page mounts the browser's storage here before the game starts (web/storage.js).
constexpr const char* BROWSER_DATA_DIR = "/batu-data/";
#endif

// A change to the player's folder is handed on to the browser's storage at once.
bool stored(bool changed) {
#ifdef __EMSCRIPTEN__
    if (changed) EM_ASM({ if (Module.batuFlush) Module.batuFlush(); });
#endif
    // Passes the outcome through unchanged, so callers can wrap their return value; a failed
    // change triggers no flush.
    return changed;
}
}  // namespace

std::string Files::default_data_dir() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("BATU_DATA_DIR"); dir && *dir) return dir;
#ifdef __EMSCRIPTEN__
    return BROWSER_DATA_DIR;
#else
    std::string result;
    if (char* pref = SDL_GetPrefPath("Batu", "batu")) {
        result = pref;
        // SDL allocated the string, so it goes back through SDL_free once it has been copied.
        SDL_free(pref);
    }
    if (result.empty()) result = "./batu-data/";
    return result;
#endif
}

std::string Files::default_resource_dir() {
    if (const char* dir = std::getenv("BATU_RESOURCE_DIR"); dir && *dir) return dir;
    std::string result;
    if (char* base = SDL_GetBasePath()) {
        result = base;
        SDL_free(base);
    }
    if (result.empty()) result = "./";
    return result;
}

std::string Files::path(const std::string& name) const { return data_dir_ + name; }

bool Files::exists(const std::string& name) const {
    std::error_code ec;
    return safe_relative(name) && fs::exists(path(name), ec);
}

std::optional<std::string> Files::read_text(const std::string& name) const {
    if (!safe_relative(name)) return std::nullopt;
    return read_file(path(name), MAX_TEXT_BYTES);
}

bool Files::write_text(const std::string& name, const std::string& text, FileAccess access) const {
    if (!safe_relative(name)) return false;
    return stored(write_file_atomically(path(name), text, access));
}

bool Files::remove(const std::string& name) const {
    std::error_code ec;
    // fs::remove gives false when there was no such file, so false here means that nothing was
    // deleted, not only that deleting failed.
    return stored(safe_relative(name) && fs::remove(path(name), ec));
}

bool Files::make_dir(const std::string& name) const {
    if (!safe_relative(name)) return false;
    std::error_code ec;
    fs::create_directories(path(name), ec);
    // Asks whether the folder is there now, because create_directories returns false for one that
    // already existed.
    return stored(fs::is_directory(path(name), ec));
}

bool Files::remove_dir(const std::string& name) const {
    if (!safe_relative(name)) return false;
    std::error_code ec;
    // Removing a folder that does not exist is no error, so it counts as success.
    fs::remove_all(path(name), ec);
    return stored(!ec);
}

std::string Files::resource_path(const std::string& name) const { return resource_dir_ + name; }

std::vector<std::string> Files::packaged_files(const std::string& folder, const std::string& extension) const {
    std::vector<std::string> found;
    if (!safe_relative(folder)) return found;
    std::error_code error;
    // The error_code forms keep a missing folder from throwing: the loop then never starts and the
    // list is empty.
    for (auto it = fs::recursive_directory_iterator(resource_path(folder), error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const std::string path = it->path().string();
        if (it->is_regular_file(error) && path.ends_with(extension)) found.push_back(path);
    }
    // Directory order is unspecified; sorting gives the same list on every machine.
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<std::string> Files::read_resource(const std::string& name) const {
    if (!safe_relative(name)) return std::nullopt;
    return read_file(resource_path(name));
}

std::optional<std::string> read_file(const std::string& path, size_t limit) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    // The limit itself is allowed: with MAX_TEXT_BYTES a file of 1048576 bytes is read and one of
    // 1048577 is refused before it is opened.
    if (ec || size > limit) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The file may grow while it is read: stop as soon as it passes the limit.
    std::string text;
    text.reserve(size_t(size));
    char chunk[1 << 16];
    while (in) {
        in.read(chunk, sizeof chunk);
        // The last read usually comes up short and sets the fail bit, yet its bytes count. A file
        // of 150000 bytes arrives as 65536, 65536 and 18928, so gcount() gives the length, not the
        // chunk size.
        text.append(chunk, size_t(in.gcount()));
        if (text.size() > limit) return std::nullopt;
    }
    // Reaching the end sets the eof and fail bits as well; only bad() tells a real read error from
    // a normal finish.
    if (in.bad()) return std::nullopt;
    return text;
}

namespace {
// A new file starts as any program's would (less the umask), or private.
constexpr mode_t SHARED_MODE = 0666;
// The mode is given when the temporary is created, and the rename carries it to the target. The
// permissions of the file being replaced are not kept.
constexpr mode_t OWNER_ONLY_MODE = 0600;
constexpr int TEMPORARY_NAME_ATTEMPTS = 10;

// A fresh temporary file beside `target`, never one that already exists (so
// never a link planted under its name).
std::FILE* open_temporary(const fs::path& target, FileAccess access, fs::path& temp) {
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    static std::mt19937_64 names{std::random_device{}()};
    const mode_t mode = access == FileAccess::owner_only ? OWNER_ONLY_MODE : SHARED_MODE;
    for (int attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt) {
        temp = target;
        temp += ".tmp-" + std::to_string(names() % 1000000000ULL);
        // O_EXCL makes creation fail on a name already taken, and O_CLOEXEC keeps the descriptor
        // from programs this process may start.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            // Only a taken name is worth another try; a missing folder or a denied permission
            // would fail the same way again.
            if (errno == EEXIST) continue;
            return nullptr;
        }
        if (std::FILE* out = ::fdopen(fd, "wb")) return out;
        ::close(fd);
        // The empty file already exists at this point, so it must be removed along with closing
        // its descriptor.
        fs::remove(temp, ec);
        return nullptr;
    }
    return nullptr;
}

// Flushes `out` to the disk and moves it over `target`; on any failure the
// temporary goes and `target` is left as it was.
bool move_into_place(std::FILE* out, bool ok, const fs::path& temp, const fs::path& target) {
    // In these three lines the call stands before "&& ok", so each one runs even after an earlier
    // failure. Otherwise the short circuit would skip fclose and leak the stream.
    ok = std::fflush(out) == 0 && ok;
    ok = ::fsync(fileno(out)) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    std::error_code ec;
    if (ok) {
        // The data was synced first, so the new name does not come to stand for contents still
        // unwritten. The rename replaces the target in one step because both lie in the same
        // folder.
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok) fs::remove(temp, ec);
    return ok;
}
}  // namespace

bool write_file_atomically(const std::string& path, const std::string& text, FileAccess access) {
    const fs::path target(path);
    fs::path temp;
    std::FILE* out = open_temporary(target, access, temp);
    if (!out) return false;
    // A short write is not returned at once: move_into_place() must still close the stream and
    // remove the temporary.
    const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return move_into_place(out, ok, temp, target);
}

std::unique_ptr<PartialFile> Files::begin_partial(const std::string& name) const {
    if (!safe_relative(name)) return nullptr;
    const fs::path target(path(name));
    fs::path temp;
    std::FILE* out = open_temporary(target, FileAccess::shared, temp);
    if (!out) return nullptr;
    return std::make_unique<PartialFile>(out, temp.string(), target.string());
}

PartialFile::PartialFile(std::FILE* out, std::string temp_path, std::string target_path)
    : out_(out), temp_path_(std::move(temp_path)), target_path_(std::move(target_path)) {}

// Does work only when commit() was never called, since commit() clears out_.
PartialFile::~PartialFile() {
    if (!out_) return;
    std::fclose(out_);
    std::error_code ec;
    fs::remove(temp_path_, ec);
}

// After one failed write all later pieces are refused and commit() fails, so a file with a gap
// never replaces the target.
bool PartialFile::append(const char* data, size_t size) {
    if (!out_ || failed_) return false;
    failed_ = std::fwrite(data, 1, size, out_) != size;
    return !failed_;
}

bool PartialFile::commit() {
    if (!out_) return false;
    std::FILE* out = out_;
    // move_into_place() closes the stream whatever happens. Clearing out_ first keeps the
    // destructor from closing it again and makes a second commit() return false.
    out_ = nullptr;
    return stored(move_into_place(out, !failed_, temp_path_, target_path_));
}

}  // namespace batu::platform
