// The map builder's record, as little of it as the campaign's boundary fit
// and the stage veil's outline read, before the builder and its editor land:
// the element point lists, the bounds, the data source, the geometry edit
// counter, the stages with their control points and the fit's cache. Nothing
// fills it in play yet (the editor cannot be opened), so the builder's frame
// finds no stage to outline.
// Entry points: builder (the record), builder_bounds_update,
// builder_stage_sampled.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "map/osm.h"

struct Ed_Building {
    std::vector<V2> points;
};
struct Ed_Road {
    std::vector<V2> points;  // centre line
    f32 width = 0;
};
struct Ed_Water_Area {
    std::vector<V2> points;
};
struct Ed_Water_Line {
    std::vector<V2> points;
};
struct Ed_Green {
    std::vector<V2> points;
};

struct Builder_Stage {
    std::vector<V2> outline;  // control points; fewer than 3 = no boundary of its own
    i64 uid = 0;
};

// The editor's fitted outline for a stage without a boundary, kept until its
// key changes (builder_stage_fit).
struct Stage_Fit_Cache {
    std::vector<V2> outline;
    u64 key = 0;
    bool valid = false;  // outline and key were filled at least once
};

struct Builder_State {
    std::vector<Ed_Building> buildings;
    std::vector<Ed_Road> roads;
    std::vector<Ed_Water_Area> water_areas;
    std::vector<Ed_Water_Line> water_lines;
    std::vector<Ed_Green> greens;
    Rect bounds{};            // box of the geometry (builder_bounds_update)
    Rect extent{};            // the loaded map: (0, 0) to its size
    bool extent_known = false;
    u64 geometry_version = 0;  // raised when a road or water change is rebuilt
    Stage_Fit_Cache stage_fit;
    i32 source = MAP_SOURCE_NONE;  // Map_Source of the map being edited
    std::vector<Builder_Stage> stages;
    i64 cur_stage = 0;
    bool stage_view_dirty = true;  // the current stage's outline must be sampled again
    std::vector<V2> stage_sampled;  // the current stage's outline as the veil follows it
};
extern Builder_State builder;

// Recomputes bounds from the buildings, roads and greens (and the map's extent
// when it came from map data); water counts on a drawn map or when nothing
// else is there.
void builder_bounds_update();
// The current stage's outline: the closed curve through its control points,
// or, with 2 or fewer, the outline fitted round the map's contents. Empties
// out when there is no stage.
void builder_stage_sampled(std::vector<V2>* out);
// The builder frame's share before the builder lands: samples the current
// stage's outline again when it changed.
void builder_stage_view_refresh();
