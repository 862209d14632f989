// Battle replay recording: every deployment the player makes during a battle
// is kept as a Replay_Action in the battle list (world frame); the stage list
// (map frame) holds the last battle's actions for RETRY, the plan file and
// the progress file, and READY schedules them again when battle replay is on.
// The same record carries delayed local effects (queued actions) and is the
// payload of a co-op lockstep command.
//
// Entry points:
//   replay_add, replay_add_kind8/10/12/14, replay_add_heli   record what was just applied
//   replay_enqueue_pending     an action whose effect starts later (or the co-op lockstep)
//   replay_fire_due            the battle tick's firing walk
//   replay_battle_start        READY: the battle list from the stage list
//   replay_list_clear, replay_append_shifted, replay_history_load, replay_matches_map
//   console_clear_replay       the console's "clear replay"
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

// Stored in files and sent to the co-op peer: the values never change.
enum class Replay_Kind : u8 {
    Paratroopers, Airstrike, Firebomb, Stungas, Heli, Callarms, Detonate, Decoys, Apc, Rally, Bus, Missile,
    Medevac, Dozer, Tank, Cure, Medevac_Leave, Nuke, Demolition, Seek_Destroy, Cluster, Ac130,
};
constexpr u8 REPLAY_ACTION_KINDS = 22;   // kinds 0..21
constexpr u32 REPLAY_MAX_POINTS = 100000;
extern const char* const REPLAY_KIND_NAMES[REPLAY_ACTION_KINDS];

struct Replay_Action {
    Replay_Kind kind = Replay_Kind::Paratroopers;
    f32 time = 0;          // battle seconds when taken, or when a queued or scheduled action is due
    u64 point_a = 0;       // first argument: a point packed as two f32 (x low, y high) for the kinds that use it
    u64 point_b = 0;       // second argument, packed the same way
    u64 extra = 0;         // a seed, a flag or an index by kind; never moved between frames
    std::vector<V2> points;
    bool replay = false;   // a scheduled re-fire of a saved action
    bool done = false;     // has fired (a recorded action is done from the start)
    bool pending = false;  // queued locally: fires its delayed effect when due
    f32 arrival = 0;       // battle time the called-in ability arrives; 0 = none
};
typedef std::vector<Replay_Action> Replay_List;

extern Replay_List replay_battle;  // this battle's actions, world frame
extern Replay_List replay_stage;   // the last battle's actions, map frame
extern i64 replay_cursor;          // the scheduled action under the mouse; -1 = none
extern bool replay_applying;       // an action taken from the battle list is being applied

u64 replay_pack(V2 p);
V2 replay_unpack(u64 v);
// The kinds whose arrival is set when recorded (they fly in).
bool replay_kind_arrives(Replay_Kind kind);
// arrival of an action recorded (or fired) at time: time + its flight time
// for the kinds that fly in, else 0.
f32 replay_recorded_arrival(Replay_Kind kind, f32 time);

// Appends a done action at the current battle time (callers record only what
// they applied locally, while Playing and not applying a list action).
void replay_add(Replay_Kind kind, u64 point_a, u64 point_b, u64 extra, std::span<const V2> points);
// The call-in recorders: nothing unless Playing and not applying a list action.
void replay_add_kind8(V2 p);             // Apc
void replay_add_kind10(V2 p);            // Bus
void replay_add_kind12(V2 p, V2 entry);  // Medevac
void replay_add_kind14(V2 p);            // Tank
void replay_add_heli(V2 target, V2 entry);
// An action whose effect starts delay ticks from now; in a running lockstep
// battle it goes to the co-op peer instead.
void replay_enqueue_pending(Replay_Kind kind, u64 point_a, u64 point_b, std::span<const V2> points, u64 extra,
                            i64 delay);

void replay_action_free(Replay_Action* a);
void replay_list_clear(Replay_List* list);
void replay_list_free(Replay_List* list);
// dst becomes a copy of src moved by the offset (points only, never extra),
// pending cleared and arrival 0. src may be dst.
void replay_append_shifted(Replay_List* dst, std::span<const Replay_Action> src, V2 offset);

// READY: the battle list from the stage list (map frame to world) with every
// action scheduled, or emptied when battle replay is off.
void replay_battle_start();
// Each battle tick, after the clock advanced: fires what is due.
void replay_fire_due();

struct Progress;
// Makes the record's present history entry the resume point (and the next
// present, non-empty entry its saved board).
void replay_history_load(Progress* p, i64 index);
// RETRY may restore the installed world instead of loading the map again.
bool replay_matches_map();
// The console's "clear replay".
void console_clear_replay();
