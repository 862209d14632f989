// Steps of the gun fire step whose owners come later: the mine pass does nothing yet.
#include "sim/guns.h"

bool mine_pass(V2, const Params*) { return false; }
