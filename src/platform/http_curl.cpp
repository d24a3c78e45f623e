// Desktop HTTP over curl's multi interface, moved on by Http::poll() on the
// game's thread: curl never blocks and we run no thread of our own.
#include <curl/curl.h>

#include <cctype>
#include <map>

#include "platform/http_backend.h"

namespace batu::platform {

namespace {

constexpr long MAX_DOWNLOAD_REDIRECTS = 5;
// A download that receives nothing for this long is given up.
constexpr long DOWNLOAD_STALL_SECONDS = 60;
// curl gives up only when the speed stays below this rate for the whole stall time, so a slow
// download that keeps moving survives.
constexpr long DOWNLOAD_STALL_BYTES_PER_SECOND = 1;

// Owns one curl handle and what it points at. curl keeps raw pointers to this object and to the
// header list without copying them, so a Transfer must stay at one address while its handle is in
// use.
struct Transfer {
    explicit Transfer(ReplySink reply) : sink(std::move(reply)) {}
    ~Transfer() {
        // The handle goes first because it still refers to the header list.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    ReplySink sink;
};

// curl calls this from inside curl_multi_perform, so it runs on the thread that called finished().
// user is the Transfer that start() set as CURLOPT_WRITEDATA.
size_t take_reply(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    // Anything short of the whole piece makes curl stop with a write error.
    return transfer->sink.take(data, size * count) ? size * count : 0;
}

// A piece refused by take_reply surfaces as a curl write error and falls into the default. A reply
// with an HTTP error status counts as CURLE_OK here, since curl is not told to fail on one; the
// status travels separately.
HttpFailure failure_of(CURLcode code) {
    switch (code) {
        case CURLE_OK: return HttpFailure::none;
        case CURLE_OPERATION_TIMEDOUT: return HttpFailure::timed_out;
        case CURLE_FILESIZE_EXCEEDED: return HttpFailure::too_large;
        default: return HttpFailure::connection;
    }
}

// Stops setting options at the first one curl refuses, and start() then fails before the handle
// joins multi_.
bool set_request(CURL* easy, curl_slist* headers, const HttpRequest& request, bool download) {
    std::string scheme = request.url.substr(0, request.url.find(':'));
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    const bool https = scheme == "https";
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers) == CURLE_OK;
    if (request.method == "GET") {
        ok = ok && curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    } else {
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes; without it
        // curl would stop at the first zero byte in the body.
        ok = ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size())) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str()) == CURLE_OK;
        // Post fields already make the request a POST, so other methods only replace the verb.
        if (request.method != "POST")
            ok = ok && curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str()) == CURLE_OK;
    }
    if (request.timeout_seconds > 0)
        ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(request.timeout_seconds * 1000)) == CURLE_OK;
    // An announced length over the limit is refused before any of it arrives.
    if (request.max_reply_bytes > 0)
        ok = ok && curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.max_reply_bytes)) == CURLE_OK;
    // When redirects are not followed, the 3xx reply itself becomes the result.
    if (download && request.follow_redirects) {
        // Downloads may be sent on to the file's real place, never from https down to http.
        ok = ok && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_DOWNLOAD_REDIRECTS) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https") == CURLE_OK;
    }
    if (download) {
        ok = ok && curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, DOWNLOAD_STALL_BYTES_PER_SECOND) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, DOWNLOAD_STALL_SECONDS) == CURLE_OK;
    }
    return ok;
}

class CurlBackend final : public HttpBackend {
public:
    CurlBackend() : multi_(curl_multi_init()) {}

    // Handles leave multi_ before they are cleaned up, and multi_ is closed last. A null multi_
    // has no transfers, because start() refuses them.
    ~CurlBackend() override {
        for (auto& [id, transfer] : transfers_) curl_multi_remove_handle(multi_, transfer->easy);
        transfers_.clear();
        if (multi_) curl_multi_cleanup(multi_);
    }

    // Each early return drops the Transfer, whose destructor frees the handle and headers. The
    // handle joins multi_ as the last step that can fail, so there is nothing to detach. Bytes
    // move only once finished() runs.
    bool start(HttpId id, const HttpRequest& request, ReplySink sink) override {
        if (!multi_) return false;
        auto transfer = std::make_unique<Transfer>(std::move(sink));
        transfer->easy = curl_easy_init();
        if (!transfer->easy) return false;
        for (const HttpHeader& header : request.headers) {
            const std::string line = header.name + ": " + header.value;
            // A failed append returns null and leaves the old list as it was, so transfer->headers
            // still holds it for the destructor.
            curl_slist* longer = curl_slist_append(transfer->headers, line.c_str());
            if (!longer) return false;
            transfer->headers = longer;
        }
        if (!set_request(transfer->easy, transfer->headers, request, transfer->sink.to_file())) return false;
        if (curl_easy_setopt(transfer->easy, CURLOPT_WRITEFUNCTION, take_reply) != CURLE_OK ||
            curl_easy_setopt(transfer->easy, CURLOPT_WRITEDATA, transfer.get()) != CURLE_OK ||
            curl_easy_setopt(transfer->easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(uintptr_t(id))) != CURLE_OK)
            return false;
        if (curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) return false;
        // Moving the unique_ptr does not move the Transfer, so the pointer given to curl stays
        // good.
        transfers_[id] = std::move(transfer);
        return true;
    }

    void cancel(HttpId id) override {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) return;
        curl_multi_remove_handle(multi_, it->second->easy);
        transfers_.erase(it);
    }

    std::optional<HttpProgress> progress(HttpId id) const override {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) return std::nullopt;
        HttpProgress progress;
        progress.received = it->second->sink.received();
        curl_off_t expected = -1;
        if (curl_easy_getinfo(it->second->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected) == CURLE_OK)
            progress.expected = expected;
        return progress;
    }

    std::vector<std::pair<HttpId, HttpResult>> finished() override {
        std::vector<std::pair<HttpId, HttpResult>> ended;
        if (!multi_) return ended;
        int running = 0;
        curl_multi_perform(multi_, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            void* id_value = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &id_value);
            const HttpId id = HttpId(reinterpret_cast<uintptr_t>(id_value));
            auto it = transfers_.find(id);
            if (it == transfers_.end()) continue;
            long status = 0;
            curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
            // The message is read before the handle is removed, because removal makes it invalid.
            // Once the entry is erased, progress() gives nullopt for the id and cancel() does
            // nothing.
            ended.emplace_back(id, it->second->sink.finish(failure_of(message->data.result), int(status)));
            curl_multi_remove_handle(multi_, it->second->easy);
            transfers_.erase(it);
        }
        return ended;
    }

private:
    CURLM* multi_;
    std::map<HttpId, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace

std::unique_ptr<HttpBackend> make_http_backend() {
    // Runs once, on the first call, and the outcome is remembered, so after a failure later calls
    // give nullptr too.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ready) return nullptr;
    return std::make_unique<CurlBackend>();
}

}  // namespace batu::platform
