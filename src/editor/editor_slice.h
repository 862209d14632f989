// Slicing buildings along a straight cut: the geometry of one footprint and
// the document operation that replaces each cut building by its pieces,
// sharing its places out so every piece keeps its type.
// Entry points: ed_slice_once, editor_slice.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

constexpr i64 ED_SLICE_RINGS = 63;

// Appends the pieces of `ring` cut from a to b to `out` (a copy of the ring
// when it is not cut); returns how many rings were appended.
i64 ed_slice_once(std::span<const V2> ring, V2 a, V2 b, std::vector<std::vector<V2>>* out);
// Cuts the document's buildings from a to b (world metres); reports on the status line.
void editor_slice(V2 a, V2 b);
