// The unit movement pass: every unit is moved once per tick against the
// obstacle grid, in chunks on the worker pool (the prepare half-step's job 0).
// Entry points: par_move_range (a par_for callback over unit rows; user =
// Tick_Job); in the split form (Move_Split in move_pass.h) move_split_begin,
// then par_move_range, move_split_count and par_move_finish_range over the
// deferred civilians.
#pragma once
#include "core/base.h"

struct Move_Split;
struct Tick_Job;

void par_move_range(i64 first, i64 end, i64 chunk, i32 worker, void* user);
// False: every civilian's bookkeeping one row at a time, never four rows
// together (tests that pin the plain path).
extern bool move_ticks4;
// The encoding civilian_ticks4 runs in (cpu_vector_level at start: 2 takes
// the sixteen-lane EVEX form); the tests lower it to check each form.
extern int ticks4_vector_level;
// Readies the split form for a pass of n chunks and points the job at it.
void move_split_begin(Tick_Job* tj, Move_Split* s, i64 n);
// After the first job: numbers the deferred civilians in chunk order; their count.
i64 move_split_count(Move_Split* s);
// The second job: finishes deferred civilians [first, end) (user = Tick_Job).
void par_move_finish_range(i64 first, i64 end, i64 chunk, i32 worker, void* user);
