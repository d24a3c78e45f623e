// HTTP as the game uses it, against a peer on this machine: what goes out on
// the wire, replies only from poll(), every failure as a value (time-out,
// size limit, a peer that hangs up or answers garbage), cancel, and
// downloads that replace their file only when whole.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/files.h"
#include "platform/http.h"
#include "support/loopback_responder.h"

namespace batu::platform {
namespace {

namespace fs = std::filesystem;
using testing::Answer;
using testing::http_answer;
using testing::http_reply;
using testing::LoopbackResponder;
using testing::raw_answer;
using testing::ReceivedRequest;

// Far beyond any exchange here; a hung test fails instead of waiting forever.
constexpr auto GIVE_UP = std::chrono::seconds(20);

// Gives each test a fresh client over its own data folder. The helpers turn the callback interface
// into plain calls: they start a transfer, poll on the test's thread until the callback has stored
// a result, and return it.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("batu-http-" + std::to_string(std::random_device{}()));
        files = std::make_unique<Files>((root / "data").string(), (root / "res").string());
        // The client is built on the Files object, so files has to be made first and must outlive
        // it. The member order gives the same guarantee when the fixture is destroyed.
        http = std::make_unique<Http>(*files);
    }
    void TearDown() override {
        // The client goes before the folder, so transfers a test left running are dropped while
        // their files can still be cleaned up.
        http.reset();
        fs::remove_all(root);
    }

    // Polls as the app loop would until `done` holds.
    template <typename Done>
    void poll_until(Done done) {
        // A steady clock keeps the deadline right even if the system time is changed during the
        // run.
        const auto until = std::chrono::steady_clock::now() + GIVE_UP;
        while (!done() && std::chrono::steady_clock::now() < until) {
            http->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // `done` runs again here, so it must be free of side effects. The fatal assertion leaves
        // only this helper, not the calling test, so callers must still cope with a missing
        // result.
        ASSERT_TRUE(done()) << "no answer in time";
    }

    // Takes the request by value, so a test can keep its own copy to compare with or send again.
    HttpResult exchange(HttpRequest request) {
        std::optional<HttpResult> result;
        const HttpId id = http->send(std::move(request), [&](const HttpResult& r) { result = r; });
        EXPECT_NE(id, 0u);
        if (id) poll_until([&] { return result.has_value(); });
        return result.value_or(HttpResult{HttpFailure::connection});
    }

    // The same for a download: `file` is a name inside the data folder, and the reply goes there
    // instead of into the result's body.
    HttpResult fetch_file(const std::string& url, const std::string& file) {
        std::optional<HttpResult> result;
        const HttpId id = http->download({url, file}, [&](const HttpResult& r) { result = r; });
        EXPECT_NE(id, 0u);
        if (id) poll_until([&] { return result.has_value(); });
        return result.value_or(HttpResult{HttpFailure::connection});
    }

    // Lists regular files at any depth, relative to the data folder, so a leftover temporary shows
    // up beside the expected names. The folder must exist, as the iterator throws on a missing
    // one.
    std::vector<std::string> data_files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(root / "data"))
            if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), root / "data").string());
        // Directory iteration has no defined order; sorting makes the list comparable with a
        // literal.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
    std::unique_ptr<Files> files;
    std::unique_ptr<Http> http;
};

TEST_F(HttpTest, SendsMethodHeadersAndBodyAsAskedAndHandsBackTheReply) {
    LoopbackResponder peer([](const ReceivedRequest&) { return http_answer(201, "made"); });
    HttpRequest request;
    request.method = "POST";
    request.url = peer.url("/api/index.php?action=login");
    request.headers = {{"Content-Type", "application/json"}, {"X-PG-Client", "batu"}, {"X-Last", "3"}};
    request.body = R"({"username":"batu"})";
    const HttpResult result = exchange(request);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.status, 201);
    EXPECT_EQ(result.body, "made");

    ASSERT_EQ(peer.requests().size(), 1u);
    const ReceivedRequest got = peer.requests()[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.target, "/api/index.php?action=login");
    EXPECT_EQ(got.body, request.body);
    // A client adds headers of its own, such as Host, so only the three set above are picked out
    // before their order is compared.
    std::vector<std::string> ours;
    for (const std::string& name : got.header_names())
        if (name == "Content-Type" || name == "X-PG-Client" || name == "X-Last") ours.push_back(name);
    EXPECT_EQ(ours, (std::vector<std::string>{"Content-Type", "X-PG-Client", "X-Last"})) << "in the order given";

    // The request still holds its body and headers from the POST. Changing just the method shows
    // that the body is left out for a GET while Content-Type is still sent.
    request.method = "GET";
    EXPECT_TRUE(exchange(request).ok());
    EXPECT_EQ(peer.requests()[1].method, "GET");
    EXPECT_EQ(peer.requests()[1].body, "") << "a GET carries no body";
    EXPECT_EQ(peer.requests()[1].header("Content-Type").value_or(""), "application/json");
}

TEST_F(HttpTest, AnErrorStatusIsStillAReply) {
    LoopbackResponder peer([](const ReceivedRequest&) { return http_answer(401, R"({"ok":false})"); });
    const HttpResult result = exchange({.url = peer.url("/")});
    // ok() tells whether a reply arrived, not whether the server agreed, so callers have to look
    // at the status themselves. Downloads differ: there an error status is a failure.
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.status, 401);
    EXPECT_EQ(result.body, R"({"ok":false})");
}

TEST_F(HttpTest, EveryFailureComesBackAsAValue) {
    // One body serves both sides of the limit: 2000 bytes are over a limit of 1000 and exactly at
    // a limit of 2000, which must still pass.
    const std::string big(2000, 'x');
    // With no Content-Length the reply ends when the connection closes, so the client can notice
    // an oversized body only by counting what arrives.
    const std::string head_without_length = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    struct Case {
        const char* name;
        Answer answer;
        double timeout;
        size_t limit;
        HttpFailure expected;
    };
    // The numbers are the time-out in seconds and the reply limit in bytes. Stalls of 3 seconds
    // stand against time-outs of 0.3 and 0.5, far enough apart for a slow machine. In the second
    // case "half" and "rest!!" make up the announced 10 bytes, so only the wait can fail it. The
    // cut reply delivers 10 of 100 announced bytes.
    const Case cases[] = {
        {"the peer stalls past the time-out", raw_answer(http_reply(200, "late"), 3), 0.3, 1000, HttpFailure::timed_out},
        {"a stall in the middle of the reply", raw_answer("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf").then(3, "rest!!"),
         0.5, 1000, HttpFailure::timed_out},
        {"an announced length over the limit", http_answer(200, big), 5, 1000, HttpFailure::too_large},
        {"an unannounced length over the limit", raw_answer(head_without_length + big), 5, 1000, HttpFailure::too_large},
        {"exactly the limit", raw_answer(head_without_length + big), 5, 2000, HttpFailure::none},
        {"hangs up in the middle of the reply", raw_answer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b"), 5,
         1000, HttpFailure::connection},
        {"answers something that is not HTTP", raw_answer("hello there, this is not a reply\r\n\r\n"), 5, 1000,
         HttpFailure::connection},
        {"hangs up without a word", raw_answer(""), 5, 1000, HttpFailure::connection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new peer, and the answer is copied into the handler, so no connection
        // or state carries over from the case before.
        LoopbackResponder peer([answer = c.answer](const ReceivedRequest&) { return answer; });
        const HttpResult result = exchange({.url = peer.url("/"), .timeout_seconds = c.timeout, .max_reply_bytes = c.limit});
        // Compared as int so that a mismatch prints as a readable number.
        EXPECT_EQ(int(result.failure), int(c.expected));
        // The one case expected to succeed is the one at the exact limit, whose body is `big`.
        // Elsewhere even bytes that did arrive, such as "half", must not be handed out.
        EXPECT_EQ(result.body, c.expected == HttpFailure::none ? big : "") << "a failed reply hands back no body";
    }
}

TEST_F(HttpTest, NobodyListeningIsAConnectionFailure) {
    const HttpResult result = exchange({.url = "http://127.0.0.1:" + std::to_string(testing::closed_port()) + "/"});
    EXPECT_EQ(int(result.failure), int(HttpFailure::connection));
    // No reply was read, so there is no status to report and it stays 0.
    EXPECT_EQ(result.status, 0);
}

TEST_F(HttpTest, OnlyWebAddressesStartAndARefusedOneNeverAnswers) {
    bool answered = false;
    // Covers an empty address, other schemes, web addresses without a host, and one with a raw
    // space. Each must be refused at once with id 0, not through the callback.
    for (const char* url : {"", "file:///etc/passwd", "ftp://127.0.0.1/", "http://", "http:///path", "gopher://x/",
                            "http://127.0.0.1/a b"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(http->send({.url = url}, [&](const HttpResult&) { answered = true; }), 0u);
    }
    // The address is acceptable here, so the refusal must come from the file name.
    EXPECT_EQ(http->download({"http://127.0.0.1/x", "../outside.bin"}, [&](const HttpResult&) { answered = true; }), 0u)
        << "a download may not write outside the data folder";
    // Callbacks run from poll(), so without this call a wrongly queued answer would go unnoticed.
    http->poll();
    EXPECT_FALSE(answered);
    EXPECT_EQ(http->in_flight(), 0u);
}

TEST_F(HttpTest, RepliesArriveOnlyFromPollAndCancelSilencesThem) {
    LoopbackResponder peer([](const ReceivedRequest& r) {
        return raw_answer(http_reply(200, "x"), r.target == "/slow" ? 2 : 0);
    });
    int answers = 0;
    http->send({.url = peer.url("/fast")}, [&](const HttpResult&) { ++answers; });
    // Leaves the quick reply ample time to reach this machine without polling. A count still at
    // zero then shows that delivery waits for poll(), not for the network.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(answers, 0) << "nothing runs between polls";
    poll_until([&] { return answers == 1; });

    const HttpId slow = http->send({.url = peer.url("/slow")}, [&](const HttpResult&) { ++answers; });
    ASSERT_NE(slow, 0u);
    // Lets the request pass through a poll before it is cancelled. Afterwards it must be gone at
    // once: not in flight, and its id without progress.
    http->poll();
    http->cancel(slow);
    EXPECT_EQ(http->in_flight(), 0u);
    EXPECT_FALSE(http->progress(slow));
    const auto later = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < later) http->poll();
    EXPECT_EQ(answers, 1) << "a cancelled request never answers";
}

TEST_F(HttpTest, ACallbackMayStartTheNextRequest) {
    LoopbackResponder peer([](const ReceivedRequest& r) { return http_answer(200, r.target); });
    std::vector<std::string> bodies;
    // The callback runs inside poll() and calls send() on the same client, so poll() must cope
    // with a transfer being added while it hands out results.
    http->send({.url = peer.url("/first")}, [&](const HttpResult& first) {
        bodies.push_back(first.body);
        http->send({.url = peer.url("/second")}, [&](const HttpResult& second) { bodies.push_back(second.body); });
    });
    poll_until([&] { return bodies.size() == 2; });
    EXPECT_EQ(bodies, (std::vector<std::string>{"/first", "/second"}));
}

TEST_F(HttpTest, DownloadsCountTheirBytesAndReplaceTheFileWhenWhole) {
    std::string package(300000, '\0');
    // Neighbouring bytes differ and the pattern repeats only every 251 bytes (0, 138, 25, ...), so
    // a lost or shifted piece of a usual block size changes the content. It also contains zero
    // bytes, which text handling would cut at.
    for (size_t i = 0; i < package.size(); ++i) package[i] = char(i * 7919 % 251);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(package.size()) + "\r\n\r\n";
    LoopbackResponder peer([&](const ReceivedRequest&) {
        // The first 1000 bytes go out with the head and the other 299000 follow 0.3 seconds later,
        // which leaves a window to look at a half-finished download.
        return raw_answer(head + package.substr(0, 1000)).then(0.3, package.substr(1000));
    });
    ASSERT_TRUE(files->write_text("updates/Batu-update.apk", "the old package"));

    std::optional<HttpResult> result;
    const HttpId id = http->download({peer.url("/downloads/Batu-Android.apk"), "updates/Batu-update.apk"},
                                     [&](const HttpResult& r) { result = r; });
    // Also stops when a result comes early, so such a run fails at the next assertion instead of
    // waiting for the deadline.
    poll_until([&] {
        auto progress = http->progress(id);
        return result || (progress && progress->received >= 1000);
    });
    ASSERT_FALSE(result) << "the second part waits, so the count is seen on the way";
    // Progress may be read without a check because nothing polls after the loop that saw it. The
    // expected size comes from the announced Content-Length.
    EXPECT_EQ(http->progress(id)->expected, int64_t(package.size()));
    EXPECT_EQ(files->read_text("updates/Batu-update.apk").value_or(""), "the old package")
        << "the file is replaced only when all of it arrived";
    poll_until([&] { return result.has_value(); });
    EXPECT_TRUE(result->ok());
    EXPECT_EQ(result->bytes, int64_t(package.size()));
    // Compares inside EXPECT_TRUE so that a mismatch does not print 300000 bytes twice.
    EXPECT_TRUE(files->read_text("updates/Batu-update.apk").value_or("") == package) << "every byte as sent";
    EXPECT_EQ(data_files(), (std::vector<std::string>{"updates/Batu-update.apk"})) << "no temporary file left";
}

TEST_F(HttpTest, AFailedOrCancelledDownloadLeavesTheOldFileAlone) {
    LoopbackResponder peer([](const ReceivedRequest& r) {
        // The 404 arrives complete with a page as its body, so only the status can keep that page
        // from replacing the package.
        if (r.target == "/missing") return http_answer(404, "<html>not here</html>", "text/html");
        if (r.target == "/cut") return raw_answer("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\nsome of it");
        // 4 and 4996 bytes would make a whole reply of 5000, so this transfer is healthy and just
        // slow until the test cancels it.
        return raw_answer("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\nsome").then(5, std::string(4996, 'x'));
    });
    ASSERT_TRUE(files->write_text("updates/pack.apk", "old"));
    EXPECT_EQ(int(fetch_file(peer.url("/missing"), "updates/pack.apk").failure), int(HttpFailure::status));
    EXPECT_EQ(int(fetch_file(peer.url("/cut"), "updates/pack.apk").failure), int(HttpFailure::connection));

    bool answered = false;
    const HttpId slow = http->download({peer.url("/slow"), "updates/pack.apk"}, [&](const HttpResult&) { answered = true; });
    // Waits until bytes have arrived, so the cancel hits a download that is under way, not one
    // that has yet to begin.
    poll_until([&] { return http->progress(slow) && http->progress(slow)->received > 0; });
    http->cancel(slow);
    http->poll();
    EXPECT_FALSE(answered);
    EXPECT_EQ(files->read_text("updates/pack.apk").value_or(""), "old");
    EXPECT_EQ(data_files(), (std::vector<std::string>{"updates/pack.apk"})) << "no partial file left";
}

TEST_F(HttpTest, TransfersStillRunningAreDroppedWithTheClient) {
    // The peer holds its answer back for a second, so both transfers are still waiting when the
    // client is destroyed.
    LoopbackResponder peer([](const ReceivedRequest&) { return raw_answer("", 1).then(0, "HTTP/1.1 200 OK\r\n\r\n"); });
    bool answered = false;
    http->send({.url = peer.url("/")}, [&](const HttpResult&) { answered = true; });
    http->download({peer.url("/"), "updates/late.apk"}, [&](const HttpResult&) { answered = true; });
    http->poll();
    // Destroys the client without cancelling first. The callbacks refer to a local of this test,
    // so they must be dropped uncalled, and the unfinished download may leave no file.
    http.reset();
    EXPECT_FALSE(answered);
    EXPECT_TRUE(data_files().empty());
}

}  // namespace
}  // namespace batu::platform
