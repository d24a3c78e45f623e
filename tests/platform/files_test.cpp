// The data directory: whole-file atomic writes, safe names, missing files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "platform/files.h"

namespace batu::platform {
namespace {

namespace fs = std::filesystem;

// Every test gets a random folder of its own with a Files on top, so runs side by side never see
// each other's files and each starts with nothing stored.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("batu-files-" + std::to_string(std::random_device{}()));
        // Neither folder is made here. Tests that read packaged resources create theirs first, and
        // the first read below happens before anything was written.
        files = std::make_unique<Files>((root / "data").string(), (root / "res").string());
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    std::unique_ptr<Files> files;
};

TEST_F(FilesTest, WritesWholeFilesAndLeavesNoTemporaries) {
    EXPECT_FALSE(files->read_text("audio.json"));
    ASSERT_TRUE(files->write_text("audio.json", R"({"music": 0.5})"));
    ASSERT_TRUE(files->write_text("audio.json", "{}"));
    EXPECT_EQ(files->read_text("audio.json").value_or(""), "{}");
    ASSERT_TRUE(files->write_text("updates/nested/file.txt", "x"));
    EXPECT_TRUE(files->exists("updates/nested/file.txt"));
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(root / "data")) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
        ++entries;
    }
    // The two entries are audio.json and the updates folder. The listing does not descend, so
    // nested/file.txt counts only through its top folder, and writing audio.json twice still gives
    // one entry.
    EXPECT_EQ(entries, 2);
    EXPECT_TRUE(files->remove_dir("updates"));
    EXPECT_FALSE(files->exists("updates/nested/file.txt"));
}

TEST_F(FilesTest, RefusesNamesOutsideTheDataDirectory) {
    // Taken from the data folder, the first and third names both resolve to root/escape.json, the
    // file looked for after the loop. The others are an absolute path and an empty name, which
    // names no file at all.
    for (const char* name : {"../escape.json", "/tmp/absolute.json", "a/../../escape.json", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(files->write_text(name, "x"));
        EXPECT_FALSE(files->read_text(name));
    }
    EXPECT_FALSE(fs::exists(root / "escape.json"));
}

TEST_F(FilesTest, FailedWriteReportsFalseAndLeavesNothingBehind) {
    // A folder standing where the file should go makes the final rename fail.
    fs::create_directories(root / "data" / "blocked");
    EXPECT_FALSE(files->write_text("blocked", "new"));
    EXPECT_FALSE(files->read_text("blocked")) << "a folder is not a readable file";
    for (const auto& entry : fs::directory_iterator(root / "data"))
        EXPECT_EQ(entry.path().filename().string(), "blocked") << "the temporary file is removed";
}

TEST_F(FilesTest, APrivateFileIsReadableByItsOwnerAlone) {
    const auto mode = [&](const char* name) {
        // EXPECT rather than ASSERT, because a fatal assertion can only return from a function
        // without a result, and this lambda returns the mode.
        struct stat info {};
        EXPECT_EQ(::stat((root / "data" / name).c_str(), &info), 0);
        return info.st_mode & 0777;
    };
    // The mask belongs to the whole process and differs between machines. Pinning it to 022 makes
    // the ordinary mode predictable: 0666 without the bits of 022 is 0644. The old mask is kept to
    // be put back after the writes.
    const mode_t usual = ::umask(022);
    ASSERT_TRUE(files->write_text("player-session.json", R"({"token": "old"})"));
    EXPECT_EQ(mode("player-session.json"), 0644u);
    // The name already exists with mode 0644 here, so the replacement must bring its own mode
    // instead of taking over that of the file it replaces.
    ASSERT_TRUE(files->write_text("player-session.json", R"({"token": "secret"})", FileAccess::owner_only));
    ::umask(usual);
    EXPECT_EQ(mode("player-session.json"), 0600u) << "replacing a readable file makes it private";
    EXPECT_EQ(files->read_text("player-session.json").value_or(""), R"({"token": "secret"})");
}

TEST_F(FilesTest, APartialFileAppearsWholeOnCommitOrNotAtAll) {
    ASSERT_TRUE(files->write_text("updates/pack.apk", "old"));
    {
        // The inner scope destroys the partial file without a commit, which has to discard the
        // appended bytes and keep the old content.
        auto dropped = files->begin_partial("updates/pack.apk");
        ASSERT_TRUE(dropped);
        EXPECT_TRUE(dropped->append("new", 3));
    }
    EXPECT_EQ(files->read_text("updates/pack.apk").value_or(""), "old") << "dropped without commit";
    auto partial = files->begin_partial("updates/pack.apk");
    ASSERT_TRUE(partial);
    EXPECT_TRUE(partial->append("new ", 4));
    // The first piece has been accepted and the partial file is still open, so a reader at this
    // moment must get the previous version, not a mixture.
    EXPECT_EQ(files->read_text("updates/pack.apk").value_or(""), "old") << "nothing shows before the commit";
    EXPECT_TRUE(partial->append("package", 7));
    EXPECT_TRUE(partial->commit());
    // The second commit reports false and must also leave the result alone, which the read after
    // it confirms.
    EXPECT_FALSE(partial->commit()) << "a partial file is committed once";
    EXPECT_EQ(files->read_text("updates/pack.apk").value_or(""), "new package");
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(root / "data" / "updates")) {
        EXPECT_EQ(entry.path().filename().string(), "pack.apk");
        ++entries;
    }
    // The count is needed beside the name check: an empty folder would pass the loop without a
    // single comparison.
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(files->begin_partial("../outside.apk"));
}

TEST_F(FilesTest, ReadsPackagedResources) {
    fs::create_directories(root / "res" / "assets");
    // Goes through the free function with a full path, since Files writes into the data folder and
    // resources lie beside it. The parent folder has to exist first.
    ASSERT_TRUE(write_file_atomically((root / "res" / "assets" / "countries.json").string(), "[]"));
    EXPECT_EQ(files->read_resource("assets/countries.json").value_or(""), "[]");
    EXPECT_FALSE(files->read_resource("assets/missing.png"));
}

TEST_F(FilesTest, ListsPackagedFilesByFolderAndEnding) {
    // Two names should match. notes.json has the wrong ending and other/c.png the wrong folder,
    // while chapter2/a.png shows that subfolders are searched too.
    for (const char* name : {"assets/b.png", "assets/chapter2/a.png", "assets/notes.json", "other/c.png"}) {
        fs::create_directories((root / "res" / name).parent_path());
        ASSERT_TRUE(write_file_atomically((root / "res" / name).string(), "x"));
    }
    // The order is that of the whole path: "b.png" comes before "chapter2/a.png", although sorting
    // by file name alone would put a.png first.
    EXPECT_EQ(files->packaged_files("assets", ".png"),
              (std::vector<std::string>{files->resource_path("assets/b.png"), files->resource_path("assets/chapter2/a.png")}))
        << "full paths, the same a load is given, in order";
    EXPECT_TRUE(files->packaged_files("missing", ".png").empty());
    // This path leads to a folder that exists and holds matching pictures, so the empty list can
    // only come from refusing the name.
    EXPECT_TRUE(files->packaged_files("../res/assets", ".png").empty()) << "nothing outside the resources";
}

}  // namespace
}  // namespace batu::platform
