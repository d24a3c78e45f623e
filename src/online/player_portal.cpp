// The hub's frame, its sections by name, the way into play and the checks
// of the session.
#include "online/player_portal.h"

#include "core/json_file.h"
#include "core/palette.h"

namespace batu {

using namespace widgets;

namespace {
// Builds the hub overlay and turns a section name into the method that fills it. Opening a section
// clears the widgets, lays down the heading and link row, then lets the section add its own
// widgets below; hiding clears them again. Sections share status_, the handle of the current
// status line, which finds nothing once its widgets are cleared, so late replies can tell that
// they are late. Session checks and cloud syncing start here and end in callbacks that may run
// after the player has moved on.
constexpr Rect BOX{120, 30, 720, 480};
constexpr Color SHADE{0.025f, 0.02f, 0.08f, 0.95f};
constexpr Color BOX_FILL = Color::hex(0x20203f);
constexpr Color BOX_BORDER = Color::hex(0xff589f);
constexpr float BOX_RADIUS = 16;
constexpr float BOX_BORDER_WIDTH = 2;
constexpr Insets BOX_MARGINS{24, 18, 24, 18};
constexpr float ITEM_SPACING = 8;
constexpr float HEADING_SIZE = 20;

// The game's own ink, cream and gold, with the accent of the chapter being played.
Theme hub_theme(Color accent) { return Theme(INK, CREAM, GOLD, accent); }
}  // namespace

// Members are initialised in the order the class declares them, so game_ must stay declared before
// cloud_ and ui_: cloud_ is built from *game_, and ui_ asks it for the accent.
PlayerPortal::PlayerPortal(platform::Platform platform, std::unique_ptr<HubGame> game)
    : client(platform),
      pending_scores(platform.files),
      platform_(platform),
      game_(std::move(game)),
      cloud_(std::make_unique<CloudProgress>(platform, client, *game_)),
      ui_(hub_theme(game_->accent())) {
    _read_countries();
    ui_.set_frame(BOX);
    ui_.set_shade(SHADE);
    Column& box = *ui_.get(ui_.root());
    box.panel = Panel{BOX_FILL, BOX_BORDER, BOX_RADIUS, BOX_BORDER_WIDTH};
    box.padding = BOX_MARGINS;
    box.spacing = ITEM_SPACING;
    ui_.on_back = [this] { hide(); };
}

// A file that is missing, does not parse or is not an array leaves the list empty, and items that
// are not strings are skipped. The file's order is kept, as the country chooser's index maps onto
// it.
void PlayerPortal::_read_countries() {
    countries.clear();
    const auto text = platform_.files.read_resource(COUNTRIES_FILE);
    const auto list = text ? parse_json(*text) : std::nullopt;
    if (!list || !list->is_array()) return;
    for (const auto& code : *list)
        if (code.is_string()) countries.push_back(code.get<std::string>());
}

std::string PlayerPortal::words(const char* turkish, const char* english) const {
    // Any language other than "en" gets the Turkish text, so there is always something to show.
    return game_->language() == "en" ? english : turkish;
}

std::string PlayerPortal::_error(const std::string& code) const { return BackendClient::_error(code, game_->language()); }

// pending_play is overwritten on every call, so a caller that must keep the wish to play passes it
// on, as the sign-in form does. The links in the navigation row do not, and so drop it.
void PlayerPortal::open(const std::string& section, bool play_after) {
    ui_.clear();
    // The accent is read anew each time, since the chapter may have changed since the hub was last
    // open.
    ui_.set_theme(hub_theme(game_->accent()));
    status_ = {};
    section_ = section;
    visible_ = true;
    pending_play = play_after;
    _frame();
    // Decides between the account's views and the forms: a guest asking for "password" gets the
    // sign-in form, and a signed-in player asking for "register" gets the account view.
    const bool signed_in = client.user.has_value();
    if (section == "account") {
        signed_in ? _account_view() : _sign_in_form(false);
    } else if (section == "register") {
        signed_in ? _account_view() : _sign_in_form(true);
    } else if (section == "password") {
        signed_in ? _password_form() : _sign_in_form(false);
    } else if (section == "sound") {
        _sound();
    } else if (section == "settings") {
        _settings();
    } else if (section == "controls") {
        _controls();
    } else if (section == "chapters") {
        _chapters();
    } else if (section == "ranking") {
        _ranking();
    } else if (section == "hints") {
        _hints();
    }
}

// section_ keeps its last name after closing, so visible_ alone tells whether the hub is up.
void PlayerPortal::hide() {
    ui_.clear();
    status_ = {};
    visible_ = false;
}

void PlayerPortal::_frame() {
    _header();
    _navigation();
}

void PlayerPortal::_header() {
    const Handle<Row> row = ui_.add<Row>(panel());
    const Handle<Label> heading = ui_.add<Label>(
        row, words("POYRAZ GAME · OYUNCU MERKEZİ", "POYRAZ GAME · PLAYER HUB"), TextStyle{.size = HEADING_SIZE});
    Label& title = *ui_.get(heading);
    title.width = Size::stretch();
    title.align = Align::center;  // level with the button beside it
    ui_.add<Button>(row, words("Kapat", "Close"), [this] { hide(); });
}

void PlayerPortal::_navigation() {
    const Handle<Row> row = ui_.add<Row>(panel());
    const struct {
        const char* section;
        const char* turkish;
        const char* english;
    } LINKS[] = {{"account", "Hesabım", "Account"}, {"ranking", "Sıralama", "Rankings"}, {"settings", "Ayarlar", "Settings"}};
    for (const auto& link : LINKS) {
        const std::string section = link.section;
        const Handle<Button> button = ui_.add<Button>(row, words(link.turkish, link.english), [this, section] { open(section); });
        ui_.get(button)->width = Size::stretch();
    }
}

Handle<Label> PlayerPortal::_label(const std::string& text, float size) {
    return ui_.add<Label>(panel(), text, TextStyle{.size = size});
}

// A section's buttons run the width of the box, one under another, as a menu.
Handle<Button> PlayerPortal::_button(const std::string& title, std::function<void()> on_press, Button::Look look) {
    const Handle<Button> button = ui_.add<Button>(panel(), title, std::move(on_press), look);
    ui_.get(button)->width = Size::stretch();
    return button;
}

Handle<TextField> PlayerPortal::_field(const std::string& placeholder, bool password) {
    const Handle<TextField> handle = ui_.add<TextField>(panel(), placeholder, password);
    if (password) {
        TextField& field = *ui_.get(handle);
        field.max_chars = PASSWORD_MAX_BYTES;
        // The byte limit is the one that binds: 36 letters of two bytes each in UTF-8, such as
        // "ş", already fill the 72.
        field.max_bytes = PASSWORD_MAX_BYTES;
    }
    return handle;
}

// Callbacks keep a copy of the handle, because status_ names another line as soon as a new section
// makes one.
PlayerPortal::Status PlayerPortal::_status_line(float size) {
    status_ = _label("", size);
    return status_;
}

void PlayerPortal::_show(Status status, const std::string& text) {
    if (Label* line = ui_.get(status)) line->set_text(text);
}

void PlayerPortal::_status(const std::string& text) { _show(status_, text); }

void PlayerPortal::_play() {
    if (!can_enter_chapter(game_->chapter())) {
        open("chapters");
        return;
    }
    // Read before the flags are cleared. Both are down before the game takes over, so a later
    // visit to the hub does not repeat a resume already served.
    const bool resume = pending_resume;
    pending_play = false;
    pending_resume = false;
    hide();
    game_->begin_play(resume);
}

void PlayerPortal::refresh_web_session(std::function<void(bool)> done) {
    client._request("me", nlohmann::json::object(), [this, done](const BackendReply& reply) {
        if (reply.ok()) {
            client.set_session(reply.user(), "");
            game_->reread_save();
        }
        if (done) done(reply.ok());
    });
}

void PlayerPortal::sync_cloud(bool select_active_chapter, std::function<void()> done) {
    cloud_->sync(std::move(done), select_active_chapter);
}

void PlayerPortal::tick(float dt) { cloud_->tick(dt); }

void PlayerPortal::check_stored_session() {
    client._validate([this] {
        _retry_score();
        // Away from the title a chapter may be under way, so a late answer must not reread the
        // save or start a sync there. The waiting result above is sent in either case.
        if (!game_->on_title()) return;
        game_->reread_save();
        if (client.user) sync_cloud(true, {});
    });
}

void PlayerPortal::handle(const platform::InputEvent& event) { ui_.handle(event); }

void PlayerPortal::step(float dt) { ui_.step(dt); }

void PlayerPortal::draw(platform::Canvas& canvas) const { ui_.draw(canvas); }

}  // namespace batu
