// Restart tips: after RETRY, up to three tips drawn from how the last battle
// went (where the first wall broke and what covered it, how the money and the
// skill points went, which units were tried), each with the spot on the map
// it is about; while the DEBRIEF card is open they are tested again every
// half second against the board, and a tip the player acted on is marked
// dealt with. Also the battle's speed nudge after a minute at 1x or slower.
// The battle's record is zones/battle_hints.h's; the card's state
// state/tip_card.h's; its drawing tips/debrief_card.h's.
// Entry points: tips_id_name, tips_restart_collect, tips_pick, tips_lead_rotate,
// tips_debrief_build, tips_recheck, tips_unit_key, tips_units_key,
// tips_specials_used, cmd_restart_tips.
#pragma once
#include <array>
#include <string_view>

#include "core/base.h"
#include "state/tip_card.h"

enum class Kind : u8;
struct Admin_Args;

// The unit the "try other units" tip suggests: a mortar where the crowd
// gathered, a sniper on the tallest free roof inside the zones, a garrison in
// the widest free building there, else a turret.
enum class Tip_Suggest : u8 { None, Mortar, Sniper, Garrison, Turret };

// What the choice of tips reads: the last run's record and the board as it
// stands after RETRY.
struct Tip_Facts {
    bool breached = false, lost = false, won = false;
    i64 covering_now = 0;    // guns on the board covering the breach
    i64 too_close_now = 0;   // guns that reach it but hold it inside their least reach
    Kind too_close_kind{};
    f32 too_close_min = 0;
    i64 guns_covering = 0, guns_covering_alive = 0;  // at READY / still standing when the wall broke
    Kind covering_kind{};
    bool edge_found = false;  // the broken wall stands on a zone edge
    i64 edge_zone = -1;
    i64 edge_level = 0, next_level = 0;
    f32 fortify_cost = 0;     // raising that zone to next_level; 0 at the top level
    f32 money = 0, stage_money = 0;
    f32 wall_share = 0;       // % of the money in outlines and fortifying
    f32 sheltered_at_ready = 0, bronze = 0;
    i64 crowd_near_breach = 0;
    bool ability_ready = false;   // an ability was ready when the wall broke
    u8 ability_ready_item = 0;
    bool ability_left = false;    // still ready at RETRY
    u8 ability_left_item = 0;
    i64 sp_left = 0;
    i64 gun_types = 0;        // kinds of gun on the board
    Kind gun_in_use{};        // the one kind, when gun_types is 1
    Tip_Suggest suggestion = Tip_Suggest::None;
    f32 suggest_size = 0;     // the sniper's roof height or the garrison building's width (m)
    f32 suggest_reach = 0;    // the reach the suggested unit gets there (m)
    i64 units_shows = 0, ability_shows = 0, special_shows = 0, zone_shows = 0;
    i64 gates = 0;
    f32 horde_pct = 0;
    i64 specials = 0;
    bool specials_used = false;
    bool swimmer_seen = false;
    i64 explosive_families = 0;  // mortars, mines, charges: those unlocked
};

struct Tip_Pick {
    std::array<Tip_Id, TIP_CARD_MAX> ids{};
    i64 count = 0;
};

Tip_Facts tips_restart_collect();
// The tips for these facts, at most three, in the card's order.
Tip_Pick tips_pick(const Tip_Facts& f);
// The same tip leading a third card in a row gives its place to the second
// (a zone-too-big tip still allowed to lead keeps it); updates the card's
// lead record.
void tips_lead_rotate(Tip_Pick* pick, i64 zone_shows);

// Builds the card a RETRY asked for (nothing unless one is pending; the
// pending mark is used up even with the tips off).
void tips_debrief_build();
// Every frame: closes the card outside planning, runs the glow, re-tests the
// card's tips every half second, and keeps the speed nudge's clock.
void tips_recheck(f32 dt);

// The tip's name as reports spell it ("no_cover" ... "breach_won").
const char* tips_id_name(Tip_Id id);
// "sniper", "snipers" ... for Sniper, Mortar, Garrison, Nest and
// Battleship; empty for every other kind.
std::string_view tips_unit_key(Kind k);
std::string_view tips_units_key(Kind k);
// A special building works for the player: a site glows active, or an
// Armory picked for speed or range is held by a placed unit.
bool tips_specials_used();

void cmd_restart_tips(const Admin_Args& args);
