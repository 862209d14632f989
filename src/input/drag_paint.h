// Drags that end on the left release: the officer paint stroke (selected
// officers spread along a free-hand line), the paratrooper and decoy spray
// (spots laid round the cursor at a rate while the button is held, paid as
// they land, sent as one drop on release), the evacuation corridor and hold
// circle, and commit_paint, the release itself, which ends whichever drag is
// under way in a fixed order or turns the release into a click selection.
//
// Entry points: commit_paint (the event handler's left release),
// drag_path_extend (mouse moves of a stroke), drag_spread_points,
// officer_paint_arm, update_spray (first of the frame's drags), spray_begin
// (the press), spray_end (tool_disarm), evac_tool_arm, evac_drag_commit,
// corridor_price; spray_state and drag_targets.
#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/tools.h"
#include "core/vec2.h"

constexpr size_t DRAG_PATH_MAX = 4096;
constexpr size_t SPRAY_QUEUE_MAX = 100000;

struct Spray_State {
    Tool tool = Tool::None;     // Police (paratroopers) or Decoy; active is tool_state.spray_active
    f32 accumulator = 0;        // spots owed; 1 at the press so the first lands at once
    std::vector<V2> queue;      // spots laid and paid
    i64 laid = 0;               // shown by the toolbar's count
    bool hint_shown = false;    // the out-of-stock hint, once a spray
    f32 corridor_width = 150;   // metres, taken when the corridor tool is armed
};
extern Spray_State spray_state;

// The targets drag_spread_points produced last.
extern std::vector<V2> drag_targets;

// Blocked ground for a drop, a painted mine or a trap cell: a building, wall,
// water or dead-ground cell of the obstacle grid (nothing is blocked off the
// grid or without one).
bool spot_blocked(V2 p);
void drag_path_extend(V2 point, bool force);
// Fills drag_targets with n points spread along the path by length; their count.
i64 drag_spread_points(std::span<const V2> path, i64 n);
void officer_paint_arm();
void commit_paint(V2 cursor);
void update_spray(f32 dt_real);
// The press that starts a spray with the Police or Decoy tool.
void spray_begin(Tool t);
// Cancels a spray under way: every queued spot goes back to stock.
void spray_end();
void evac_tool_arm(bool hold, std::string_view hint);
void evac_drag_commit(V2 from, V2 to);
// The corridor's price: its area in hectares times the area cost, plus the start fee.
f32 corridor_price(f32 width, f32 length);
