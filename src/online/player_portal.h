// The player hub: a full-screen overlay over the game, holding one section
// at a time (account and sign-in, registration, password change, sound,
// settings, controls, chapters, rankings, help). It owns the backend client,
// the cloud copy of the chapter saves, the chapter-unlock rule and the local
// record of finished chapters.
//
// Each section's widgets are made anew when it opens and discarded when
// another opens. A request keeps handles to the widgets it answers to, so
// a reply that comes after its section closed finds nothing and is dropped
// (the account it brings is still taken in).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/backend_client.h"
#include "online/cloud_progress.h"
#include "online/hub_game.h"
#include "online/pending_scores.h"
#include "platform/canvas.h"
#include "platform/input_event.h"
#include "platform/platform.h"
#include "widgets/ui.h"

namespace batu {

class PlayerPortal {
public:
    static constexpr const char* COUNTRIES_FILE = "assets/countries.json";
    // Passwords as the server counts them: bytes, not letters.
    static constexpr size_t PASSWORD_MAX_BYTES = 72;

    PlayerPortal(platform::Platform platform, std::unique_ptr<HubGame> game);

    BackendClient client;
    bool pending_play = false;    // opened to sign in before playing
    bool pending_resume = false;  // that play resumes the chapter's save
    std::vector<std::string> countries;

    // Timed runs and the rankings (player_portal_ranking.cpp).
    std::string platform_filter = "all";  // "all", "android", "web" or "windows"
    std::string chapter_filter = "1";     // "1" to "5" or "all"
    bool begin_busy = false;
    bool finish_busy = false;
    PendingScores pending_scores;
    // "android", "web", or "windows" for every other build.
    std::string platform() const;
    // Registers a run; done(reply) runs with the backend's answer. A run
    // asked for while another's answer is out goes next, so a quick restart
    // is registered too.
    void begin_run(int chapter, const std::string& run_id, BackendClient::Done done);
    // A finished run's report: kept on the device until the backend takes it.
    void submit_score(const PendingScore& score);
    void _store_pending() const { pending_scores._store(); }
    // Sends the signed-in owner's waiting results, oldest first, one at a time.
    void _retry_score();
    // What the player is told when the backend would not register or rank a run.
    std::string run_refusal(const std::string& code) const;

    // Shows the hub at a section; an unknown name shows the frame alone.
    void open(const std::string& section, bool play_after = false);
    void hide();
    bool visible() const { return visible_; }
    const std::string& section() const { return section_; }

    bool can_enter_chapter(int chapter) const;
    std::vector<int> completed_chapters() const;
    void record_completion(int chapter, int owner) const;
    // Asks the backend who is signed in (the web build's cookie); done(ok).
    void refresh_web_session(std::function<void(bool)> done);
    // Brings the account's chapter saves and the cloud's together; done once finished.
    void sync_cloud(bool select_active_chapter, std::function<void()> done);
    CloudProgress& cloud() { return *cloud_; }
    const CloudProgress& cloud() const { return *cloud_; }
    // Every frame, shown or not: the cloud's retry timer.
    void tick(float dt);
    // The stored session, checked once the game has started.
    void check_stored_session();

    std::string words(const char* turkish, const char* english) const;

    // While visible the hub takes every event, steps its widgets and draws over the game.
    void handle(const platform::InputEvent& event);
    void step(float dt);
    void draw(platform::Canvas& canvas) const;

    widgets::Ui& ui() { return ui_; }
    const widgets::Ui& ui() const { return ui_; }

    // The section's status line, while that section is still open.
    void _status(const std::string& text);
    void _play();

private:
    using Status = widgets::Handle<widgets::Label>;

    void _frame();
    void _header();
    void _navigation();

    // Sections (player_portal_account.cpp).
    void _account_view();
    void _sign_in_form(bool registering);
    void _authenticate(bool registering, widgets::Handle<widgets::TextField> name,
                       widgets::Handle<widgets::TextField> email, widgets::Handle<widgets::TextField> password,
                       widgets::Handle<widgets::Chooser> country, widgets::Handle<widgets::Button> submit);
    void _signed_in(const BackendReply& reply, Status status);
    void _sign_out(widgets::Handle<widgets::Button> button);
    void _password_form();
    void _change_password(widgets::Handle<widgets::TextField> current, widgets::Handle<widgets::TextField> fresh,
                          widgets::Handle<widgets::TextField> confirm, widgets::Handle<widgets::Button> submit);
    std::vector<std::string> _country_entries() const;
    size_t _preselected_country() const;

    // Sections (player_portal_settings.cpp).
    void _sound();
    void _settings();
    void _controls();
    void _hints();

    // The ranking section (player_portal_ranking.cpp).
    void _ranking();
    void _ranking_choosers();
    void _show_rankings(const BackendReply& reply, Status status, widgets::Handle<widgets::ScrollArea> list);
    void _send_begin(int chapter, const std::string& run_id, BackendClient::Done done);

    // Sections (player_portal_chapters.cpp).
    void _chapters();
    void _choose_chapter(int chapter);

    // Building blocks every section uses.
    widgets::Handle<widgets::Column> panel() const { return ui_.root(); }
    widgets::Handle<widgets::Label> _label(const std::string& text, float size = widgets::TEXT_SIZE);
    widgets::Handle<widgets::Button> _button(const std::string& title, std::function<void()> on_press,
                                             widgets::Button::Look look = widgets::Button::Look::normal);
    widgets::Handle<widgets::TextField> _field(const std::string& placeholder, bool password);
    Status _status_line(float size = widgets::SMALL_TEXT_SIZE);
    // The line `status` shows, when its section is still open.
    void _show(Status status, const std::string& text);
    bool _still_open(Status status) const { return ui_.get(status) != nullptr; }
    std::string _error(const std::string& code) const;
    bool web() const { return platform_.process.features().web; }
    void _read_countries();

    platform::Platform platform_;
    std::unique_ptr<HubGame> game_;
    std::unique_ptr<CloudProgress> cloud_;
    widgets::Ui ui_;
    bool visible_ = false;
    std::string section_;
    Status status_;
    // A run to register once the answer for the one before it is in.
    std::function<void()> next_begin_;
};

}  // namespace batu
