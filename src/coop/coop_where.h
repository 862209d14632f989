// The host's Where message: where the host is playing (its play key and
// stage, the run's mode flags, its unlocks and items, its three perk slots)
// so that the guest can follow and use the host's perks. The host sends it
// again whenever any of it changes, and at once to a newly greeted guest.
// Entry points: coop_where_record, coop_host_frame.
#pragma once
#include <vector>

#include "core/base.h"

// The Where record as it follows the message's kind and version bytes.
std::vector<u8> coop_where_record();
// Host, once a frame outside a battle: sends a Where when it changed or was
// never sent to this guest. Nothing goes to a peer that has not greeted.
void coop_host_frame();
