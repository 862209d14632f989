// The push's neighbourhood in the separation grid: the slot runs of the
// 3 x 3 cells round a cell, and the push's form, for the push and its tests.
#pragma once
#include "core/base.h"

struct Sep_Grid;

// Runs of slots [s[r][0], s[r][1]) in scan order: rows of cells from low v to
// high, each row's cells from low u to high, the cells of a row that follow
// each other in key order as one run; empty runs are left out.
struct Slot_Runs {
    i32 n = 0, slots = 0;  // runs, and slots in all of them (the push leaves it 0)
    i32 s[6][2];
};

// A test seam: only tests call it; the game does not.
void sep_neighbour_runs(const Sep_Grid* g, i64 cu, i64 cv, Slot_Runs* r);

// The push takes its AVX-encoded form when this is on, which it is from the
// start where the processor has AVX (sep_push_avx_able), and its EVEX-encoded
// form ahead of that when the second is on, from the start where it has
// AVX-512 (cpu_vector_level); all forms push alike, and the tests run each.
extern bool sep_push_avx_on, sep_push_avx512_on;
bool sep_push_avx_able();
bool sep_push_avx512_able();
