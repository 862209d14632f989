// Recorded player actions of a battle: saved with the plan, replayed by the
// replay viewer and carried by co-op lockstep commands.
// Entry points: Replay_Action, battle_replay, stage_replay, replay_list_clear,
// replay_append_shifted.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

constexpr u8 REPLAY_ACTION_KINDS = 22;   // kinds 0..21
constexpr u32 REPLAY_MAX_POINTS = 100000;

struct Replay_Action {
    u8 kind = 0;
    f32 time = 0;        // battle clock when it happened
    f32 fire_time = 0;   // for actions with a fire delay: when they go off
    u64 args[3] = {};
    std::vector<V2> points;
    bool applied = false; // already applied (a fired co-op command)
};

// The battle's actions in the order they were applied.
extern std::vector<Replay_Action> battle_replay;
// The last battle's actions, kept for RETRY and the saves.
extern std::vector<Replay_Action> stage_replay;
extern i64 replay_cursor;  // -1: none
// Empties a list, freeing every action's point list.
void replay_list_clear(std::vector<Replay_Action>* list);
// dst becomes a copy of src with every point moved by the offset (saved
// lists hold the map file's frame: world position plus the map offset).
void replay_append_shifted(std::vector<Replay_Action>* dst, const std::vector<Replay_Action>& src, V2 offset);
