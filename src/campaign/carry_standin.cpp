/*
 * Answers both queries with constants, and reads or changes no state.
 */
#include "campaign/carry_standin.h"

i64 carry_unselect() { return 0; }
bool carry_trap_at(i32, i32, Trap_Area) { return false; }
