// The stat panel's upgrades page: in planning a selected tower buys levels
// of its own upgrades with skill points. The page lists the free points and
// one block per upgrade (name, level, what a level gives, a refund and a
// buy button priced in SP), with a back button.
// Entry points: statp_fill_ups, statp_up_captions, statp_up_blocked,
// statp_ups_rows, statp_ups_click (the click router), statp_ups_draw_boxes,
// statp_ups_draw_text, statp_free_sp, upgrade_available.
#pragma once
#include <string_view>

#include "core/base.h"
#include "core/upgrades.h"
#include "hud/statpanel.h"
#include "text/ui_layers.h"

void statp_fill_ups(Stat_Panel* p, i64 unit);
// Row r's buy caption; its refund caption (empty for none) in *refund.
std::string_view statp_up_captions(const Stat_Panel& p, i64 r, std::string_view* refund);
// The next level of row r cannot be bought now.
bool statp_up_blocked(const Stat_Panel& p, i64 r);
// Row r's buy button; its refund button (all zero for none) in *refund.
Statp_Rect statp_ups_rows(const Stat_Panel& p, i64 r, Statp_Rect* refund);
// max(stage SP - SP spent, 0).
i64 statp_free_sp();
// The upgrade is unlocked for the player (everything in sandbox play).
bool upgrade_available(Upgrade u);
// A press on the page (the back button, a buy or a refund).
void statp_ups_click(const Stat_Panel& p, f32 px, f32 py);
void statp_ups_draw_boxes(const Stat_Panel& p, Ui_Rect_List* list, f32 mx, f32 my);
void statp_ups_draw_text(const Stat_Panel& p);
