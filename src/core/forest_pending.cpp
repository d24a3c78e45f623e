// Operations whose behaviour arrives with later work on the game (movement,
// the chapters' worlds, combat, gold, the shop, saves, sound, the player hub
// and the updater). Until then each one returns without effect, so the start-up
// and the fixed step already run in their final order.
#include "core/forest.h"

namespace batu {

void Forest::_attach_updater() {}
void Forest::_create_hub() {}
void Forest::_queue_update_check() {}
void Forest::_announce_update_if_due() {}

int Forest::_signed_in_account() const { return 0; }
void Forest::_register_ranked_run() {}
void Forest::_resume_ranked_run() {}

nlohmann::json Forest::_companion_record() const { return nlohmann::json::object(); }

void Forest::_submit_run() {}
void Forest::_check_updates(bool) {}
void Forest::_open_hub(const std::string&) {}

}  // namespace batu
