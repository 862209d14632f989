// The co-op session on this machine: the per-frame link block (pump, receive,
// hand each message to coop_handle, react to a lost or broken link), the
// once-a-second Ping and the round trip, the remote cursor and the ring of map
// marks, and the hooks into planning and the battle that later work fills
// (READY, retry, the battle start, the host's rules).
// Entry points: coop_frame, coop_leave, coop_host_greeting, coop_host_listen_again,
// coop_host_greeted, coop_at_exit, coop_round_trip_sample, coop_mark_add,
// coop_marks_age, coop_marks_allowed, coop_peer_elsewhere, coop_mark_send, coop_cursor_frame, coop_can_plan, coop_busy,
// coop_money_clear, coop_unready, coop_leave_confirm, coop_try_start, coop_stage_key,
// stage_retry_from_peer, coop_battle_begin, coop_lockstep_start, coop_rules_apply.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"

// Once a frame while the phase is not Off; frame_time in real seconds.
void coop_frame(f32 frame_time);

// Ends the session on this machine: a Bye to the peer over a link that is
// up, the link closed, the lobby left, the record cleared but play_key and
// play_raw. A live battle's shared pause becomes the local pause; a guest
// gets its own configuration and planning roster back.
void coop_leave();

// This machine hosts a direct link and its guest has not greeted yet: a
// connection that greets now may be a stranger.
bool coop_host_greeting();
// A direct link's host whose connection failed or was refused before a valid
// HELLO closes it and waits for the guest again, hosting on; the failure is
// counted against the connection's address. False (nothing done) for a
// greeted session or any other link.
bool coop_host_listen_again(const char* why);
// The direct link's guest has greeted: hosting ends (the waiting connections
// are closed) and the counts of the strangers turned away are written.
void coop_host_greeted();
// The program ends: what the co-op log still holds back (a greeting's lines,
// the counts of strangers) is written.
void coop_at_exit();

// A Pong's echo of our monotonic clock (ns): updates the smoothed round trip.
void coop_round_trip_sample(i64 sent_ns);
// Adds a mark to the ring (the oldest goes when 8 are held).
void coop_mark_add(V2 point, bool by_host);
void coop_marks_age(f32 frame_time);
// Whether map marks may be placed or taken now: connected to a greeted peer,
// on the play screen with nothing loading, both boards for the same stage.
bool coop_marks_allowed();
// The partner is on another screen: its board names another stage, or (on
// the guest) the host's Where says it is on the menu.
bool coop_peer_elsewhere();
// Places an own mark at the ground point under a UI point and sends it;
// false when no mark can be placed now.
bool coop_mark_send(V2 screen);
// The own cursor, each frame: on_map and the ground point under the mouse
// (the point is ignored when off the map). Sent at most [coop] cursor_send_hz
// times a second, and only when it entered or left the map or moved 0.1 m.
void coop_cursor_frame(f32 dt, bool on_map, V2 point);

// Planning and battle hooks.
// A co-op board may change now, and a partner's READY counts: planning on the
// play or loadout screen with nothing loading and no stage change pending.
bool coop_can_plan();
// A map load, an install or a stage change is still to be carried out.
bool coop_busy();
// Nobody is in debt (money below -0.5, the guest's as last heard) and the
// guest has taken every amount the host handed over: the start may go.
bool coop_money_clear();
void coop_unready();
// The leave dialog: PLAY ALONE leaves the session and says so, STAY closes
// it, INVITE AGAIN (a lobby's host still alone) closes it and invites again.
// The caller may replace the yes action right after.
void coop_leave_confirm();
void coop_try_start();
std::string coop_stage_key();
// The partner's Retry: the stage restarts here too (no Retry goes back).
void stage_retry_from_peer();
// CONTINUE: on to the next stage (a won stage's carry, else the next stage's
// saved history entry). A guest is refused; a host in a live battle sends
// the guest back to planning first.
void coop_continue();
// Starts the co-op battle on this machine: both READY flags cleared, the
// host's seed given, READY's road taken with the co-op checks skipped, then
// the lockstep. A guest that cannot start (busy, not planning) leaves.
void coop_battle_begin(u32 seed, std::span<const u8> start_block);
// The battle's lockstep, grid hash, first state hash and start report.
void coop_lockstep_start();
// Takes the host's rules text: only the lines the moddable-key filter allows
// become the host layer of the configuration, which is then reloaded.
void coop_rules_apply(std::string_view text);
