// Co-op and the start of play: a linked guest may not pick a map or stage
// itself (the host picks), the co-op run record that every stage start
// resets, and what the session keeps of the entry played.
// Entry points: coop_live_guest, coop_guest_blocked, coop_run, coop_run_reset, coop_on_play_impl
// (coop_play_files).
#pragma once
#include <string>
#include "core/base.h"

struct Scenario_Entry;

struct Coop_Run {
    bool coop_run = false;        // this run is played in co-op
    bool host_modded = false;     // the host plays with mods
};
extern Coop_Run coop_run;

// The files of the play last started, kept beside its key (sessions come
// and go over it): what names a play that has no menu entry.
struct Coop_Play_Files {
    std::string map_path, file_path;  // its map, its campaign or scenario file (may be empty)
    std::string map_name;             // the map's name, as a Map_Head carries it
};
extern Coop_Play_Files coop_play_files;

// True on a greeted guest of a session that is not carrying out the host's
// pick: the picks are the host's.
bool coop_live_guest();
// True (and the player is told, with the deny sound) when this machine is a
// greeted guest that must leave picks to the host; false without a session,
// on the host, and while the guest carries out the host's pick.
bool coop_guest_blocked();
// Resets the co-op run record; a guest that holds the host's rules plays a co-op run.
void coop_run_reset();
// Keeps the entry's key, its files and the raw flag of the play for the session.
void coop_on_play_impl(const Scenario_Entry& e, bool raw);
