// The outside mask on the GPU: a one-channel texture, 0 inside the play area
// rising to 255 past it, that the world shaders read to drain the colour from
// the city beyond the play area (batches.out_mask, batches.out_rect).
//
// Entry points: outside_mask_set, outside_mask_release.
#pragma once
#include <span>

#include "core/base.h"

// Replaces the mask: cols x rows bytes, row 0 at the box's minimum y; rect:
// the box's corner x, y, then 1 / its width and 1 / its height in metres.
void outside_mask_set(std::span<const u8> bytes, i64 cols, i64 rows, const f32 rect[4]);
// No mask: nothing is tinted.
void outside_mask_release();
