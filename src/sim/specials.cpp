/*
 * Assigning a fresh Specials empties lists and grids, zeroes tallies and restores defaults.
 */
#include "sim/specials.h"

void specials_clear(Specials& s) {
    s = Specials{};
}
