// The running test's overlay: title, warm-up or measuring status with a
// progress bar, the camera view, the live table (now, average, slowest 1%),
// a bar graph of the newest 150 frames, the costliest simulation passes, the
// render laps and the size of the battle. Also the hand-over of both panels'
// lists to UI layer 6.
#include <algorithm>
#include <array>
#include <cmath>

#include "abilities/tracers.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "devtools/perftest.h"
#include "devtools/perftest_draw.h"
#include "devtools/perftest_stats.h"
#include "input/toolbar_labels.h"
#include "lang/lang.h"
#include "platform/app.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "state/frame_figures.h"
#include "state/player_settings.h"
#include "state/window_shell.h"
#include "text/font_slots.h"
#include "text/text.h"

namespace {

constexpr Perf_Rgba SIM_COLOUR{0.95f, 0.66f, 0.25f, 1};
constexpr Perf_Rgba RENDER_COLOUR{0.32f, 0.62f, 0.95f, 1};
constexpr Perf_Rgba WAIT_COLOUR{0.42f, 0.45f, 0.52f, 1};

// The simulation passes as the overlay names them, in the order of the tick's phases.
const char* pass_key(i32 phase) {
    switch ((Sim_Phase)phase) {
        case Phase_Grid: return "perftest.pass.grid";
        case Phase_Move: return "perftest.pass.move";
        case Phase_Infect: return "perftest.pass.infect";
        case Phase_Fields: return "perftest.pass.fields";
        case Phase_Danger: return "perftest.pass.danger";
        case Phase_Combat: return "perftest.pass.combat";
        default: return "perftest.pass.bldg";
    }
}

}  // namespace

// Only fills the draw lists, from top to bottom with y as the running line position; hand_over
// passes them on afterwards.
void perftest_running_draw(f32 cw, f32 ch, i32 cap) {
    perf_draw_clear();
    const Perf_Test& p = perf_test;
    const Perf_Overlay_Layout l = perf_overlay_layout(cw, ch, cap);
    const f32 u = l.u, G = l.pitch, m = l.margin, P = l.right, B = l.bottom, x0 = l.x0, xr = l.xr;
    perf_rect(m - 2, m - 2, P + 2, B + 2, {0.45f, 0.80f, 0.55f, 0.55f});
    perf_rect(m, m, P, B, {0, 0, 0, 0.82f});

    f32 y = m + 0.75f * u;
    perf_text(x0, y, u, PERF_TITLE, lang_get("perftest.title"));
    perf_text_right(xr, y, u, PERF_LABEL, lang_get("perftest.esc_stop"));

    // Status: the warm-up counting down, then the measured seconds counting up.
    y += G;
    const f32 T = stage_globals.battle_time - p.start_time;
    // These floors match warmup_seconds and third_seconds in the camera tour. They must stay
    // equal, or the view named here would change at another moment than the tour does.
    const f32 t0 = std::max(config.perftest_warmup_seconds, 0.0f), L = std::max(config.perftest_seconds, 5.0f);
    f32 progress = 1;
    if (p.measuring) {
        // Held between 0 and L, so a frame past the end shows the full time and a full bar.
        const f32 e = std::min(L, std::max(T - t0, 0.0f));
        const std::string_view t = perf_pool_format("%.0f", (f64)e), total = perf_pool_format("%.0f", (f64)L);
        perf_text(x0, y, u, PERF_VALUE, lang_fill("perftest.measuring", {{"t", t}, {"total", total}}));
        progress = std::clamp(e / L, 0.0f, 1.0f);
    } else {
        const std::string_view s = perf_pool_format("%.0f", (f64)std::max(t0 - T, 0.0f));
        perf_text(x0, y, u, PERF_SECTION, lang_fill("perftest.warming", {{"s", s}}));
        // With no warm-up, or once its time has passed, progress keeps its starting value of 1.
        // The test for t0 > 0 also prevents a division by zero.
        if (t0 > 0 && T / t0 < 1) progress = std::max(T / t0, 0.0f);
    }
    // The same split as perf_view_at: with a 5 s warm-up and a 60 s run, the overview shows until
    // 25 s, the city until 45 s and then the street.
    const i32 view = T < t0 + L / 3 ? 0 : T < t0 + 2 * L / 3 ? 1 : 2;
    perf_text_right(xr, y, u, PERF_VIEW_BLUE, lang_get(PERF_VIEW_KEYS[view]));

    y += G;
    const f32 yt = y + 0.05f * G, yb = yt + std::max(0.3f * G, 4.0f);
    perf_rect(x0, yt, xr, yb, {0.22f, 0.24f, 0.30f, 0.9f});
    perf_rect(x0, yt, x0 + (xr - x0) * progress, yb,
              p.measuring ? Perf_Rgba{0.4f, 0.85f, 0.5f, 1} : Perf_Rgba{0.95f, 0.75f, 0.3f, 1});

    // The live table.
    const f32 c_now = x0 + 19 * u, c_avg = x0 + 29 * u;
    const f32 yh = y + 0.6f * G;
    perf_text_right(c_now, yh, u, PERF_LABEL, lang_get("perftest.col.now"));
    perf_text_right(c_avg, yh, u, PERF_LABEL, lang_get("perftest.col.avg"));
    perf_text_right(xr, yh, u, PERF_LABEL, lang_get("perftest.col.low"));
    const Perf_Live live = perf_live(p.ring, p.ring_count, p.ring_next, (i64)p.samples.size(), p.sums, p.histogram);
    // The keys follow the row order of live.now and live.avg, which are indexed by the same r.
    // Reordering one without the other would put figures beside the wrong names.
    static const char* const row_keys[PERF_LIVE_ROWS] = {"perftest.row.fps", "perftest.row.frame", "perftest.row.sim",
                                                         "perftest.row.render", "perftest.row.wait"};
    f32 yr = yh;
    for (i32 r = 0; r < PERF_LIVE_ROWS; r++) {
        yr += G;
        const bool fps = r == Live_Fps;
        perf_text(x0, yr, u, fps ? PERF_VALUE : PERF_LABEL, lang_get(row_keys[r]));
        // Captures yr and fps by reference, so it prints on the current row. A figure that isn't
        // there yet shows as "--" rather than as a zero.
        auto cell = [&](f32 edge, bool has, f64 v) {
            if (!has) return perf_text_right(edge, yr, u, PERF_VALUE, "--");
            perf_text_right(edge, yr, u, fps ? perf_fps_colour(v) : PERF_VALUE, perf_num(v));
        };
        cell(c_now, live.has_now, live.now[(size_t)r]);
        cell(c_avg, live.has_avg, live.avg[(size_t)r]);
        // Only the frame rate and frame time rows have a slowest 1% figure; the other rows leave
        // that column blank. A low_fps of 0 counts as no figure for both.
        if (fps) cell(xr, live.low_fps > 0, live.low_fps);
        if (r == Live_Frame) cell(xr, live.low_fps > 0, live.low_frame_ms);
    }

    // The newest 150 frames as stacked bars: simulation, render CPU, waiting.
    const f32 yg = yr + G + 0.4f * G, Hg = 4 * G, gb = yg + Hg, gr = xr - 11 * u;
    perf_rect(x0, yg, gr, gb, {0.05f, 0.06f, 0.08f, 0.85f});
    // Units per millisecond, with 50 ms filling the height. At a pitch of 31 the graph is 124
    // high, k is 2.48 and a 20 ms frame stands 49.6 high.
    const f32 k = Hg / 50;
    const i64 bars = std::min<i64>(p.ring_count, 150);
    if (bars > 0) {
        const f32 w = (gr - x0) / 150;
        // Bars at least 3 units apart give up one unit as a gap; narrower ones touch, since a gap
        // would take too much of them. At cell size 24 the step is 744 / 150 = 4.96 and a bar is
        // 3.96 wide.
        const f32 bw = std::max(w >= 3 ? w - 1 : w, 1.0f);
        for (i64 j = 0; j < bars; j++) {
            // Counts back from the newest sample, which sits just before ring_next. The second
            // modulo is needed because % keeps the sign in C++: with ring_next 0 and j 0 the index
            // is -1, which must become PERF_RING - 1.
            const Perf_Sample& s = p.ring[(size_t)(((p.ring_next - 1 - j) % PERF_RING + PERF_RING) % PERF_RING)];
            const f32 f = std::min(s.frame_ms, 50.0f), a = std::min(s.sim_ms, f);
            // The wait is taken out of the render time, and each part is limited to what the frame
            // has left, so the stack never exceeds f. For a 20 ms frame with sim 6, render 12 and
            // wait 5, the parts are 6 and 7, and the remaining 7 is drawn as waiting, whatever it
            // was spent on.
            const f32 r = std::min(f - a, std::max(s.render_ms - s.wait_ms, 0.0f));
            const f32 right = gr - (f32)j * w, left = right - bw;
            perf_rect(left, gb - a * k, right, gb, SIM_COLOUR);
            perf_rect(left, gb - (a + r) * k, right, gb - a * k, RENDER_COLOUR);
            perf_rect(left, gb - f * k, right, gb - (a + r) * k, WAIT_COLOUR);
        }
    }
    const f32 t = std::max(u / 16, 1.0f);
    // Guide lines at the frame times of 60 and 30 frames per second, pushed after the bars.
    for (f32 ms : {16.666666f, 33.333332f}) perf_rect(x0, gb - ms * k, gr, gb - ms * k + t, {1, 1, 1, 0.5f});
    const f32 xl = gr + u;
    static const char* const legend[4] = {"perftest.legend.sim", "perftest.legend.render", "perftest.legend.wait",
                                          "perftest.legend.fps"};
    const Perf_Rgba swatch[3] = {SIM_COLOUR, RENDER_COLOUR, WAIT_COLOUR};
    for (i32 i = 0; i < 4; i++) {
        // Each of the four entries gets a quarter of the graph's height, with its text centred in
        // it. The last one shows a thin line instead of a square, to match the guide lines.
        const f32 ly = yg + (f32)i * Hg / 4 + (Hg / 4 - u) / 2;
        if (i < 3) perf_rect(xl, ly + 0.15f * u, xl + 0.7f * u, ly + 0.85f * u, swatch[i]);
        else perf_rect(xl, ly + 0.45f * u, xl + 0.7f * u, ly + 0.45f * u + t, {1, 1, 1, 0.8f});
        perf_text(xl + 1.2f * u, ly, u, PERF_LABEL, lang_get(legend[i]));
    }

    // The six costliest simulation passes (the quarter-second averages), then the render laps.
    y = gb + 0.3f * G;
    const Frame_Averages& avg = frame_figures.avg;
    std::array<i32, PHASE_COUNT> order{};
    for (i32 i = 0; i < PHASE_COUNT; i++) order[(size_t)i] = i;
    // Sorts phase numbers, not the figures, so each number still finds its name and time. Being
    // stable, it keeps passes with equal times in phase order instead of letting them swap places.
    std::stable_sort(order.begin(), order.end(), [&](i32 a, i32 b) { return avg.phase_ms[a] > avg.phase_ms[b]; });
    auto pass = [&](i32 i) { return Perf_Pair{pass_key(order[(size_t)i]), avg.phase_ms[order[(size_t)i]]}; };
    perf_text(x0, y, u, PERF_LABEL, lang_get("perftest.sim_passes"));
    // Rows start 7 cells in to leave room for the heading, and the second row of each group lines
    // up under the first.
    perf_row(x0 + 7 * u, y, u, {pass(0), pass(1), pass(2)});
    y += G;
    perf_row(x0 + 7 * u, y, u, {pass(3), pass(4), pass(5)});
    y += G;
    perf_text(x0, y, u, PERF_LABEL, lang_get("perftest.render_laps"));
    perf_row(x0 + 7 * u, y, u, {{"perftest.lap.prep", avg.draw.prep_ms}, {"perftest.lap.draw", avg.draw.world_ms}});
    y += G;
    perf_row(x0 + 7 * u, y, u, {{"perftest.lap.hud", avg.draw.hud_ms}, {"perftest.lap.present", avg.draw.end_ms}});

    // The battle.
    y += G + 0.3f * G;
    struct Entry {
        const char* key;
        std::string_view value;
        Perf_Rgb colour;
    };
    // Each perf_commas call takes a pool slot, and the stored views point into those slots until
    // hand_over prints them.
    const Entry entries[6] = {
        {"perftest.scene.zombies", perf_commas(units.n_zombie), PERF_ZOMBIE_GREEN},
        {"perftest.scene.civilians", perf_commas(units.n_civilian), PERF_VALUE},
        {"perftest.scene.police", perf_commas(units.n_police), PERF_VALUE},
        {"perftest.scene.rounds", perf_commas((i64)shot_effects.bullets.size()), PERF_VALUE},
        {"perftest.scene.units", perf_commas(units.count), PERF_VALUE},
        {"perftest.scene.speed", speed_label(game_status.game_speed), PERF_VALUE},
    };
    // Two entries share a line, so the number of entries must stay even or i + 1 would run past
    // the array. The left value ends at cell 18 and the right label starts at cell 21.
    for (i32 i = 0; i < 6; i += 2) {
        perf_text(x0, y, u, PERF_LABEL, lang_get(entries[i].key));
        perf_text_right(x0 + 18 * u, y, u, entries[i].colour, entries[i].value);
        perf_text(x0 + 21 * u, y, u, PERF_LABEL, lang_get(entries[i + 1].key));
        perf_text_right(xr, y, u, entries[i + 1].colour, entries[i + 1].value);
        y += G;
    }
}

namespace {

// The lists to the rendering layer: the rectangles into the overlay's batch,
// the texts onto text layer 6, each at its own cell size.
void hand_over(f32 cw, f32 ch) {
    rect_batch_upload(&ui_layers.perftest, perf_draw.rects);
    text_layer(6);
    if (font_current_slot() >= 8) text_frame_begin(hud_scale_for(ch, true), config.font_file_height);
    else text_frame_begin(1.0f, 1.0f);
    text_origin(0, 0);
    for (i32 i = 0; i < perf_draw.text_count; i++) {
        const Perf_Text& t = perf_draw.texts[(size_t)i];
        // The canvas is resized per text so that a cell of 8 canvas units comes out t.size UI
        // units wide. At size 16 a 1920-wide canvas becomes 960, and since positions are in cells,
        // x = 320 becomes column 20.
        text_canvas(cw * 8 / t.size, ch * 8 / t.size);
        text_pos(t.x / t.size, t.y / t.size);
        text_color(t.colour[0], t.colour[1], t.colour[2]);
        text_print(t.text);
    }
    // Back to layer 0, so that texts printed later don't land on the overlay's layer.
    text_layer(0);
}

}  // namespace

void perftest_overlay_draw() {
    const Perf_Phase phase = perf_test.phase;
    // Set before the early return, so it also turns false once the test is neither running nor
    // done. The lists and the uploaded rectangles aren't emptied then.
    ui_layers.perftest_shown = phase == Perf_Phase::Running || phase == Perf_Phase::Done;
    if (!ui_layers.perftest_shown) return;
    const V2 canvas = ui_size();
    const i32 cap = perf_unit_cap(ui_scale_factor(), app_dpi_scale());
    if (phase == Perf_Phase::Done) perftest_results_draw(canvas.x, canvas.y, cap);
    else perftest_running_draw(canvas.x, canvas.y, cap);
    hand_over(canvas.x, canvas.y);
}
