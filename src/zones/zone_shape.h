// Reshaping placed zones while planning: a corner dragged to a new spot, a
// corner inserted into an edge or deleted. A corner that several records
// share (within 1 cm) moves for all of them. Each edit is checked with the
// lasso's ring rules, refused on zones an Ultra run handed the stage, and
// then applied: walls stripped and laid again, gates carried, levels kept
// with their edges, and wall length, fortify money and land settled at once.
//
// Entry points: the corner drag (safezone_corner_pick,
// safezone_corner_drag_begin, vertex_drag_release, vertex_drag_end), the
// edits (safezone_reshape, safezone_insert_corner, safezone_delete_corner,
// safezone_edge_point_near), the checks the previews share
// (safezone_corner_links, safezone_moved_ring, safezone_links_problem,
// safezone_ring_problem, ultra_zone_locked), and the apply steps the wall
// close also uses (safezone_levels_fit, safezone_relay_with_shapes,
// safezone_apply_shapes, safezone_shapes_settle).
#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

struct Safe_Zone;

// One edited record handed to the apply steps.
struct Zone_Shape {
    i64 zone = -1;            // index in the zone list
    std::vector<V2> corners;  // its new corners
    std::vector<u8> levels;   // its new per-edge levels, one per corner
};

// One corner of one record.
struct Corner_Link {
    i64 zone = -1;
    i64 corner = -1;
};

// The corner drag under way.
struct Vertex_Drag {
    bool active = false;
    i64 zone = -1, corner = -1;  // the dragged corner
    V2 press_point{};            // screen point of the press
    bool tool_at_press = false;  // the SafeZone tool was armed at the press
};
extern Vertex_Drag vertex_drag;

// A record that the old ring of an applied edit came from, for the log.
struct Shape_Log {
    i64 zone = -1;
    std::vector<V2> old_ring;
};

// The zone matches a ring the stage was handed in a locked Ultra run.
bool ultra_zone_locked(i64 zone);
// Where the handed ring zone z matches starts in the handed points, or -1.
i64 ultra_handed_ring(i64 zone);
// The grab reach of a corner in screen pixels at the present zoom.
f32 safezone_corner_reach_px();
// The corner under the ground point (through the wall posts when walls stand).
bool safezone_corner_pick(V2 ground, i64* zone, i64* corner);
// Begins a corner drag at a left press; true when one began.
bool safezone_corner_drag_begin(V2 ground, V2 screen);
// What the left release of a corner drag did: no drag was under way; the
// drag ended (a reshape when the mouse moved 5 units or more, else the
// lasso's click); or it stood for a click with no tool in hand, which the
// caller takes as a click selection at the release point.
enum class Corner_Release : u8 { None, Done, Click };
Corner_Release vertex_drag_release(V2 screen);
// Ends a corner drag without an edit (cancel, zone deleted, reset).
void vertex_drag_end();

// Moves corner c of zone z (and every corner linked to it) to p; true when applied.
bool safezone_reshape(i64 z, i64 c, V2 p);
// Inserts p as a corner after corner e of zone z.
void safezone_insert_corner(i64 z, i64 e, V2 p);
// Deletes corner c of zone z.
void safezone_delete_corner(i64 z, i64 c);
// The nearest point of any edge of a record with other than two corners
// within reach_m of p (the later edge of equals); false when none. Its zone,
// edge (corner index the edge starts at) and the point.
bool safezone_edge_point_near(V2 p, f32 reach_m, i64* zone, i64* edge, V2* at);

// The corners within 1 cm of corner c of zone z: that corner first, then at
// most one per other record, in list order.
void safezone_corner_links(i64 z, i64 c, std::vector<Corner_Link>* out);
// Zone z's corners with corner c moved to p (NaN read as 0, clamped to the world).
std::vector<V2> safezone_moved_ring(i64 z, i64 c, V2 p);
// The first ring rule the linked records break with the corner at p, or empty.
std::string_view safezone_links_problem(std::span<const Corner_Link> links, V2 p);
// The ring rules for a ring whose corner k moved or is new.
std::string_view safezone_ring_problem(std::span<const V2> ring, i64 k, i64 zone);
// Makes the level list n long, every missing or 0 entry 1.
void safezone_levels_fit(std::vector<u8>* levels, size_t n);

// Strips the walls, gives each shape's record its corners and levels, lays
// the walls again and refreshes; returns the outline change (before - after,
// in cells).
f64 safezone_relay_with_shapes(std::span<const Zone_Shape> shapes, i64* stripped, i64* laid);
// The whole edit: gates carried, walls re-laid, money settled, hint shown.
void safezone_apply_shapes(std::span<const Zone_Shape> shapes);
// After the walls are laid again: moved gates re-snapped, the land and the
// walls, fortify money and outline change settled, gates off their walls
// pruned, the log written.
void safezone_shapes_settle(std::span<const u8> resnap, f32 fortify_before, f64 outline_change,
                            std::span<const Shape_Log> logs, i64 wall_cells);
