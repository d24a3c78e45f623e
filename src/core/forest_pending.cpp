// Operations whose behaviour arrives with later work on the game (the
// updater). Until then each one returns without effect, so the
// start-up and the fixed step already run in their final order.
#include "core/forest.h"

namespace batu {

void Forest::_attach_updater() {}
void Forest::_queue_update_check() {}
void Forest::_announce_update_if_due() {}

nlohmann::json Forest::_companion_record() const { return nlohmann::json::object(); }

void Forest::_check_updates(bool) {}

}  // namespace batu
