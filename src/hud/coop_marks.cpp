#include "hud/coop_marks.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "coop/coop_session.h"
#include "state/coop_state.h"
#include "menus/widgets.h"
#include "state/camera_view.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

namespace {

const f32* side_color(bool host) { return host ? config.col_coop_host : config.col_coop_guest; }
// The partner's colour: the host's when this machine is the guest.
const f32* partner_color() { return side_color(coop_state.side == Side::Guest); }

u32 with_alpha(const f32* c, f32 a) { return ui_pack_color(c[0], c[1], c[2], a); }

// The partner's cursor on this screen (W x H); false when it is off the map or
// off the screen. Its dot, label and name show together or not at all.
bool partner_cursor_at(V2* at, f32 W, f32 H) {
    if (!coop_marks_allowed() || !coop_state.cursor_on_map) return false;
    Screen_Point s = point_screen_project(coop_state.cursor_point);
    *at = s.point;
    return s.visible && at->x > 0 && at->x < W && at->y > 0 && at->y < H;
}

void ping_push(const Coop_Mark& m, f32 W, f32 Hv) {
    const f32* col = side_color(m.by_host);
    const f32 D = std::max(config.coop_ping_seconds, 0.1f), R = std::max(config.coop_ping_radius, 4.0f);
    Ping_Look look = ping_look(m.age, D, R);
    Screen_Point s = point_screen_project(m.point);
    V2 p = s.point;
    if (s.visible && p.x >= 0 && p.x <= W && p.y >= 0 && p.y <= Hv) {
        f32 r = look.radius;
        ui_disc(p.x, p.y, r, with_alpha(col, 0.18f * look.fade));
        ui_ring(p.x, p.y, r + 1, 5, ui_pack_color(0.05f, 0.05f, 0.06f, 0.6f * look.fade));
        ui_ring(p.x, p.y, r, 3, with_alpha(col, look.fade * col[3]));
        return;
    }
    const V2 c = {W / 2, Hv / 2};
    if (!s.visible) {
        // Behind the eye: the way to it is taken on the ground.
        V2 g0 = screen_to_ground(c), to = m.point - g0;
        f32 len = std::sqrt(v2_len2(to));
        if (!(len >= 0.001f)) return;
        p = point_screen_project(g0 + to * (1 / len)).point;
    }
    V2 d = p - c;
    f32 dl = std::sqrt(v2_len2(d));
    if (!(dl >= 0.001f)) return;
    d = d * (1 / dl);
    V2 e = ping_edge_point(c, d, W, Hv);
    ui_arrow(e + d * 3, d, 32, ui_pack_color(0.05f, 0.05f, 0.06f, 0.8f));
    ui_arrow(e, d, 24, with_alpha(col, (0.8f + 0.2f * std::cos(9 * m.age)) * col[3]));
}

}  // namespace

Ping_Look ping_look(f32 age, f32 seconds, f32 radius) {
    f32 t = age / std::max(seconds, 0.1f);
    return {std::max(radius, 4.0f) * t, 1 - t * t};
}

V2 ping_edge_point(V2 c, V2 d, f32 W, f32 Hv) {
    f32 k = std::min((W / 2 - 36) / std::max(std::fabs(d.x), 0.0001f), (Hv / 2 - 36) / std::max(std::fabs(d.y), 0.0001f));
    return c + d * k;
}

void coop_marks_push(f32 W, f32 H, f32 bar_top) {
    if (!coop_marks_allowed()) return;
    V2 at;
    if (partner_cursor_at(&at, W, H)) {
        const f32* col = partner_color();
        ui_disc(at.x, at.y, 7, ui_pack_color(13 / 255.0f, 13 / 255.0f, 15 / 255.0f, 230 / 255.0f));
        ui_disc(at.x, at.y, 5, with_alpha(col, col[3]));
        f32 w = 16 * text_width(font_current_slot(), coop_state.peer_name);
        push_ui_rect(at.x + 10, at.y + 8, at.x + 10 + w + 8, at.y + 28, with_alpha(col, col[3]));
    }
    const f32 Hv = std::min(H, bar_top);
    const Coop_State& c = coop_state;
    for (i64 i = 0; i < c.mark_count && i < COOP_MARKS; i++) ping_push(c.marks[(size_t)i], W, Hv);
}

void coop_name_tag_draw(f32 W, f32 H) {
    V2 at;
    if (!partner_cursor_at(&at, W, H)) return;
    // The name is the peer's text: printed as it is, never as a format.
    text_color((u8)12, (u8)14, (u8)18);
    text_pos((at.x + 14) / 16, (at.y + 10) / 16);
    text_print(coop_state.peer_name);
}
