// The map builder's GPU meshes of roads, greens and water, rebuilt when the
// edits have marked them stale, and the water preview that runs on a thread
// of its own: started from the map's outlines, taken over by the frame once
// it is done, or thrown away when the builder was reset meanwhile.
// Entry points: builder_rebuild_batches, builder_dispatch_water_job,
// water_job_thread, poll_water_job, water_job_destroy, water_job_shutdown,
// builder_mesh_make.
#pragma once
#include <span>

#include "core/base.h"
#include "core/vec2.h"
#include "install/builder.h"

// Replaces a mesh's buffers by ones made of the vertices (none when empty).
void builder_mesh_make(Builder_Mesh* m, std::span<const V2> positions, std::span<const u32> colours);
// Rebuilds the meshes whose flags are set and starts the water preview.
void builder_rebuild_batches();
// Starts the water preview when one is wanted and nothing holds it back.
void builder_dispatch_water_job();
void water_job_thread(void* job);
// Takes a finished water preview over (or drops a stale one) and frees it.
void poll_water_job();
void water_job_destroy(Water_Job* job);
// Shut-down: waits for a running water preview to end and frees it.
void water_job_shutdown();
