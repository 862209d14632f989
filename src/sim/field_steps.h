// The eight neighbour steps of the walking-distance fields on the 2 m grid
// (home, refuge and evacuation fields), in the fixed order their searches and
// descents try them, with their costs (2 straight, 3 diagonal), the two
// straight steps beside each diagonal, and the codes of a field cell.
#pragma once
#include "core/base.h"

constexpr u16 FIELD_UNREACHED = 0xFFFF;
constexpr u16 FIELD_BLOCKED = 0xFFFE;

constexpr i32 FIELD_STEP_DX[8] = {1, -1, 0, 0, 1, -1, 1, -1};
constexpr i32 FIELD_STEP_DY[8] = {0, 0, 1, -1, 1, 1, -1, -1};
constexpr u16 FIELD_STEP_COST[8] = {2, 2, 2, 2, 3, 3, 3, 3};
// Diagonal step 4 + k runs between straight steps FIELD_DIAG_SIDE_A[k] and FIELD_DIAG_SIDE_B[k].
constexpr i32 FIELD_DIAG_SIDE_A[4] = {0, 1, 0, 1};
constexpr i32 FIELD_DIAG_SIDE_B[4] = {2, 2, 3, 3};
