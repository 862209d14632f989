/*
 * Turns the time left in a bomb's fall into a ring radius that shrinks to the blast radius, and
 * adds that ring to the overlay's tool circles at the target.
 */
#include "draw/strike_markers.h"

#include <algorithm>

#include "abilities/strikes.h"
#include "config/tool_lookups.h"
#include "draw/overlay.h"

void strike_markers_draw() {
    for (const Bomb_Fall& f : strikes.falls) {
        u32 color = 0xFF404DF2u;
        i64 segments = 20;
        switch (f.variant) {
            case Bomb_Variant::Fire:
            case Bomb_Variant::Gas:
            case Bomb_Variant::Missile:
            case Bomb_Variant::Cure:
            case Bomb_Variant::Nuke: {
                const Tool_Color c = tool_color(strike_variant_tool(f.variant));
                const f32 rgba[4] = {c.r, c.g, c.b, c.a};
                color = pack_color(rgba);
                break;
            }
            default: break;
        }
        if (f.variant == Bomb_Variant::Fire || f.variant == Bomb_Variant::Cluster || f.variant == Bomb_Variant::AC130)
            segments = 12;
        // With 1 of 4 seconds left, p is 0.75 and the radius factor 1.225; the floor on fall_total
        // avoids division by zero.
        const f32 p = std::clamp(1 - f.fall_left / std::max(f.fall_total, 0.0001f), 0.0f, 1.0f);
        const f32 radius = (1.9f - 0.9f * p) * std::max(strike_blast_radius(f.variant), 1.0f);
        add_tool_circle(f.target, radius, color, segments, false);
    }
}
