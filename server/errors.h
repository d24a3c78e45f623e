// The error codes a reply can carry, with the HTTP status each goes out
// with. The game reads only the code, and the status only for 401, which
// signs it out: so 401 is kept for a missing or ended session alone (a wrong
// current password is not a lost session). A refused run is one code for
// every reason, so the game drops it rather than sending it again.
#pragma once

namespace batu::server {

enum class Error {
    none,
    invalid_username,
    invalid_password,
    invalid_email,
    invalid_country,
    account_exists,
    invalid_login,
    too_many_requests,
    login_required,
    chapter_locked,
    progress_conflict,
    run_refused,
    bad_request,
    forbidden,
    unknown_action,
    method_not_allowed,
    too_large,
    server_error,
};

const char* error_code(Error error);
int http_status(Error error);

}  // namespace batu::server
