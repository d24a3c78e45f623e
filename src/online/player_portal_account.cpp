// The hub's account sections: the account view, the sign-in and
// registration forms, signing out and the password change.
#include <algorithm>

#include "core/json_file.h"
#include "online/player_portal.h"

namespace batu {

using namespace widgets;

namespace {
// Lets a player sign in, register, sign out and change the password, each with a request whose
// answer updates the session. The forms hand widget handles to their callbacks, which look them up
// again when the answer comes, since the section may have been left by then. After a sign-in the
// session is set, waiting results are retried, the save is reread and the cloud is synced, and
// only then does the hub move on to play or to the chapter list. pending_play is passed between
// the forms, so that signing in can lead back into play.
constexpr float WELCOME_SIZE = 26;
constexpr float TITLE_SIZE = 24;
constexpr float CLOUD_STATUS_SIZE = 15;
constexpr const char* HOME_COUNTRY = "TR";
}  // namespace

void PlayerPortal::_account_view() {
    // Needs an account in client.user; open() chooses this view only when there is one.
    const Account& account = *client.user;
    _label(words("Hoş geldin, ", "Welcome, ") + account.username + " · " + account.country, WELCOME_SIZE);
    _label(words("Bölümlerin, iksirlerin ve son fener kaydın hesabınla tüm platformlarda devam eder.",
                 "Your chapters, potions and last checkpoint follow your account across platforms."));
    const Handle<Label> cloud_status = _label(cloud_->status_text(), CLOUD_STATUS_SIZE);
    _button(words("Bulut kaydını eşitle", "Sync cloud save"), [this, cloud_status] {
        cloud_->sync([this, cloud_status] {
            // Reopening rebuilds the view with the state after the sync. pending_play is passed on
            // because open() would otherwise reset it and the "Start playing" button would vanish.
            if (_still_open(cloud_status)) open("account", pending_play);
        });
        // Runs as soon as sync() returns, to show the state while the answer is out. If the view
        // was already rebuilt, the old handle finds nothing and the text is dropped.
        _show(cloud_status, cloud_->status_text());
    });
    _button(words("Bölüm seç / tekrar oyna", "Choose chapter / replay"), [this] { open("chapters"); });
    if (pending_play) _button(words("Oyuna başla", "Start playing"), [this] { _play(); }, Button::Look::primary);
    _button(words("Şifremi değiştir", "Change password"), [this] { open("password"); });
    const Handle<Button> sign_out = _button(words("Çıkış yap", "Sign out"), {});
    // Set in a second step because the handler needs the button's own handle, which exists only
    // once the button has been made.
    ui_.get(sign_out)->set_on_press([this, sign_out] { _sign_out(sign_out); });
    _status_line(TEXT_SIZE);
}

// On the web the session is the site's cookie, which only the backend can
// end: while it has not answered "ok" the player is still signed in there,
// and is told so. A native client forgets its token whatever the answer.
void PlayerPortal::_sign_out(Handle<Button> button) {
    ui_.get(button)->set_enabled(false);
    const Status status = status_;
    client._request("logout", nlohmann::json::object(), [this, button, status](const BackendReply& reply) {
        if (web() && !reply.ok()) {
            if (Button* again = ui_.get(button)) again->set_enabled(true);
            _show(status, _error(reply.error()));
            return;
        }
        // The session ends here even if the player has left the section; only the return to the
        // account view below depends on it still being open.
        client.set_session(std::nullopt, "");
        game_->reread_save();
        if (_still_open(status)) open("account");
    });
}

// Entry 0 is the prompt, so each country sits one place later than in countries: with {"DE", "TR"}
// the entry for "TR" is 2. _preselected_country and _authenticate both count on this shift.
std::vector<std::string> PlayerPortal::_country_entries() const {
    std::vector<std::string> entries = {words("Ülke seç", "Choose country")};
    for (const std::string& code : countries) entries.push_back(code == HOME_COUNTRY ? code + " · Türkiye" : code);
    return entries;
}

size_t PlayerPortal::_preselected_country() const {
    const auto home = std::find(countries.begin(), countries.end(), HOME_COUNTRY);
    // 0 selects the prompt when the home country is not listed, which also covers an empty list.
    return home == countries.end() ? 0 : size_t(home - countries.begin()) + 1;
}

void PlayerPortal::_sign_in_form(bool registering) {
    const Handle<TextField> name = _field(registering ? words("Kullanıcı adı (3–24 harf/rakam/_)", "Username (3–24 letters/numbers/_)")
                                                      : words("Kullanıcı adı veya e-posta", "Username or email"),
                                          false);
    // When signing in, the email and country handles stay empty; _authenticate looks them up only
    // when registering.
    const Handle<TextField> email = registering ? _field(words("E-posta", "Email"), false) : Handle<TextField>{};
    const Handle<TextField> password = _field(words("Şifre · en az 8 karakter", "Password · at least 8 characters"), true);
    const Handle<Chooser> country =
        registering ? ui_.add<Chooser>(panel(), _country_entries(), _preselected_country()) : Handle<Chooser>{};

    const Handle<Row> row = ui_.add<Row>(panel());
    const Handle<Button> submit =
        ui_.add<Button>(row, registering ? words("Üye ol", "Register") : words("Giriş yap", "Sign in"), nullptr,
                        Button::Look::primary);
    // Each form links to the other. "account" leads from registration to sign-in because open()
    // shows that form to a player without an account.
    const Handle<Button> other = ui_.add<Button>(
        row, registering ? words("Giriş yap", "Sign in") : words("Yeni üyelik", "Create account"),
        [this, registering] { open(registering ? "account" : "register", pending_play); });
    ui_.get(submit)->width = Size::stretch();
    ui_.get(other)->width = Size::stretch();
    if (pending_play) _button(words("Misafir oyna · sıralamaya katılmaz", "Play as guest · no ranking"), [this] { _play(); });
    _status_line();

    // The button and submitting from the password field share this one handler, so both pass the
    // one-request check in _authenticate.
    auto authenticate = [this, registering, name, email, password, country, submit] {
        _authenticate(registering, name, email, password, country, submit);
    };
    ui_.get(submit)->set_on_press(authenticate);
    ui_.get(password)->on_submit = authenticate;
}

void PlayerPortal::_authenticate(bool registering, Handle<TextField> name, Handle<TextField> email,
                                 Handle<TextField> password, Handle<Chooser> country, Handle<Button> submit) {
    Button* button = ui_.get(submit);
    // One request at a time: a second press while the first is out would
    // only be refused as a name already taken.
    if (!button || !button->enabled()) return;
    // The name is trimmed, but the password goes out exactly as typed, since a space may be part
    // of it.
    nlohmann::json body = {{"username", trimmed(ui_.get(name)->text())}, {"password", ui_.get(password)->text()}};
    if (registering) {
        body["email"] = trimmed(ui_.get(email)->text());
        const size_t chosen = ui_.get(country)->selected();
        // Undoes the shift made by the prompt: choice 2 is countries[1]. The prompt itself, or a
        // choice past the end of the list, is sent as an empty country.
        body["country"] = chosen == 0 || chosen > countries.size() ? "" : countries[chosen - 1];
    }
    button->set_enabled(false);
    const Status status = status_;
    _show(status, words("Bağlanıyor…", "Connecting…"));
    client._request(registering ? "register" : "login", body, [this, status, submit](const BackendReply& reply) {
        if (reply.ok() && reply.user()) {
            _signed_in(reply, status);
            return;
        }
        // Only a failure enables the button again. After a success it stays disabled, so no second
        // request goes out from this form while the cloud sync is running.
        if (Button* again = ui_.get(submit)) again->set_enabled(true);
        // An "ok" without an account in it is as good as no answer.
        _show(status, _error(reply.ok() ? "connection" : reply.error()));
    });
}

void PlayerPortal::_signed_in(const BackendReply& reply, Status status) {
    // Must come first: _retry_score looks for results by the client's owner, and the save and the
    // cloud are then read for the new account.
    client.set_session(reply.user(), reply.token());
    _retry_score();
    game_->reread_save();
    sync_cloud(true, [this, status] {
        // The player may have closed the form meanwhile: then the hub stays as they left it.
        if (!_still_open(status)) return;
        if (pending_play) {
            // May still end at the chapter list, as _play checks that this account has unlocked
            // the chapter.
            _play();
        } else {
            open("chapters");
        }
    });
}

void PlayerPortal::_password_form() {
    _label(words("Şifremi değiştir", "Change password"), TITLE_SIZE);
    const Handle<TextField> current = _field(words("Mevcut şifre", "Current password"), true);
    const Handle<TextField> fresh = _field(words("Yeni şifre · en az 8 karakter", "New password · at least 8 characters"), true);
    const Handle<TextField> confirm = _field(words("Yeni şifreyi tekrar yaz", "Confirm new password"), true);
    const Handle<Button> submit = _button(words("Yeni şifreyi kaydet", "Save new password"), nullptr);
    _status_line();
    auto change = [this, current, fresh, confirm, submit] { _change_password(current, fresh, confirm, submit); };
    ui_.get(submit)->set_on_press(change);
    ui_.get(confirm)->on_submit = change;
}

void PlayerPortal::_change_password(Handle<TextField> current, Handle<TextField> fresh, Handle<TextField> confirm,
                                    Handle<Button> submit) {
    Button* button = ui_.get(submit);
    if (!button || !button->enabled()) return;
    // Compared before the button is disabled or anything is sent, so a slip in typing leaves the
    // form ready to be corrected.
    if (ui_.get(fresh)->text() != ui_.get(confirm)->text()) {
        _status(words("Yeni şifreler aynı olmalı.", "New passwords must match."));
        return;
    }
    const nlohmann::json body = {{"current_password", ui_.get(current)->text()}, {"new_password", ui_.get(fresh)->text()}};
    button->set_enabled(false);
    const Status status = status_;
    _show(status, words("Bağlanıyor…", "Connecting…"));
    client._request("password", body, [this, status, submit](const BackendReply& reply) {
        if (!reply.ok()) {
            if (Button* again = ui_.get(submit)) again->set_enabled(true);
            _show(status, _error(reply.error()));
            return;
        }
        // The old session ended with the old password; the reply carries the new one.
        client.set_session(reply.user() ? reply.user() : client.user, reply.token());
        // The new session has been taken in by now, so a player who left the form stays signed in
        // and is just not pulled back.
        if (!_still_open(status)) return;
        open("account");
        // Must follow open(), which discards the form along with its status line. status_ now
        // names the account view's line, while the local handle would find nothing.
        _status(words("Şifren değiştirildi.", "Your password was changed."));
    });
}

}  // namespace batu
