/*
 * Holds the last hover given until another replaces it.
 */
#include "draw/abtip_hover.h"

namespace {
Abtip_Hover latest;
}

Abtip_Hover abtip_hover() { return latest; }
void abtip_hover_set(Abtip_Hover h) { latest = h; }
