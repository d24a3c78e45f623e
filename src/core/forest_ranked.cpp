// A timed run with the rankings: registered with the backend when its timer
// starts (or again under its kept id when a saved run resumes), and reported
// when the chapter ends. Answers come later, and only for the run and owner
// they were asked for: a restart or a change of account meanwhile leaves
// the run being played alone.
#include "core/forest.h"
#include "online/player_portal.h"

namespace batu {

void Forest::_register_ranked_run() {
    if (run_user <= 0) return;
    if (run_user == _signed_in_account()) {
        _begin_ranked_run();
    } else {
        // The account's run goes unranked while its owner is signed out: say so.
        ranking_status = hub().run_refusal("login_required");
    }
}

void Forest::_resume_ranked_run() { _register_ranked_run(); }

void Forest::_begin_ranked_run() {
    const int serial = run_serial;
    const int user = run_user;
    hub().begin_run(chapter, run_id, [this, serial, user](const BackendReply& reply) {
        if (serial != run_serial || user != run_user) return;
        const auto id = reply.object.find("run_id");
        std::string given;
        if (reply.ok() && id != reply.object.end()) given = id->is_string() ? id->get<std::string>() : id->dump();
        if (given.empty() || given == "null") {
            // An "ok" without an id registers nothing, as no answer would.
            ranking_status = hub().run_refusal(reply.ok() ? "connection" : reply.error());
            return;
        }
        run_id = given;
        // Kept in the save, so a run resumed after a restart reports under this id.
        _save();
        if (submit_pending) _submit_run();
    });
}

void Forest::_submit_run() {
    // The registration's answer is still out: it reports the run when it comes.
    if (hub().begin_busy) return;
    if (run_id.empty()) {
        ranking_status = _say("Bu oyun çevrimiçi başlatılmadı; sıralamaya kaydedilmedi.",
                              "This run did not start online; it was not ranked.");
        submit_pending = false;
        return;
    }
    const RunCounts run = _run_counts();
    hub().submit_score(
        PendingScore{run_id, run.gold, run.kills, run.hits, run.deaths, run_hundredths(run.seconds), run_user});
}

}  // namespace batu
