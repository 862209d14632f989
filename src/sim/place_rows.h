// Placing rows into their keys' slots in row order, the last step of a
// counting sort: the grids' rebuilds and the spatial sort. Entry point:
// place_rows.
#pragma once
#include "core/base.h"

// Places rows into their cells' slots (at[key] is each key's next slot) in
// the given order (row(t) is the t-th row, k[t] its key). Neighbouring rows
// often share a cell: four keys are read before any is written, equal keys
// among them taking the next slots, so a row waits on the store of the row
// before it only across groups. The grids' rebuilds and the spatial sort.
template <typename Out, typename Slot, typename Row>
inline void place_rows(Out* __restrict order, Slot* __restrict at, const u32* __restrict k, i64 m, Row row) {
    i64 t = 0;
    for (; t + 4 <= m; t += 4) {
        const u32 a = k[t], b = k[t + 1], c = k[t + 2], d = k[t + 3];
        const Slot sa = at[a];
        const Slot sb = at[b] + (b == a);
        const Slot sc = at[c] + (c == a) + (c == b);
        const Slot sd = at[d] + (d == a) + (d == b) + (d == c);
        at[a] = sa + 1;
        at[b] = sb + 1;
        at[c] = sc + 1;
        at[d] = sd + 1;
        order[sa] = row(t);
        order[sb] = row(t + 1);
        order[sc] = row(t + 2);
        order[sd] = row(t + 3);
    }
    for (; t < m; t++) order[at[k[t]]++] = row(t);
}
