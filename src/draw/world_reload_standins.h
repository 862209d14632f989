// Stand-in for the world drawing's share of the work after a configuration
// reload, until the play-area veil and the outside mask exist.
// Entry point: build_playarea_veil.
#pragma once

void build_playarea_veil();
