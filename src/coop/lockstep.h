// Lockstep: in a co-op battle nothing that changes the simulation is applied
// when it happens. Every player action becomes a command stamped for a future
// tick, sent to the other machine and queued on both; both fire it after that
// tick in the same order (host before guest, then by sequence). Seals say up
// to which tick each machine has sent all its commands, and neither simulates
// past the lower seal. Pauses and in-game menus are commands too, the game
// speed is shared, and a pacing factor keeps the two machines close in time.
// Entry points: lockstep_begin (battle start), action_stamp, lockstep_stamp,
// lockstep_remote_cmd, lockstep_seal_received, coop_tick_impl, coop_hold_frame,
// lockstep_frame, coop_ahead_limit, coop_pace, coop_stall_update,
// lockstep_destroy, lockstep_delay_for.
#pragma once
#include <span>

#include "core/base.h"
#include "core/vec2.h"
#include "state/coop_state.h"

constexpr i64 LOCKSTEP_MIN_DELAY = 6;
constexpr i64 LOCKSTEP_MAX_DELAY = 90;
constexpr size_t DEPLOY_HEADER = 30;  // op, kind, three u64, point count

// Battle start on both machines: a fresh lockstep record and battle_live.
void lockstep_begin();
// Frees every pending command and zeroes the record.
void lockstep_destroy();

// Builds a Deploy payload for one player action and stamps it; the run tick.
i64 action_stamp(u8 kind, u64 arg1, u64 arg2, u64 arg3, std::span<const V2> points, i64 requested_delay);
// Stamps and sends one own command; the run tick.
i64 lockstep_stamp(Coop_Op op, std::span<const u8> payload, i64 requested_delay);
// Queues a peer command; a sealed tick or a sequence gap breaks the lockstep.
void lockstep_remote_cmd(i64 tick, u32 seq, std::span<const u8> payload);
void lockstep_seal_received(i64 sealed_through, i64 their_current);

// After every completed tick while battle_live: commands due, fired in order.
void coop_tick_impl();
// Once a frame in battle: pause and menu wishes into commands, speed changes.
void coop_hold_frame();
// The per-frame lockstep steps (hold, delay, seal, desync check).
void lockstep_frame();
// The lockstep delay for a round trip (seconds) and game speed.
i64 lockstep_delay_for(f32 round_trip, i64 game_speed);

// Half-steps the frame may run; the largest i64 outside a lockstep battle.
i64 coop_ahead_limit();
// Factor on the frame's game-time gain.
f32 coop_pace();
void coop_stall_update(i64 wanted, i64 allowed, f32 frame_time);

// Reads a Deploy payload; false (and nothing filled) when it is malformed.
struct Replay_Action;
bool deploy_read(std::span<const u8> payload, Replay_Action* out);
