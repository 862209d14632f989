// Bites and infection: how the outbreak spreads. In each resolve half-step
// every zombie free to act looks for the nearest civilian or officer within
// its touch radius with nothing between them (par_infect_range, job 1 of
// par_dispatch, over the hunt grid of prey that hunt_grid_update keeps); each
// prey is bitten by the lowest zombie row that found it (apply_bites), which
// freezes both and starts the turn; the move pass completes it. Officers near
// a medic survive their first bite (medic_shield); with the exploding-officer
// perk a bitten officer blows up instead (officers_explode).
// Entry points: hunt_grid_update (and hunt_grid_ahead_begin: the rebuild
// made beside the push), par_infect_range, apply_bites, officers_explode
// (infect_prey_scan, infect_prey_least: the scan's inner steps, for tests).
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Buildings;
struct Params;

void par_infect_range(i64 first, i64 end, i64 chunk, i32 worker, void* user);
// The encodings par_infect_range's scan is built with here (cpu_vector_level
// at start; tests lower it to compare the forms).
extern int infect_vector_level;
void hunt_grid_update(V2 world, const Params* params);
// The rebuild hunt_grid_update would make next, made ahead beside the push
// from the kinds of all rows and the positions of the civilians and officers
// alone (the push moves zombies); the update takes it if the rows, their
// counts and the cell are still those it was made from. Before the push:
// null when no rebuild is due, else the grid to make (Grid_Ahead, grids.h:
// grid_ahead_side is then the push's side task, and a step between the push
// and the update that may change a kind or move a person drops it first).
struct Grid_Ahead;
Grid_Ahead* hunt_grid_ahead_begin(V2 world, const Params* params);
bool apply_bites(V2 world, const Params* params);
bool officers_explode(V2 world, const Params* params);
// The scan's inner step, for tests: the rows order[s0, s1) below count tried
// as prey of a zombie at pos (the four-wide form when simd), lowering *best
// (a squared distance) and setting *prey.
// A test seam: only tests call it; the game does not.
void infect_prey_scan(const Buildings* b, const V2* positions, const i32* order, i32 s0, i32 s1, i64 count, V2 pos,
                      bool simd, f32* best, i64* prey);
// The scan over a zombie's whole list of candidates: the prey the rows
// list[0, n) below count give a zombie at pos within a squared reach of
// touch2, or -1 (the answer infect_prey_scan gives from *best = touch2).
// A test seam: only tests call it; the game does not.
i64 infect_prey_least(const Buildings* b, const V2* positions, const i32* list, i32 n, i64 count, V2 pos,
                      f32 touch2);
