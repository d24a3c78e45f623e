/*
 * Keeps each error's code and HTTP status together in one table, from which error_code() and
 * http_status() each take their half.
 */
#include "server/errors.h"

namespace batu::server {

namespace {
struct ErrorInfo {
    const char* code;
    int status;
};

ErrorInfo info(Error error) {
    // There is no default case, so a compiler that checks enum switches can point out a new Error
    // without a row here.
    switch (error) {
        case Error::none: return {"", 200};
        case Error::invalid_username: return {"invalid_username", 400};
        case Error::invalid_password: return {"invalid_password", 400};
        case Error::invalid_email: return {"invalid_email", 400};
        case Error::invalid_country: return {"invalid_country", 400};
        case Error::account_exists: return {"account_exists", 409};
        case Error::invalid_login: return {"invalid_login", 403};
        case Error::too_many_requests: return {"too_many_requests", 429};
        case Error::login_required: return {"login_required", 401};
        case Error::chapter_locked: return {"chapter_locked", 403};
        case Error::progress_conflict: return {"progress_conflict", 409};
        case Error::run_refused: return {"run_refused", 422};
        case Error::bad_request: return {"bad_request", 400};
        case Error::forbidden: return {"forbidden", 403};
        case Error::unknown_action: return {"unknown_action", 404};
        case Error::method_not_allowed: return {"method_not_allowed", 405};
        case Error::too_large: return {"too_large", 413};
        case Error::server_error: return {"server_error", 500};
    }
    // Reached only by a value that is none of the enumerators; it is answered as a server_error.
    // The codes are string literals, so the pointers handed out stay valid.
    return {"server_error", 500};
}
}  // namespace

const char* error_code(Error error) { return info(error).code; }
int http_status(Error error) { return info(error).status; }

}  // namespace batu::server
