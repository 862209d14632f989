// A bulldozer's plowing route, shared by the parachuted one and the console's.
// Entry point: dozer_set_route.
#pragma once
#include "core/vec2.h"

struct Apc;
// Makes the vehicle a bulldozer plowing toward goal; a goal within 4 m of it
// is no route (it hunts at once).
void dozer_set_route(Apc& a, V2 goal);
