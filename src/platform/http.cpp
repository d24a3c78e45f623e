/*
 * Starts HTTP transfers on a backend and hands their results to callbacks from poll(). Each
 * transfer carries a ReplySink, which gathers the reply in memory or in a PartialFile and settles
 * the final result in finish(). The callbacks_ map is the record of what is still running: start()
 * adds an entry, and cancel() or poll() removes it, after which that id reports nothing more.
 */
#include "platform/http.h"

#include <cctype>

#include "platform/http_backend.h"

namespace batu::platform {

namespace {
// Only downloads are held to this range; for a plain request finish() leaves a status such as 404
// to the caller, with the body.
constexpr int HTTP_SUCCESS_FIRST = 200;
constexpr int HTTP_SUCCESS_LAST = 299;

std::string lower(std::string text) {
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 can
    // be.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Only the web's own schemes, with a host: never a local file or another protocol.
bool fetchable_address(const std::string& url) {
    const std::string start = lower(url.substr(0, 8));
    const size_t host = start.starts_with("https://") ? 8 : start.starts_with("http://") ? 7 : 0;
    return host > 0 && url.size() > host && url[host] != '/' && url.find_first_of(" \r\n\t") == std::string::npos;
}
}  // namespace

ReplySink::ReplySink(size_t limit, std::unique_ptr<PartialFile> file) : limit_(limit), file_(std::move(file)) {}

bool ReplySink::take(const char* data, size_t size) {
    if (stopped_ != HttpFailure::none) return false;
    // Counted before the check, so the piece that passes the limit shows in the result's bytes
    // though it is not stored.
    received_ += int64_t(size);
    if (over_limit(received_)) {
        stopped_ = HttpFailure::too_large;
        return false;
    }
    if (file_) {
        if (!file_->append(data, size)) stopped_ = HttpFailure::file;
    } else {
        body_.append(data, size);
    }
    return stopped_ == HttpFailure::none;
}

HttpResult ReplySink::finish(HttpFailure carried, int status) {
    HttpResult result;
    result.status = status;
    result.bytes = received_;
    // Our own reason to stop explains the carrier's failure it caused.
    result.failure = stopped_ != HttpFailure::none ? stopped_ : carried;
    if (result.ok() && file_) {
        // An error page must not replace the player's file, so the status is checked before
        // commit().
        if (status < HTTP_SUCCESS_FIRST || status > HTTP_SUCCESS_LAST)
            result.failure = HttpFailure::status;
        else if (!file_->commit())
            result.failure = HttpFailure::file;
    }
    // Dropping a file that was not committed deletes its temporary.
    file_.reset();
    if (result.ok()) result.body = std::move(body_);
    return result;
}

Http::Http(const Files& files) : files_(files), backend_(make_http_backend()) {}

Http::~Http() = default;

HttpId Http::send(HttpRequest request, HttpDone done) { return start(std::move(request), nullptr, std::move(done)); }

HttpId Http::download(const HttpDownload& download, HttpDone done) {
    // Checked before the file is opened, so a refused address creates nothing on disk.
    if (!fetchable_address(download.url)) return 0;
    auto file = files_.begin_partial(download.file);
    if (!file) return 0;
    HttpRequest request;
    request.url = download.url;
    request.timeout_seconds = download.timeout_seconds;
    request.headers = download.headers;
    request.max_reply_bytes = download.max_reply_bytes;
    request.follow_redirects = download.follow_redirects;
    return start(std::move(request), std::move(file), std::move(done));
}

HttpId Http::start(HttpRequest request, std::unique_ptr<PartialFile> file, HttpDone done) {
    if (!backend_ || !fetchable_address(request.url)) return 0;
    // Ids begin at 1, which leaves 0 free to mean "not started". An id is used up even when the
    // backend refuses the transfer.
    const HttpId id = next_id_++;
    if (!backend_->start(id, request, ReplySink(request.max_reply_bytes, std::move(file)))) return 0;
    callbacks_[id] = std::move(done);
    return id;
}

std::optional<HttpProgress> Http::progress(HttpId id) const {
    if (!backend_ || !callbacks_.count(id)) return std::nullopt;
    return backend_->progress(id);
}

void Http::cancel(HttpId id) {
    // An id that is unknown or has already reported ends here, so cancelling late or twice does
    // nothing.
    if (!callbacks_.erase(id)) return;
    backend_->cancel(id);
}

void Http::poll() {
    if (!backend_) return;
    for (auto& [id, result] : backend_->finished()) {
        // A callback may cancel a transfer that ended in the same frame.
        auto it = callbacks_.find(id);
        if (it == callbacks_.end()) continue;
        HttpDone done = std::move(it->second);
        // The entry goes before the callback runs, so inside it in_flight() no longer counts this
        // transfer and cancelling its id has no effect.
        callbacks_.erase(it);
        if (done) done(result);
    }
}

}  // namespace batu::platform
