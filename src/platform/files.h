// The per-user data directory and the packaged read-only resources. Every
// write replaces the whole file atomically, so a crash never leaves half a
// file behind; a missing file reads as empty.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace batu::platform {

// Who may read a written file: a file holding a secret (the session token)
// is readable by the player's own account only.
enum class FileAccess { shared, owner_only };

// A file written in pieces (a download): the pieces go to a temporary file
// beside it, which replaces the file whole only on commit(). A partial file
// dropped without commit leaves nothing behind.
class PartialFile {
public:
    PartialFile(std::FILE* out, std::string temp_path, std::string target_path);
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    bool append(const char* data, size_t size);
    // Flushes and moves the file into place; false (and nothing moved) on any failure.
    bool commit();

private:
    std::FILE* out_;
    std::string temp_path_;
    std::string target_path_;
    bool failed_ = false;
};

class Files {
public:
    // The player's files are small records; anything larger is damaged and is
    // refused unread.
    static constexpr size_t MAX_TEXT_BYTES = 1 << 20;

    // data_dir: where the player's files live (created when missing).
    // resource_dir: the packaged assets folder (holding "assets/...").
    Files(std::string data_dir, std::string resource_dir);

    // BATU_DATA_DIR when set, else the platform's per-user folder.
    static std::string default_data_dir();
    // BATU_RESOURCE_DIR when set, else the folder of the executable.
    static std::string default_resource_dir();

    const std::string& data_dir() const { return data_dir_; }
    const std::string& resource_dir() const { return resource_dir_; }

    // Names are relative to the data directory ("forest-save.json",
    // "updates/x.apk"); names that climb out of it are refused.
    bool exists(const std::string& name) const;
    std::optional<std::string> read_text(const std::string& name) const;
    bool write_text(const std::string& name, const std::string& text, FileAccess access = FileAccess::shared) const;
    // A file to be written in pieces; null when the name is refused or the folder cannot be written.
    std::unique_ptr<PartialFile> begin_partial(const std::string& name) const;
    bool remove(const std::string& name) const;
    bool make_dir(const std::string& name) const;
    bool remove_dir(const std::string& name) const;  // with everything inside
    std::string path(const std::string& name) const;

    // Packaged resources, by their game names ("assets/sprites-v2.png").
    std::string resource_path(const std::string& name) const;
    // Every packaged file under `folder` whose name ends in `extension`, as full paths.
    std::vector<std::string> packaged_files(const std::string& folder, const std::string& extension) const;
    std::optional<std::string> read_resource(const std::string& name) const;

private:
    std::string data_dir_;
    std::string resource_dir_;
};

// Writes through a temporary file in the same folder, flushes, then renames.
bool write_file_atomically(const std::string& path, const std::string& text, FileAccess access = FileAccess::shared);
// The whole file, or nothing when it is missing, not a regular file or larger than `limit`.
std::optional<std::string> read_file(const std::string& path, size_t limit = SIZE_MAX);

}  // namespace batu::platform
