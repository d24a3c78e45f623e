// What carries the game's HTTP: curl's multi interface on desktop, the
// browser's fetch on the web. Http keeps the callbacks; a backend only moves
// bytes and says how each transfer ended.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/http.h"

namespace batu::platform {

// Where a reply's bytes go: into memory up to the request's limit, or into
// the partial file of a download, which is moved into place only when the
// whole of a successful reply arrived.
class ReplySink {
public:
    ReplySink(size_t limit, std::unique_ptr<PartialFile> file);

    // Takes the next piece; false when the transfer must stop (over the
    // limit, or the file cannot be written).
    bool take(const char* data, size_t size);
    bool over_limit(int64_t announced) const { return limit_ > 0 && announced > int64_t(limit_); }
    bool to_file() const { return file_ != nullptr; }
    int64_t received() const { return received_; }
    // How the transfer ended, given what the carrier reported.
    HttpResult finish(HttpFailure carried, int status);

private:
    size_t limit_;
    std::unique_ptr<PartialFile> file_;
    std::string body_;
    int64_t received_ = 0;
    HttpFailure stopped_ = HttpFailure::none;
};

class HttpBackend {
public:
    virtual ~HttpBackend() = default;
    // False when the transfer cannot start.
    virtual bool start(HttpId id, const HttpRequest& request, ReplySink sink) = 0;
    virtual void cancel(HttpId id) = 0;
    virtual std::optional<HttpProgress> progress(HttpId id) const = 0;
    // Moves transfers on; the ones that ended since the last call.
    virtual std::vector<std::pair<HttpId, HttpResult>> finished() = 0;
};

std::unique_ptr<HttpBackend> make_http_backend();

}  // namespace batu::platform
