// The results screen of a finished performance test: over the dimmed game a
// centred panel with the title, the scenario line, the verdict with its note
// and the limit, the frame figures and the time split (left), the table by
// camera view, the battle and the system (right), where the report went, and
// the buttons to run again or go back.
#include <algorithm>
#include <array>
#include <cmath>

#include "campaign/campaign.h"
#include "core/game_status.h"
#include "devtools/perftest.h"
#include "devtools/perftest_draw.h"
#include "devtools/perftest_stats.h"
#include "input/toolbar_labels.h"
#include "lang/lang.h"
#include "platform/app.h"
#include "platform/machine.h"
#include "render/scene.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "state/input_state.h"
#include "platform/build_version.h"
#include "state/sesslog.h"
#include "state/window_shell.h"
#include "text/text_measure.h"

namespace {

// Orange for the kept-up row when the simulation fell behind the chosen speed.
constexpr Perf_Rgb KEPT_UP_BEHIND{255, 170, 90};
constexpr Perf_Rgb BUTTON_TEXT{245, 248, 252};

// A text cut to a number of cells of the current font.
std::string_view cut(std::string_view s, f32 cells) { return text_fit(s, cells); }

// One label-and-value row from left to right: the label cut to what the value leaves.
void summary_row(f32 left, f32 right, f32 y, f32 size, std::string_view label, std::string_view value, Perf_Rgb colour) {
    // Two cells are held back, one for the label's indent and one as a gap. In a row 34 cells wide
    // a value of 7 characters leaves 34 - 7 - 2 = 25 cells for the label.
    const f32 cells = std::trunc((right - left) / size) - (f32)value.size() - 2;
    // A value longer than the row would make the count negative, so it stops at zero.
    perf_text(left + size, y, size, PERF_LABEL, cut(label, std::max(cells, 0.0f)));
    if (!value.empty()) perf_text_right(right, y, size, colour, value);
}

// The number goes through a language string, so a translation decides how the unit is written
// around it.
std::string_view ms_text(f64 v) { return lang_fill("perftest.ms", {{"n", perf_num(v)}}); }

// Draws both columns with one cursor y, which runs down the left column and is then set back to ys
// for the right one. The caller makes sure that samples exist.
void columns_draw(const Perf_Results_Layout& l, f32 ys) {
    const Perf_Test& p = perf_test;
    const Perf_Stats& s = p.stats;
    const f32 u = l.u, w = l.pitch, xl = l.col_left, xr = l.col_right;
    const std::string_view speed = speed_label(game_status.game_speed);

    // Left: the verdict, the frames, the time split.
    const i32 verdict = perf_verdict(s, p.kept_up);
    // The verdict is drawn at twice the size, so 17 cells fill the same 34 u as the normal lines.
    perf_text(xl, ys, 2 * u, PERF_VERDICT_COLOURS[verdict], cut(lang_get(PERF_VERDICT_KEYS[verdict]), 17));
    f32 y = ys + 2 * u + 0.35f * w;
    perf_text(xl, y, u, PERF_VALUE, cut(lang_get(PERF_VERDICT_NOTE_KEYS[verdict]), 34));
    y += w;
    perf_text(xl, y, u, PERF_LABEL, cut(lang_get(PERF_LIMIT_KEYS[perf_limit(s)]), 34));
    const f32 xle = xl + 34 * u;
    // Steps y down before drawing, so y stands on the line drawn last. Code that draws without
    // this helper has to add w itself first, and section headings add 1.5 w to leave half a line
    // free.
    auto row = [&](std::string_view label, std::string_view value, Perf_Rgb colour) {
        y += w;
        summary_row(xl, xle, y, u, label, value, colour);
    };
    y += 1.5f * w;
    perf_text(xl, y, u, PERF_SECTION, lang_get("perftest.sec.frames"));
    row(lang_get("perftest.done.avg_fps"), perf_num(s.avg_fps), perf_fps_colour(s.avg_fps));
    row(lang_get("perftest.done.low_fps"), perf_num(s.low_fps), perf_fps_colour(s.low_fps));
    row(lang_get("perftest.done.worst"), ms_text(s.max_ms), PERF_VALUE);
    row(lang_get("perftest.done.p50"), ms_text(s.p50_ms), PERF_VALUE);
    row(lang_get("perftest.done.p99"), ms_text(s.p99_ms), PERF_VALUE);
    const std::string_view slow30 = perf_commas(s.slow30), count = perf_commas(s.count);
    // A string_view need not end in a null character, so the lengths are passed through %.*s.
    row(lang_get("perftest.done.slow"), perf_pool_format("%.*s / %.*s", (int)slow30.size(), slow30.data(),
                                                         (int)count.size(), count.data()), PERF_VALUE);
    // The colour is chosen from the unrounded value: a share of 0.968 prints as "97%" but is still
    // below 97 and turns orange.
    const f64 kept = 100 * p.kept_up;
    row(lang_fill("perftest.done.kept_up", {{"speed", speed}}), perf_pool_format("%.0f%%", kept),
        kept >= 97 ? PERF_VALUE : KEPT_UP_BEHIND);

    y += 1.5f * w;
    perf_text(xl, y, u, PERF_SECTION, lang_get("perftest.sec.time"));
    row(lang_get("perftest.done.sim"), perf_num(s.avg_sim_ms), PERF_VALUE);
    // In the order of pass_avg slots 0 to 6, since one index picks both the name and the time.
    static const char* const pass_keys[7] = {"perftest.pass.danger", "perftest.pass.grid",   "perftest.pass.infect",
                                             "perftest.pass.fields", "perftest.pass.move",   "perftest.pass.combat",
                                             "perftest.pass.bldg"};
    std::array<i32, 7> order{0, 1, 2, 3, 4, 5, 6};
    // Sorts slot numbers instead of the times, largest time first, so names can still be looked
    // up. Averages of 0.2, 1.5, 0.1 and 0.9 with zeros after them give 1, 3, 0 as the three shown.
    // Equal times keep their slot order, which stops the line from flickering between names.
    std::stable_sort(order.begin(), order.end(), [&](i32 a, i32 b) { return p.pass_avg[(size_t)a] > p.pass_avg[(size_t)b]; });
    y += w;
    const std::string_view n0 = lang_get(pass_keys[order[0]]), n1 = lang_get(pass_keys[order[1]]),
                           n2 = lang_get(pass_keys[order[2]]);
    // Indented by 2 cells, hence cut to 32 to end at the column's edge.
    perf_text(xl + 2 * u, y, u, PERF_LABEL,
              cut(perf_pool_format("%.*s %.1f  %.*s %.1f  %.*s %.1f", (int)n0.size(), n0.data(), p.pass_avg[(size_t)order[0]],
                                   (int)n1.size(), n1.data(), p.pass_avg[(size_t)order[1]], (int)n2.size(), n2.data(),
                                   p.pass_avg[(size_t)order[2]]),
                  32));
    row(lang_get("perftest.done.render"), perf_num(s.avg_render_ms), PERF_VALUE);
    row(lang_get("perftest.done.wait"), perf_num(s.gpu_wait_ms), PERF_VALUE);
    const f64 cpu = s.avg_sim_ms + s.avg_render_ms;
    row(lang_get("perftest.done.cpu"), perf_num(cpu), PERF_VALUE);
    // The frame rate the processor's work alone would allow: 8 ms together gives 125 fps. A sum of
    // zero has no rate and the line is left out.
    if (cpu > 0) {
        y += w;
        perf_text(xl + 2 * u, y, u, PERF_LABEL,
                  cut(lang_fill("perftest.done.cpu_fps", {{"fps", perf_pool_format("%.0f", 1000 / cpu)}}), 32));
    }

    // Right: by view, the battle, the system.
    y = ys;
    perf_text(xr, y, u, PERF_SECTION, lang_get("perftest.sec.views"));
    y += w;
    // The headings end at cells 17, 24, 29 and 34, the same numbers as edges below; move both or
    // the figures no longer sit under them.
    perf_text_right(xr + 17 * u, y, u, PERF_LABEL, lang_get("perftest.col.fps"));
    perf_text_right(xr + 24 * u, y, u, PERF_LABEL, lang_get("perftest.col.low"));
    perf_text_right(xr + 29 * u, y, u, PERF_LABEL, lang_get("perftest.col.sim"));
    perf_text_right(xr + 34 * u, y, u, PERF_LABEL, lang_get("perftest.col.draw"));
    for (i32 v = 0; v < PERF_VIEW_COUNT; v++) {
        y += w;
        const Perf_Stats& vs = p.view_stats[(size_t)v];
        perf_text(xr + u, y, u, PERF_VIEW_BLUE, lang_get(PERF_VIEW_KEYS[v]));
        // A view the run never measured, for instance after an early stop, shows dashes instead of
        // zeros.
        if (vs.count == 0) {
            perf_text_right(xr + 17 * u, y, u, PERF_LABEL, "--");
            continue;
        }
        // Right-aligned under their headings; a number wider than its column
        // (a time of 100 ms or more) moves those left of it a cell clear of it.
        const std::string_view nums[4] = {perf_num(vs.avg_fps), perf_num(vs.low_fps), perf_num(vs.avg_sim_ms),
                                          perf_num(vs.avg_render_ms)};
        const Perf_Rgb colours[4] = {perf_fps_colour(vs.avg_fps), perf_fps_colour(vs.low_fps), PERF_VALUE, PERF_VALUE};
        static constexpr f32 edges[4] = {17, 24, 29, 34};
        // room is the furthest right the next number may end. It starts at the column's edge and
        // shrinks with each number drawn.
        f32 room = xr + 34 * u;
        // From right to left, because each number's place depends on the width of the one to its
        // right. A last number of 5 cells ends at 34 and leaves room up to 28, so the third ends
        // at 28 instead of 29; with 4 cells room is 29 and nothing moves.
        for (i32 c = 3; c >= 0; c--) {
            const f32 edge = std::min(xr + edges[c] * u, room);
            perf_text_right(edge, y, u, colours[c], nums[c]);
            room = edge - (perf_cells(nums[c]) + 1) * u;
        }
    }
    const f32 xre = xr + 34 * u;
    // The right column's twin of row, stepping the same y.
    auto rrow = [&](std::string_view label, std::string_view value, Perf_Rgb colour) {
        y += w;
        summary_row(xr, xre, y, u, label, value, colour);
    };
    auto from_to = [](i64 a, i64 b) {
        const std::string_view x = perf_commas(a), z = perf_commas(b);
        return perf_pool_format("%.*s -> %.*s", (int)x.size(), x.data(), (int)z.size(), z.data());
    };
    y += 1.5f * w;
    perf_text(xr, y, u, PERF_SECTION, lang_get("perftest.sec.battle"));
    // The end counts are read from units on each draw, so they are the final ones only as long as
    // the battle stands still behind the panel.
    rrow(lang_get("perftest.done.zombies"), from_to(p.zombies_at_start, units.n_zombie), PERF_ZOMBIE_GREEN);
    rrow(lang_get("perftest.done.civilians"), from_to(p.civilians_at_start, units.n_civilian), PERF_VALUE);
    rrow(lang_get("perftest.done.police"), perf_commas(p.max_police), PERF_VALUE);
    rrow(lang_get("perftest.done.rounds"), perf_commas(p.max_rounds), PERF_VALUE);
    rrow(lang_get("perftest.done.units"), perf_commas(p.max_units), PERF_VALUE);

    y += 1.5f * w;
    perf_text(xr, y, u, PERF_SECTION, lang_get("perftest.sec.system"));
    const Cpu_Topology& topo = cpu_topology();
    const std::string_view sim = perf_pool_format("%lld", (long long)std::max<i64>(sim_pool.threads, 1));
    // A core count of zero means the topology is not known, and then only the simulation threads
    // are named.
    const std::string_view lines[4] = {
        perf_pool_format("%s", perf_cpu_name().c_str()),
        topo.cores > 0 ? lang_fill("perftest.sys.cores", {{"cores", perf_commas(topo.cores)},
                                                          {"threads", perf_commas(topo.threads)}, {"sim", sim}})
                       : lang_fill("perftest.sys.sim_threads", {{"sim", sim}}),
        perf_pool_format("%s, %s, %dx%d%s", "Linux", GRAPHICS_BACKEND_NAME, app_width(), app_height(), crt_on ? ", CRT" : ""),
        lang_fill("perftest.sys.build", {{"version", sesslog_git_version()}, {"type", build_type_name()}}),
    };
    for (const std::string_view& line : lines) {
        y += w;
        // Indented by one cell, which leaves 33 of the 34.
        perf_text(xr + u, y, u, PERF_VALUE, cut(line, 33));
    }
}

}  // namespace

// Later shapes cover earlier ones, so the order is fixed: dimming, frame, panel, then texts and
// buttons. Drawing also stores the buttons' rectangles, labels and colours in perf_test.
void perftest_results_draw(f32 W, f32 H, i32 cap) {
    Perf_Test& p = perf_test;
    perf_draw_clear();
    perf_rect(0, 0, W, H, {0, 0, 0, 0.5f});
    const Perf_Results_Layout l = perf_results_layout(W, H, cap);
    const f32 u = l.u, w = l.pitch, E = l.left, T = l.top, D = l.width, Hp = l.height;
    const f32 mid = E + D / 2;
    // Reaches 2 pixels past the panel on each side; the panel drawn over it leaves only that rim
    // visible as a border.
    perf_rect(E - 2, T - 2, E + D + 2, T + Hp + 2, {0.45f, 0.80f, 0.55f, 0.55f});
    perf_rect(E, T, E + D, T + Hp, {0.03f, 0.035f, 0.045f, 0.95f});

    const std::string_view title = lang_get(p.stopped ? "perftest.done.stopped" : "perftest.done.title");
    // The title is drawn at double size when it fits with a cell free on each side. In a panel 80
    // u wide, 39 cells take 78 u and fit, 40 cells take 80 u and fall back to the normal size.
    const f32 ts = perf_cells(title) * 2 * u > D - 2 * u ? u : 2 * u;
    f32 y = T + u;
    perf_text_centred(mid, y, ts, PERF_TITLE, title);
    y += ts + 0.4f * w;
    const Campaign_Run& run = campaign_run;
    const std::string_view name = run.campaign.name.empty() ? std::string_view("?") : run.campaign.name;
    // The seconds are those simulated, not the configured length, so a run stopped early shows how
    // far it got. The stage is counted from 0 and shown from 1.
    const std::string_view subtitle = lang_fill(
        "perftest.done.subtitle", {{"name", name},
                                   {"n", perf_pool_format("%lld", (long long)run.stage + 1)},
                                   {"total", perf_pool_format("%zu", run.campaign.stages.size())},
                                   {"secs", perf_pool_format("%.0f", p.sim_seconds)},
                                   {"speed", speed_label(game_status.game_speed)},
                                   {"times", perf_pool_format("%lld", (long long)game_status.game_speed)}});
    // Two cells stay free on either side of a centred line.
    const f32 line_cells = D / u - 4;
    perf_text_centred(mid, y, u, PERF_LABEL, cut(subtitle, line_cells));
    y += w;
    perf_text_centred(mid, y, u, PERF_LABEL, cut(lang_get("perftest.done.same"), line_cells));
    y += w;
    perf_text_centred(mid, y, u, PERF_LABEL, cut(lang_get("perftest.done.biggest"), line_cells));
    const f32 ys = y + 1.5f * w;
    if (p.stats.count > 0) columns_draw(l, ys);
    else perf_text(l.col_left, ys, u, PERF_SECTION, cut(lang_get("perftest.done.no_data"), line_cells));

    // Where the report went, then the two buttons.
    const f32 h = std::round(1.8f * w);
    // The buttons are placed up from the panel's bottom edge, not down from the columns, so the
    // columns' length does not move them.
    const f32 yb = T + Hp - u - h;
    // An empty path means no report was attempted, and the line is left out.
    if (!p.report_path.empty())
        perf_text_centred(mid, yb - 1.3f * w, u, PERF_LABEL,
                          cut(lang_fill(p.report_saved ? "perftest.done.saved" : "perftest.done.not_saved",
                                        {{"path", p.report_path}}),
                              line_cells));
    const std::string_view labels[2] = {lang_get("perftest.btn.again"), lang_get("perftest.btn.menu")};
    // Both buttons get the width of the longer label plus 2 cells on each side: labels of 10 and
    // 14 cells make both 18 u wide.
    const f32 bw = (std::max(perf_cells(labels[0]), perf_cells(labels[1])) + 4) * u;
    // Centres the pair with its gap of 2 u. With u = 10, bw = 180 and D = 800 the margin is (800 -
    // 360 - 20) / 2 = 210 on both sides.
    const f32 first = std::round((D - 2 * bw - 2 * u) / 2 + E);
    const Perf_Rgba accents[2] = {{0.30f, 0.42f, 0.60f, 1}, {0.24f, 0.56f, 0.36f, 1}};
    const V2 mouse = input.mouse_pos;
    for (i32 i = 0; i < 2; i++) {
        // Index 0 is to run again, index 1 to go back. The rectangle is refreshed on each draw, so
        // it follows a resized window.
        Perf_Button& b = p.buttons[(size_t)i];
        b.x0 = first + (f32)i * (bw + 2 * u);
        b.x1 = b.x0 + bw;
        b.y0 = yb;
        b.y1 = yb + h;
        b.label.assign(labels[i]);
        b.colour = accents[i];
        const bool hover = mouse.x >= b.x0 && mouse.x <= b.x1 && mouse.y >= b.y0 && mouse.y <= b.y1;
        // The share of dark mixed into the accent, smaller under the mouse so the button lights
        // up. The first button's red is 0.55 * 0.09 + 0.45 * 0.30 = 0.18 at rest and 0.25 under
        // the mouse.
        const f32 t = hover ? 0.25f : 0.55f;
        const Perf_Rgba& a = accents[i];
        perf_rect(b.x0, b.y0, b.x1, b.y1, a);
        const Perf_Rgba dark{0.09f, 0.10f, 0.13f, 1};
        // Inset by 2 pixels, which leaves the pure accent as a border.
        perf_rect(b.x0 + 2, b.y0 + 2, b.x1 - 2, b.y1 - 2,
                  {t * dark[0] + (1 - t) * a[0], t * dark[1] + (1 - t) * a[1], t * dark[2] + (1 - t) * a[2],
                   t * dark[3] + (1 - t) * a[3]});
        perf_text_centred((b.x0 + b.x1) / 2, yb + std::round((h - u) / 2), u, BUTTON_TEXT, labels[i]);
    }
}
