/*
 * Marks where the pending actions of a replay will land, as rings, lines and outlines added to the
 * shared overlay batches. replay_ghosts_draw walks replay_battle while the game is being played,
 * unpacks each action's two points and picks shape and colour by kind; strike kinds go through
 * strike_ghost, which expands one action into a ring per bomb. Nothing is kept here, and sizes are
 * read from config at the time of drawing.
 */
#include "draw/replay_ghosts.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "abilities/strikes.h"
#include "campaign/replay.h"
#include "config/config.h"
#include "config/tool_lookups.h"
#include "core/game_status.h"
#include "draw/overlay.h"
#include "abilities/demolition.h"
#include "draw/demolition_preview.h"
#include "world/buildings.h"

namespace {

// Swaps the top byte and leaves the colour alone; a has to fit in 8 bits.
u32 alpha_set(u32 c, u32 a) { return (c & 0x00FFFFFFu) | a << 24; }

// A colour given as three fractions, at the ghosts' alpha.
u32 ghost_rgb(f32 r, f32 g, f32 b, u32 a = 128) {
    const f32 c[4] = {r, g, b, 1};
    return alpha_set(rgba8_pack(c), a);
}

// The alpha in the configured colour is overridden, so ghosts share one opacity unless a caller
// asks for another.
u32 ghost_config(const Rgba c, u32 a = 128) { return alpha_set(rgba8_pack(c), a); }

u32 ghost_tool(Tool t) {
    const Tool_Color c = tool_color(t);
    return ghost_rgb(c.r, c.g, c.b);
}

// The floor of 1 keeps a ghost visible when its radius is zero, as when both points of a Callarms
// action coincide.
void ring(V2 at, f32 radius, u32 colour, i64 segments) {
    add_tool_circle(at, std::max(radius, 1.0f), colour, segments, true);
}

// A strike run's bomb points, each with its blast ring.
void strike_ghost(Bomb_Variant v, const Replay_Action& a, f32 radius, u32 colour, i64 segments) {
    // The bomb points are worked out from the action's two points and its extra value on each
    // draw, so they follow strike_layout.
    std::vector<Strike_Point> points;
    strike_layout(v, replay_unpack(a.point_a), replay_unpack(a.point_b), a.extra, &points);
    for (const Strike_Point& p : points) ring(p.pos, radius, colour, segments);
}

}  // namespace

void replay_ghosts_draw() {
    if (game_status.game_state != Game_State::Playing) return;
    const Config& k = config;
    // Shared by the strikes drawn without a colour of their own: Airstrike, Cluster and Ac130.
    const u32 red = ghost_rgb(0.95f, 0.3f, 0.25f);
    for (const Replay_Action& a : replay_battle) {
        // An action loses its ghost as soon as it is marked done.
        if (!a.replay || a.done) continue;
        const V2 pa = replay_unpack(a.point_a), pb = replay_unpack(a.point_b);
        switch (a.kind) {
            // These three kinds are passed over without a ghost.
            case Replay_Kind::Paratroopers:
            case Replay_Kind::Decoys:
            case Replay_Kind::Medevac_Leave: break;
            case Replay_Kind::Airstrike: strike_ghost(Bomb_Variant::Blast, a, k.bomber_blast_radius, red, 20); break;
            case Replay_Kind::Firebomb:
                strike_ghost(Bomb_Variant::Fire, a, k.firebomb_radius, ghost_tool(Tool::Firebomb), 12);
                break;
            case Replay_Kind::Stungas:
                strike_ghost(Bomb_Variant::Gas, a, k.stungas_radius, ghost_tool(Tool::Stungas), 12);
                break;
            case Replay_Kind::Cluster: strike_ghost(Bomb_Variant::Cluster, a, k.cluster_radius, red, 12); break;
            case Replay_Kind::Ac130: ring(pa, k.ac130_area_radius, red, 64); break;
            case Replay_Kind::Heli: ring(pa, k.heli_reticle_radius, ghost_config(k.col_heli), 20); break;
            case Replay_Kind::Callarms: {
                // The second point sets the size, not a place: points 50 m apart give a 50 m ring,
                // or callarms_radius_max if that is smaller.
                const V2 d = pb - pa;
                const f32 reach = std::sqrt(d.x * d.x + d.y * d.y);
                ring(pa, std::min(k.callarms_radius_max, reach), ghost_config(k.col_police, 102), 40);
                break;
            }
            case Replay_Kind::Detonate: {
                const u32 c = ghost_rgb(1.0f, 128 / 255.0f, 26 / 255.0f, 153);
                // Without a list of charges a single ring marks the action's own point. Otherwise
                // each listed point gets a ring and pa is not used.
                if (a.points.empty()) ring(pa, k.c4_blast_radius, c, 24);
                for (V2 p : a.points) ring(p, k.c4_blast_radius, c, 24);
                break;
            }
            case Replay_Kind::Apc: ring(pa, k.apc_range, ghost_config(k.col_apc), 40); break;
            case Replay_Kind::Rally: ring(pa, k.rally_radius, ghost_config(k.col_rally), 48); break;
            case Replay_Kind::Bus: ring(pa, k.bus_pickup_radius, ghost_config(k.col_bus), 20); break;
            case Replay_Kind::Missile: ring(pa, k.missile_blast_radius, ghost_config(k.col_missile), 20); break;
            case Replay_Kind::Medevac: ring(pa, k.medevac_pickup_radius, ghost_config(k.col_medevac), 32); break;
            case Replay_Kind::Dozer: {
                const u32 c = ghost_config(k.col_dozer);
                // The ring marks the start of the run and its crush width; the line carries it on
                // to the end point.
                ring(pa, k.dozer_crush_radius, c, 16);
                add_line(pa, pb, c);
                break;
            }
            case Replay_Kind::Tank: ring(pa, k.tank_range, ghost_config(k.col_tank), 40); break;
            case Replay_Kind::Cure: ring(pa, k.cure_radius, ghost_config(k.col_cure_gas), 40); break;
            case Replay_Kind::Nuke: ring(pa, k.nuke_radius, ghost_config(k.col_nuke), 96); break;
            case Replay_Kind::Demolition: demolition_preview_lines(pa, pb, ghost_config(k.col_demolition)); break;
            case Replay_Kind::Seek_Destroy: {
                // The target is looked up again from the recorded point on each draw, so the
                // outline can move to another building or disappear. A negative garrison means
                // there is no target.
                const Seek_Target t = seek_destroy_target(pa);
                if (t.garrison < 0) break;
                const std::span<const V2> outline = bldg_footprint_ring(&buildings, t.bldg);
                const u32 c = ghost_config(k.col_seek_destroy);
                // The modulo joins the last corner to the first. An empty outline skips the loop,
                // so the division by its size is not reached.
                for (size_t i = 0; i < outline.size(); ++i) add_line(outline[i], outline[(i + 1) % outline.size()], c);
                break;
            }
        }
    }
}
