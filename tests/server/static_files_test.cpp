// The browser build served beside the endpoint: each file with its type,
// the page at the root, and nothing from outside the folder.
#include <gtest/gtest.h>

#include <fstream>

#include "server_fixture.h"

namespace batu::server {
namespace {

using namespace testing;

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class StaticFilesTest : public ::testing::Test {
protected:
    StaticFilesTest() {
        write(web() / "batu.html", "<!doctype html>");
        write(web() / "batu.js", "let game;");
        write(web() / "batu.wasm", std::string("\0asm", 4));
        write(web() / "batu.data", std::string(200 * 1024, 'd'));
        write(web() / "art" / "title.png", "png");
        write(web() / ".env", "secret");
        write(root.path() / "outside.txt", "secret");
        fs::create_symlink(root.path() / "outside.txt", web() / "link.txt");
        ServerOptions options = test_options((root.path() / "data").string());
        options.web_dir = web().string();
        server = std::make_unique<RunningServer>(options);
    }

    fs::path web() const { return root.path() / "web"; }

    TempDir root;
    std::unique_ptr<RunningServer> server;
};

TEST_F(StaticFilesTest, ServesEachFileWithItsType) {
    httplib::Client client("127.0.0.1", server->port());
    struct Case {
        const char* path;
        const char* type;
        std::size_t size;
    };
    const Case cases[] = {
        {"/", "text/html; charset=utf-8", 15},
        {"/batu.html", "text/html; charset=utf-8", 15},
        {"/batu.js", "text/javascript; charset=utf-8", 9},
        {"/batu.wasm", "application/wasm", 4},
        {"/batu.data", "application/octet-stream", 200 * 1024},
        {"/art/title.png", "image/png", 3},
        {"/art/%74itle.png", "image/png", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto reply = client.Get(c.path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->get_header_value("Content-Type"), c.type);
        EXPECT_EQ(reply->body.size(), c.size);
    }
    EXPECT_EQ(client.Get("/batu.wasm")->body, std::string("\0asm", 4));
    EXPECT_EQ(get(server->port(), "me").body["ok"], true) << "the endpoint is still the endpoint";
}

TEST_F(StaticFilesTest, NothingOutsideTheFolderAndNothingHidden) {
    httplib::Client client("127.0.0.1", server->port());
    for (const char* path :
         {"/../outside.txt", "/%2e%2e/outside.txt", "/art/../../outside.txt", "/art/..%2f..%2foutside.txt", "/.env",
          "/link.txt", "//etc/passwd", "/art", "/missing.js", "/batu.html%00.png"}) {
        SCOPED_TRACE(path);
        const auto reply = client.Get(path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 404);
        EXPECT_EQ(reply->body.find("secret"), std::string::npos);
    }
}

// The phone update: the updates folder's two files at their addresses, and
// nothing else of it; with the browser build beside it, each from its own folder.
TEST(UpdateFiles, TheManifestAndThePackageComeFromTheUpdatesFolder) {
    TempDir root;
    const fs::path updates = root.path() / "updates";
    write(updates / "version.json", R"({"version_code": 8})");
    write(updates / "Batu-Android.apk", std::string(70000, 'k'));
    write(updates / "notes.txt", "draft");
    write(root.path() / "web" / "batu.html", "<!doctype html>");
    ServerOptions options = test_options((root.path() / "data").string());
    options.updates_dir = updates.string();
    options.web_dir = (root.path() / "web").string();
    RunningServer server(options);
    httplib::Client client("127.0.0.1", server.port());
    struct Case {
        const char* path;
        int status;
        const char* type;
        std::size_t size;
    };
    const Case cases[] = {
        {"/batu/version.json?check=1234", 200, "application/json", 19},
        {"/downloads/Batu-Android.apk?v=8&sha256=ab", 200, "application/vnd.android.package-archive", 70000},
        {"/notes.txt", 404, nullptr, 0},
        {"/batu/notes.txt", 404, nullptr, 0},
        {"/batu.html", 200, "text/html; charset=utf-8", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto reply = client.Get(c.path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        if (c.type) EXPECT_EQ(reply->get_header_value("Content-Type"), c.type);
        if (c.status == 200) EXPECT_EQ(reply->body.size(), c.size);
    }
    fs::remove(updates / "Batu-Android.apk");
    EXPECT_EQ(client.Get("/downloads/Batu-Android.apk")->status, 404) << "a package taken away is not found";
}

}  // namespace
}  // namespace batu::server
