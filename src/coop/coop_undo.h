// The co-op board laid as a whole, and the co-op undo. coop_sel_take
// replaces this machine's plan with a board text (a board of the other
// player, a merged board, a trespassing change taken back, an undo) while
// the player's selected units and zones stay selected (coop_sel_put keeps
// them by kind and place). In a session the Undo action reverses this
// player's own last change on the shared board and no one else's: each
// change of its own input is recorded as the edit text it made
// (coop_undo_record), and the undo lays the inverse text, which then goes to
// the other player like any change. There is no co-op redo.
// Entry points: coop_sel_take, coop_sel_put, coop_undo_record,
// coop_undo_board, coop_undo_step_impl, coop_undo_free.
#pragma once
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

// Lays the text as this machine's plan. With keep, its money and loadout
// become this player's; without, the player keeps its own money (a guest's
// first board gives it its "gmoney") and a guest takes the host's gift.
// False, with nothing changed, when the text cannot be read.
bool coop_sel_take(std::string_view text, bool keep);

// The selection by kind and place, to find again on a board laid anew: a
// unit within 1 m of where it stood, of the same kind; a zone or wall line
// whose first corner lies within 1 m.
struct Coop_Sel_Kept {
    struct Unit {
        u8 kind;
        V2 pos;
    };
    std::vector<Unit> units;
    std::vector<V2> zones;       // first corners of the selected zones and wall lines
    bool hovered = false;        // the zone under the cursor, by its first corner
    V2 hover_at = {0, 0};
    bool edge = false;           // the clicked zone edge: its zone's first corner and the index
    V2 edge_at = {0, 0};
    i64 edge_index = 0;
};
// Remembers the selection and the hovered zone, then clears the selection.
Coop_Sel_Kept coop_sel_put();

// Records a change of this player's own input (old blob to new) for undo,
// with the money it spent; keeps the last 100.
void coop_undo_record(std::string_view old_blob, std::string_view new_blob);

enum class Coop_Undo_Result : u8 { Nothing, Done, Blocked };
// The undo in a connected session: lays the inverse of this player's last
// recorded change, money included, and sends it unrecorded. Blocked (with
// the board laid back as it was and the entry kept) when something the
// change removed cannot be put back; the player is told so.
Coop_Undo_Result coop_undo_board();
// The planning undo of the key binding.
void coop_undo_step_impl();
// Frees the co-op undo history.
void coop_undo_free();
