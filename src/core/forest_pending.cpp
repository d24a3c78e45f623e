// Operations whose behaviour arrives with later work on the game (movement,
// the chapters' worlds, combat, gold, the shop, saves, sound, the player hub
// and the updater). Until then each one returns without effect, so the start-up
// and the fixed step already run in their final order.
#include "core/forest.h"

namespace batu {

void Forest::_attach_updater() {}
void Forest::_initialize_modules() {}
void Forest::_create_hub() {}
void Forest::_prepare_images_and_music() {}
void Forest::_queue_update_check() {}
void Forest::_announce_update_if_due() {}

void Forest::_lay_out_chapter() {}
void Forest::_calculate_prices() {}
void Forest::_update_moving_parts(float) {}
void Forest::_grab_ring() {}
void Forest::_release_ring() {}
void Forest::_move_on_ring(float) {}

void Forest::_fire_bolt() {}
void Forest::_update_objects(float) {}
void Forest::_hurt(float, bool) {}
void Forest::_respawn() {}
void Forest::_notice_boss_defeat() {}
void Forest::_update_chapter_two_gate(float) {}

void Forest::_update_super_magic(float) {}
void Forest::_check_shop_door() {}

void Forest::_read_save() {}
void Forest::_save(bool) {}
void Forest::_restore_run() {}
void Forest::_restore_chapter_modules() {}
void Forest::_inherit_previous_chapter() {}

int Forest::_signed_in_account() const { return 0; }
void Forest::_register_ranked_run() {}
void Forest::_resume_ranked_run() {}

void Forest::_sync_music() {}
void Forest::_stop_boss_voice() {}
void Forest::_stop_hero_voice() {}
void Forest::_hero_ah() {}
void Forest::_boss_react(const std::string&) {}

void Forest::_request_start(bool) {}
void Forest::_check_updates(bool) {}
void Forest::_open_hub(const std::string&) {}
void Forest::_continue_chapter() {}
void Forest::_enter_fourth_chapter(bool, bool) {}
void Forest::_buy(const std::string&) {}
void Forest::_try_upgrades() {}
void Forest::_finish() {}

void Forest::_intro_scene(platform::Canvas&) const {}
void Forest::_victory_scene(platform::Canvas&) const {}
void Forest::_world(platform::Canvas&) const {}
void Forest::_hero(platform::Canvas&) const {}
void Forest::_hud(platform::Canvas&) const {}
void Forest::_touch_controls(platform::Canvas&) const {}
void Forest::_boss_bar(platform::Canvas&) const {}
void Forest::_mode_screen(platform::Canvas&) const {}

}  // namespace batu
