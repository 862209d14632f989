// The co-op board laid as a whole, and the Undo action as the co-op session
// routes it. coop_sel_take replaces this machine's plan with a board text (a
// board of the other player, a merged board, a trespassing change taken
// back) while the player's selected units and zones stay selected. Undo
// still takes the planning undo's own road in every game.
// Entry points: coop_sel_take, coop_undo_step_impl, coop_undo_free.
#pragma once
#include <string_view>

// Lays the text as this machine's plan. With keep, its money and loadout
// become this player's; without, the player keeps its own money (a guest's
// first board gives it its "gmoney") and a guest takes the host's gift.
// False, with nothing changed, when the text cannot be read.
bool coop_sel_take(std::string_view text, bool keep);
void coop_undo_step_impl();
// Frees the co-op undo history.
void coop_undo_free();
