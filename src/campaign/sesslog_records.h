// The session log's records that carry the rules' figures: the stats and
// session objects, and the event writers the placements, abilities, stage
// flow and screens call where their event happens. Every writer does nothing
// while no log is open (state/sesslog.h holds the line format; starting,
// stopping and the watchers are devtools/sesslog.h).
// Entry points: sl_stats_fields, sl_session_fields, sesslog_recording and the
// sesslog_* writers below.
#pragma once
#include <span>
#include <string>

#include "core/base.h"
#include "core/game_status.h"
#include "core/loadout.h"
#include "core/stock.h"
#include "core/tools.h"
#include "core/upgrades.h"
#include "core/vec2.h"
#include "state/tool_state.h"
#include "world/kill_source.h"

// Whether a session log is being written.
bool sesslog_recording();

// The "stats" member (with its leading comma) and the "session" member.
void sl_stats_fields(std::string* o);
void sl_session_fields(std::string* o);
// The session's short name (campaign name, else map name) and its stage from 1.
std::string sesslog_short_name();
// The played map file's name without its folder and ".map".
std::string sesslog_map_stem();
// The scenario's name as the log and the usage records give it: the
// campaign's name, else the map file's stem.
std::string sesslog_scenario_name();
i64 sesslog_scenario();

// The phase line: from the phase seen last to `to`, with the reason ("ready", "win", "lose", "retry", "continue", "fresh_restart",
// "unlabelled", ...). A battle's start re-arms the first-infection watch and
// takes the clean-up countdown's state as the clean-up watch's baseline.
void sesslog_phase(const char* reason, Game_State to);
// The zone event ("place" or "delete") of a zone's or wall line's corners,
// with the wall cells the change laid.
void sesslog_safezone(const char* event, std::span<const V2> corners, i64 wall_cells);
// The delete event: what started it ("selection", "evac_under_cursor",
// "refund_all", ...) at a world point, with the selection's counts.
void sesslog_delete(const char* what, V2 at);
// The undo event with the steps left on the undo stack.
void sesslog_undo(i64 steps_left);
// A right-click order to the selection at a world point.
void sesslog_command(V2 at);
// The loadout event: an ability's levels changed by delta.
void sesslog_loadout(u8 item, i64 delta);
// The tool change from `previous` to what is armed now.
void sesslog_watch_tool(Tool previous);
// A "deploy" (in battle) or "place" line of what the tool put down at `at`;
// aim is the drag from `at` ({0, 0}: not aimed).
void sesslog_unit(Tool what, V2 at, V2 aim);
// One C4 charge gone off at `at` with its radius and the civilians, police
// and zombies it killed (with the charges still planted).
void sesslog_c4(V2 at, f32 radius, i64 civilians, i64 police, i64 zombies);
// A "deploy" line of a circle ability ("call_to_arms", "rally"): its radius,
// the count it reached under count_key ("enlisted", "guns") and its centre.
void sesslog_deploy_circle(const char* what, f32 radius, const char* count_key, i64 count, V2 centre);
// READY's "outbreak" line: the battle's seed, the difficulty and assist, the
// safe zones and the sites that erupted.
void sesslog_outbreak(u32 seed);
// The spray's lines: its start (the log follows its trail from here), each
// spot it lays, and its end, a "deploy" or a "cancel" line when it laid any.
void sesslog_spray_begin(Tool what);
void sesslog_spray_note(V2 spot);
void sesslog_spray_end(Tool what, bool cancelled);
// An evacuation zone placed: a hold (centre, edge, radius) or a corridor
// (tail, tip, length, width).
void sesslog_evac(bool hold, V2 first, V2 second, f32 size, f32 width);
// A tower upgrade of the unit in `row` bought (+1) or refunded (-1).
void sesslog_tower_upgrade(Upgrade up, i64 row, i64 change);
// An officer line painted by drag from `from` to `to`.
void sesslog_paint(i64 officers, V2 from, V2 to);
// A strike run's launch: its bombs, its flight from `from` to `to` and the
// mean of its bomb points.
void sesslog_strike(Bomb_Variant v, i64 bombs, V2 from, V2 to, V2 centre);
// A strike's bomb landing; the kills and the world's losses are written for
// the variants that blast.
void sesslog_bomb(Bomb_Variant v, V2 at, f32 radius, i64 civilians, i64 police, i64 zombies, bool levelled,
                  bool sunk);
// The cure's cloud with the zombies it cured.
void sesslog_cure(V2 at, f32 radius, i64 cured);
// A fuel building's blast.
void sesslog_building_blast(V2 at, f32 radius, i64 civilians, i64 police, i64 zombies);
// The console's mark: a numbered line at a world point.
void sesslog_mark(i64 number, V2 at);
// The console's run: the command's name, its number when one was typed and
// the cursor's world point.
void sesslog_admin(const char* command, bool has_number, f64 number, V2 at);

// The keys that the session log's and the usage records' objects give each
// Kill_Source, Stock_Item and Loadout_Item, in enum order.
extern const char* const SL_KILL_NAMES[KILL_SOURCE_COUNT];
extern const char* const SL_STOCK_NAMES[STOCK_ITEM_COUNT];
extern const char* const SL_LOADOUT_NAMES[LOADOUT_ITEM_COUNT];
