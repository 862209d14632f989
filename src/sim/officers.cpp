#include "sim/officers.h"
#include "sim/pursuit.h"

// So far the pursuit and guard fields; the zombie grid, ordered paths, fire
// and the behaviour come with the officers.
bool officers_update(V2 world, const Params* p) {
    pursuit_fields_step(world, p);
    return false;
}
