// The one custom-map build job the running game holds at a time, and the
// rebuild of a missing map: a campaign made from a real place keeps its centre
// and radius in its text; when its map file is gone, stage start hands the
// entry here, the build worker makes the map again in the background, and the
// custom-map screen's poll (editor/custom_screen.h) plays the entry once the
// map is back.
//
// Entry points: custom_slot, custom_new_job, custom_meta_parse,
// custom_meta_read, custom_rebuild.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "campaign/scenario_list.h"

struct Custom_Job;  // map/geobuild.h

// The single job slot; the worker owns the job (but for its done flag) until
// the poll takes it.
struct Custom_Slot {
    std::unique_ptr<Custom_Job> job;
    Scenario_Entry entry;          // the entry a rebuild plays when done
    i32 seen_step = -1, seen_done = -1;
    bool play_when_done = false;   // a console build: its new campaign is played at once
};
extern Custom_Slot custom_slot;

// A job with its settings from the configuration now; mine: a map of the
// player's own (steam_cloud/mymaps), else a rebuild's folders.
std::unique_ptr<Custom_Job> custom_new_job(bool mine);

struct Custom_Meta {
    f64 centre_lat = 0, centre_lon = 0;
    f32 radius = 0;
    std::string country;
    bool ok = false;  // both centre values parsed and the radius is above 0
};
Custom_Meta custom_meta_parse(std::string_view text);
// ok false also when the file does not read.
Custom_Meta custom_meta_read(const std::string& campaign_path);

// Starts the rebuild of the entry's missing map, or says on the menu's status
// line why not.
void custom_rebuild(const Scenario_Entry& entry);
