// The co-op side of a saved campaign run, and the co-op battle's progress
// line. When the host of a session saves a checkpoint it notes the guest's
// placements, the guest's carry and both players' money in the progress
// record; when such a stage is laid again on the host, the guest's
// placements are the guest's again and its money rides the next board.
// Entry points: coop_host_connected, coop_progress_note_impl (the checkpoints call it),
// coop_guest_snapshot_read, coop_resume_land_impl (set_map_key calls it),
// coop_hud_line_text, coop_hud_line_at, coop_hud_line (the frame's HUD pass).
#pragma once
#include <span>
#include <string>

#include "core/base.h"
#include "core/vec2.h"

struct Plan_Snapshot;
struct Readout_Box;

// What a checkpoint notes, by its kind.
enum class Coop_Note : u8 {
    Stage_Start = 0,  // the stage's tallies were reset: the explicit guest carry
    Stage_Won = 1,    // a won stage prepares the next stage's entry
    Board = 2,        // a stage in progress saved as a resumable board
};

// This machine hosts a connected session (the notes and the resume are its).
bool coop_host_connected();
// Host of a connected session: writes the co-op fields of progress_current
// for a checkpoint of the kind; nothing when the guest has no such state yet.
void coop_progress_note_impl(Coop_Note kind);
// Reads the owned board lines ("p key = fields") into a snapshot.
void coop_guest_snapshot_read(Plan_Snapshot* out, std::span<const std::string> lines);
// Host of a connected session, a stage laid from a record with the co-op
// mark: the guest's placements owned again; for a mid-stage board, the host's
// saved money and the guest's money for the next board.
void coop_resume_land_impl();

// "CO-OP battle with <name>: tick <n>" while a co-op battle runs, else empty.
std::string coop_hud_line_text();
// Where a line text_w wide goes in a window ui_w wide: centred at the top,
// moved right of the diagnostics readout's text when that shares its rows.
V2 coop_hud_line_at(f32 ui_w, f32 text_w, const Readout_Box& readout);
void coop_hud_line();
