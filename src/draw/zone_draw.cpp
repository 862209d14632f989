/*
 * Refreshes the derived zone state, then draws the zone meshes followed by fills that are rebuilt
 * on the CPU. The owner fill keeps its triangles between calls and only looks up colours again,
 * while the preview is triangulated anew on each call. Both fills go through the shared
 * fill_batch, so each clears it, fills it and draws it before the other may start. A running
 * corner drag takes the preview's place over a lasso draft.
 */
#include "draw/zone_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "campaign/stage.h"
#include "config/config.h"
#include "coop/coop_owned.h"
#include "state/dev_state.h"
#include "draw/overlay.h"
#include "map/mesh.h"
#include "render/batches.h"
#include "draw/bldg_tints.h"
#include "render/gfx_objects.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "zones/drag_price.h"
#include "zones/safezone.h"
#include "zones/safezone_lasso.h"
#include "zones/zone_fill.h"
#include "zones/zone_shape.h"

namespace {

// The preview of a zone that would cost more than the money held.
constexpr u32 PREVIEW_OVER_BUDGET = 242u | 77u << 8 | 64u << 16 | 71u << 24;

}  // namespace

void draw_zone_fill(const Mat4& mvp) {
    // The refresh and the mesh update come before the draws, so the meshes read through f below
    // are this frame's.
    safezone_refresh();
    zone_fill_update();
    const Zone_Fill_State& f = zone_fill;
    mesh_draw(mvp, f.fill_mesh, gfx_objects.fill_pip);
    zone_mesh_draw(mvp, f.glow_mesh);
    zone_mesh_draw(mvp, f.core_mesh);
    if (bldg_view == Bldg_View::Ownership && !zone_state.zones.empty()) draw_zone_owner_fill(mvp);
    if ((!zone_state.draft.empty() || vertex_drag.active) && !camera_intro.running && !dev_state.cinematic)
        zone_preview_fill(mvp);
}

void draw_zone_owner_fill(const Mat4& mvp) {
    Zone_Fill_State& f = zone_fill;
    Zone_State& zs = zone_state;
    const size_t n = zs.zones.size();
    // Corner edits that keep the zone count must set owner_fill_dirty, as the size test only
    // notices added or removed zones.
    if (zs.owner_fill_dirty || f.owner_starts.size() != n + 1) {
        zs.owner_fill_dirty = false;
        f.owner_verts.clear();
        f.owner_starts.clear();
        for (const Safe_Zone& z : zs.zones) {
            // Zone z owns the vertices from owner_starts[z] up to owner_starts[z + 1]. With zones
            // of 4, 2 and 3 corners the starts are 0, 6, 6, 9: the two-corner zone gets an empty
            // range.
            f.owner_starts.push_back((i64)f.owner_verts.size());
            if (z.corners.size() >= 3) ear_clip(z.corners, &f.owner_verts);
        }
        f.owner_starts.push_back((i64)f.owner_verts.size());
    }
    overlay_batch_clear(&fill_batch);
    const f32 a = std::clamp(config.coop_owner_zone_opacity, 0.0f, 1.0f);
    for (size_t z = 0; z < n; z++) {
        const i64 from = f.owner_starts[z], to = f.owner_starts[z + 1];
        if (from == to) continue;
        // Colours are looked up on each call, so a new owner or opacity needs no new triangles.
        const u32 colour = coop_zone_owned((i64)z, a);
        for (i64 v = from; v < to; v++) {
            fill_batch.positions.push_back(f.owner_verts[(size_t)v]);
            fill_batch.colors.push_back(colour);
        }
    }
    poly_draw(mvp, fill_batch.positions, fill_batch.colors, 1, false, false, 0);
}

namespace {

// The rings of every record sharing the dragged corner, moved to the cursor;
// none while the move breaks a ring rule.
void corner_drag_fill(const Mat4& mvp) {
    const Vertex_Drag& d = vertex_drag;
    const V2 ground = screen_to_ground(input.mouse_pos);
    std::vector<Corner_Link> links;
    safezone_corner_links(d.zone, d.corner, &links);
    // An empty problem means the move is allowed. Returning here leaves the batch empty, as
    // zone_preview_fill has just cleared it.
    if (links.empty() || !safezone_links_problem(links, ground).empty()) return;
    const f32 cost = safezone_vdrag_cost_at();
    // Both sides are rounded before comparing: with 100 held, a cost of 100.4 keeps the normal
    // colour and 100.6 turns red. Being over the cap turns it red at any price.
    const bool red = std::round(cost) > std::round(stage_globals.money) || drag_price_cache.over_cap;
    const u32 colour = red ? PREVIEW_OVER_BUDGET : rgba8_pack(config.col_safe_zone_stripe);
    std::vector<V2> tris;
    for (const Corner_Link& l : links) {
        std::vector<V2> ring = safezone_moved_ring(l.zone, l.corner, ground);
        if (ring.size() < 3) continue;
        // ear_clip appends, so without this clear each ring would add the previous ring's
        // triangles again.
        tris.clear();
        ear_clip(ring, &tris);
        for (V2 p : tris) {
            fill_batch.positions.push_back(p);
            fill_batch.colors.push_back(colour);
        }
    }
    poly_draw(mvp, fill_batch.positions, fill_batch.colors, 0, false, false, 0);
}

}  // namespace

void zone_preview_fill(const Mat4& mvp) {
    overlay_batch_clear(&fill_batch);
    if (vertex_drag.active) {
        corner_drag_fill(mvp);
        return;
    }
    std::vector<V2> ring, tris;
    V2 point;
    bool snapped = false;
    const bool closes = safezone_draft_ring(&ring, &point, &snapped);
    const std::vector<V2>& draft = zone_state.draft;
    if (ring.size() < 3) return;
    // While the lasso is still open, ring.back() is the tentative next corner; a crossing by the
    // next or the closing segment hides the fill.
    if (!closes && (safezone_draft_close_crosses(ring) || safezone_draft_next_crosses(draft, ring.back()))) return;
    const u32 colour = safezone_draft_red() ? PREVIEW_OVER_BUDGET : rgba8_pack(config.col_safe_zone_stripe);
    ear_clip(ring, &tris);
    for (V2 p : tris) {
        fill_batch.positions.push_back(p);
        fill_batch.colors.push_back(colour);
    }
    poly_draw(mvp, fill_batch.positions, fill_batch.colors, 0, false, false, 0);
}
