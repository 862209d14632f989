// Filling a custom-map build job from the settings: the data source, the
// stage sizes, the crop reach, the licence beside the game's maps and the
// finishing pass (bridges, water pockets, sealing) every built map gets.
// Entry point: custom_job_fill.
#pragma once
#include "config/config.h"
#include "map/geobuild.h"

// Fills every setting of the job from c; the route (postal code, place or
// rebuild) and the folders are the caller's.
void custom_job_fill(const Config& c, Custom_Job* job);
