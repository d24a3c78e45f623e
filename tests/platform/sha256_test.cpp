// The package check's digest: known values, a file larger than one read, and
// files that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/files.h"
#include "platform/sha256.h"

namespace batu::platform {
namespace {

namespace fs = std::filesystem;

TEST(Sha256, DigestsOfFilesInTheDataFolder) {
    const fs::path root = fs::temp_directory_path() / ("batu-sha-" + std::to_string(std::random_device{}()));
    Files files(root.string(), root.string());
    struct Case {
        const char* name;
        std::string content;
        const char* digest;
    };
    const Case cases[] = {
        {"empty.bin", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc.bin", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // A million 'a's: more than one piece is read.
        {"updates/million.bin", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(files.write_text(c.name, c.content));
        EXPECT_EQ(file_sha256(files, c.name).value_or(""), c.digest);
    }
    EXPECT_FALSE(file_sha256(files, "missing.apk"));
    EXPECT_FALSE(file_sha256(files, "updates")) << "a folder has no digest";
    EXPECT_FALSE(file_sha256(files, "../abc.bin"));
    fs::remove_all(root);
}

}  // namespace
}  // namespace batu::platform
