// Browser HTTP over emscripten_fetch, with the site's cookies sent along
// (the web build is signed in by its cookie). The browser calls back between
// frames; the results wait here until Http::poll() hands them on.
//
// A fetch in flight is never closed: this Emscripten frees its record without
// stopping the browser's request, which would later write into freed memory.
// A cancelled or over-long transfer is only let go, and closed when the
// browser is done with it.
#include <emscripten/fetch.h>

#include <cstring>
#include <map>

#include "platform/http_backend.h"

namespace batu::platform {

namespace {

constexpr unsigned short XHR_DONE = 4;
constexpr unsigned short FIRST_HTTP_STATUS = 100;

class FetchBackend;

struct Transfer {
    Transfer(HttpId transfer_id, ReplySink reply, FetchBackend* backend)
        : id(transfer_id), sink(std::move(reply)), owner(backend) {}
    HttpId id;
    ReplySink sink;
    FetchBackend* owner;  // null once let go: the browser's answer is then dropped
    std::string method;
    std::string body;
    std::vector<std::string> header_texts;
    std::vector<const char*> header_list;  // name, value, ..., null
};

class FetchBackend final : public HttpBackend {
public:
    ~FetchBackend() override {
        for (auto& [id, transfer] : transfers_) transfer->owner = nullptr;
    }

    bool start(HttpId id, const HttpRequest& request, ReplySink sink) override {
        auto* transfer = new Transfer(id, std::move(sink), this);
        transfer->method = request.method;
        transfer->body = request.body;
        for (const HttpHeader& header : request.headers) {
            transfer->header_texts.push_back(header.name);
            transfer->header_texts.push_back(header.value);
        }
        for (const std::string& text : transfer->header_texts) transfer->header_list.push_back(text.c_str());
        transfer->header_list.push_back(nullptr);

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strncpy(attr.requestMethod, transfer->method.c_str(), sizeof(attr.requestMethod) - 1);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.withCredentials = EM_TRUE;
        attr.requestHeaders = transfer->header_list.data();
        if (request.method != "GET") {
            attr.requestData = transfer->body.data();
            attr.requestDataSize = transfer->body.size();
        }
        if (request.timeout_seconds > 0) attr.timeoutMSecs = unsigned(request.timeout_seconds * 1000);
        attr.userData = transfer;
        attr.onsuccess = &FetchBackend::on_end;
        attr.onerror = &FetchBackend::on_end;
        attr.onprogress = &FetchBackend::on_progress;
        // Known before the call, in case the browser answers at once.
        transfers_[id] = transfer;
        if (emscripten_fetch(&attr, request.url.c_str())) return true;
        transfers_.erase(id);
        delete transfer;
        return false;
    }

    void cancel(HttpId id) override { let_go(id); }

    std::optional<HttpProgress> progress(HttpId id) const override {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) return std::nullopt;
        auto found = progress_.find(id);
        return found == progress_.end() ? HttpProgress{} : found->second;
    }

    std::vector<std::pair<HttpId, HttpResult>> finished() override {
        std::vector<std::pair<HttpId, HttpResult>> ended;
        ended.swap(ended_);
        return ended;
    }

private:
    void let_go(HttpId id) {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) return;
        it->second->owner = nullptr;
        transfers_.erase(it);
        progress_.erase(id);
    }

    void report(Transfer& transfer, HttpResult result) {
        const HttpId id = transfer.id;
        let_go(id);
        ended_.emplace_back(id, std::move(result));
    }

    static void on_progress(emscripten_fetch_t* fetch) {
        auto* transfer = static_cast<Transfer*>(fetch->userData);
        if (!transfer->owner) return;
        HttpProgress progress;
        progress.received = int64_t(fetch->dataOffset + fetch->numBytes);
        progress.expected = fetch->totalBytes > 0 ? int64_t(fetch->totalBytes) : -1;
        transfer->owner->progress_[transfer->id] = progress;
        if (transfer->sink.over_limit(progress.received) || transfer->sink.over_limit(progress.expected))
            transfer->owner->report(*transfer, transfer->sink.finish(HttpFailure::too_large, fetch->status));
    }

    // Success and failure both end here: a reply with an error status is
    // still a reply, and only a transfer that got none is a failure (the
    // browser does not tell a time-out from a lost connection).
    static void on_end(emscripten_fetch_t* fetch) {
        auto* transfer = static_cast<Transfer*>(fetch->userData);
        if (transfer->owner) {
            const bool replied = fetch->readyState == XHR_DONE && fetch->status >= FIRST_HTTP_STATUS;
            if (replied && fetch->data) transfer->sink.take(fetch->data, size_t(fetch->numBytes));
            transfer->owner->report(*transfer, transfer->sink.finish(replied ? HttpFailure::none : HttpFailure::connection,
                                                                     replied ? fetch->status : 0));
        }
        emscripten_fetch_close(fetch);
        delete transfer;
    }

    std::map<HttpId, Transfer*> transfers_;
    std::map<HttpId, HttpProgress> progress_;
    std::vector<std::pair<HttpId, HttpResult>> ended_;
};

}  // namespace

std::unique_ptr<HttpBackend> make_http_backend() { return std::make_unique<FetchBackend>(); }

}  // namespace batu::platform
