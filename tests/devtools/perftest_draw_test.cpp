// The performance test's panels: the cell-size cap, the overlay's and the
// results screen's geometry at 1280x800 and 900 units wide, and what they
// draw staying inside their panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <string>

#include "config/config.h"
#include "core/game_status.h"
#include "devtools/perftest.h"
#include "perftest_fixture.h"
#include "devtools/perftest_draw.h"
#include "devtools/perftest_report.h"
#include "lang/lang.h"
#include "sim/units.h"
#include "support/test_paths.h"

namespace {

struct Draw_Fixture : Perftest_Fixture {};

struct Box {
    f32 x0, y0, x1, y1;
};

// Every text of the draw lists lies inside the box, and none was dropped.
void expect_texts_inside(const Box& b, const char* what) {
    ASSERT_GT(perf_draw.text_count, 0) << what;
    ASSERT_LT(perf_draw.text_count, PERF_TEXT_MAX) << what;
    ASSERT_LT(perf_draw.string_count, PERF_STRING_MAX) << what;
    for (i32 i = 0; i < perf_draw.text_count; i++) {
        const Perf_Text& t = perf_draw.texts[(size_t)i];
        const f32 right = t.x + perf_cells(t.text) * t.size;
        EXPECT_GE(t.x, b.x0) << what << ": " << t.text;
        EXPECT_LE(right, b.x1 + 0.01f) << what << ": " << t.text;
        EXPECT_GE(t.y, b.y0) << what << ": " << t.text;
        EXPECT_LE(t.y + t.size, b.y1) << what << ": " << t.text;
        // Texts on one line never run into each other.
        for (i32 j = 0; j < i; j++) {
            const Perf_Text& o = perf_draw.texts[(size_t)j];
            if (o.y + o.size <= t.y || t.y + t.size <= o.y) continue;
            const f32 o_right = o.x + perf_cells(o.text) * o.size;
            EXPECT_TRUE(right <= o.x + 0.01f || o_right <= t.x + 0.01f) << what << ": " << t.text << " | " << o.text;
        }
    }
}

bool drew(std::string_view text) {
    for (i32 i = 0; i < perf_draw.text_count; i++)
        if (perf_draw.texts[(size_t)i].text == text) return true;
    return false;
}

// A finished run: frames in every view, a saved report.
void finished_run() {
    perf_test.phase = Perf_Phase::Done;
    for (i32 i = 0; i < 900; i++)
        perf_test.samples.push_back({16.5f + (f32)(i % 7), 6, 9, 2, 5 + (f32)i / 15, (Perf_View)(i / 300)});
    std::vector<f32> scratch;
    perf_test.stats = perf_stats(perf_test.samples, std::nullopt, &scratch);
    for (i32 v = 0; v < PERF_VIEW_COUNT; v++)
        perf_test.view_stats[(size_t)v] = perf_stats(perf_test.samples, (Perf_View)v, &scratch);
    perf_test.kept_up = 0.9695;
    perf_test.pass_avg = {1.5, 0.2, 2.5, 3.5, 0.1, 0.3, 0.4, 1, 1, 1, 1, 1, 1, 1};
    perf_test.zombies_at_start = 12345, perf_test.civilians_at_start = 234567;
    perf_test.max_police = 1200, perf_test.max_rounds = 3400, perf_test.max_units = 345678;
    perf_test.report_path = "logs/perftest-2026-12-18-090507.txt";
    perf_test.report_saved = true;
}

}  // namespace

TEST(PerfDraw, CellCapFollowsTheDisplaysDensity) {
    struct Case {
        f32 ui_scale, dpi;
        i32 cap;
    };
    for (const Case c : {Case{1, 1, 16}, Case{1, 1.25f, 24}, Case{1, 2, 32}, Case{0.5f, 1, 32}, Case{2, 1, 16},
                         Case{1, 4, 32}})
        EXPECT_EQ(perf_unit_cap(c.ui_scale, c.dpi), c.cap) << c.ui_scale << " " << c.dpi;
}

TEST(PerfDraw, PanelGeometry) {
    // 1280 x 800 at the cap of 16: the overlay takes 16 (12 would fit too).
    const Perf_Overlay_Layout o = perf_overlay_layout(1280, 800, 16);
    EXPECT_EQ(o.u, 16);
    EXPECT_EQ(o.pitch, 21);
    EXPECT_EQ(o.margin, 12);
    EXPECT_EQ(o.right, 12 + 44 * 16);
    EXPECT_FLOAT_EQ(o.bottom, 12 + 20.6f * 21 + 24);
    EXPECT_EQ(perf_overlay_layout(1280, 800, 32).u, 16);  // the canvas, not the cap, holds it to 16
    EXPECT_EQ(perf_overlay_layout(900, 560, 16).u, 8);    // 0.56 x 900 < 44 x 12
    EXPECT_EQ(perf_overlay_layout(900, 560, 16).margin, 10);

    const Perf_Results_Layout r = perf_results_layout(1280, 800, 16);
    EXPECT_EQ(r.u, 16);
    EXPECT_EQ(r.pitch, 22);
    EXPECT_EQ(r.width, 1200);
    EXPECT_EQ(r.height, 668);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 66);
    EXPECT_EQ(r.col_left, 72);
    EXPECT_EQ(r.col_right, 72 + 37 * 16);
    EXPECT_EQ(perf_results_layout(900, 800, 16).u, 8);  // 0.96 x 900 = 864 < 75 x 12
    EXPECT_EQ(perf_results_layout(900, 800, 16).width, 600);
}

TEST_F(Draw_Fixture, OverlayStaysInsideItsPanel) {
    perf_test.phase = Perf_Phase::Running;
    perf_test.measuring = true;
    for (i32 i = 0; i < 300; i++) {
        const Perf_Sample s{(f32)(10 + i % 90), 4, 8, 3, 5 + (f32)i / 60, Perf_View::City};
        perf_test.ring[(size_t)perf_test.ring_next] = s;
        perf_test.ring_next = (perf_test.ring_next + 1) % PERF_RING;
        perf_test.ring_count = std::min<i64>(perf_test.ring_count + 1, PERF_RING);
        perf_test.samples.push_back(s);
        perf_hist_book(&perf_test.histogram, s.frame_ms);
        for (i32 k = 0; k < 4; k++) perf_test.sums[(size_t)k] += (&s.frame_ms)[k];
    }
    units.n_zombie = 123456, units.n_civilian = 1234567, units.count = 2345678;
    for (const auto& [w, h] : {std::pair{1280.0f, 800.0f}, std::pair{900.0f, 560.0f}}) {
        const Perf_Overlay_Layout l = perf_overlay_layout(w, h, 16);
        perftest_running_draw(w, h, 16);
        expect_texts_inside({l.margin, l.margin, l.right, l.bottom}, w == 1280 ? "overlay 1280" : "overlay 900");
        EXPECT_TRUE(drew(lang_get("perftest.title")));
        // 150 bars of three parts, the panel, track, bar, graph, two lines and four swatches.
        EXPECT_EQ(perf_draw.rects.rects.size(), 150u * 3 + 2 + 2 + 1 + 2 + 4);
    }
    units_reset();
}

TEST_F(Draw_Fixture, OverlayInTheWarmUpHasNoAverageYet) {
    perf_test.phase = Perf_Phase::Running;
    perf_test.ring[0] = {20, 5, 8, 2, 0.5f, Perf_View::Overview};
    perf_test.ring_count = 1, perf_test.ring_next = 1;
    perftest_running_draw(1280, 800, 16);
    i32 dashes = 0;
    for (i32 i = 0; i < perf_draw.text_count; i++) dashes += perf_draw.texts[(size_t)i].text == "--";
    EXPECT_EQ(dashes, 5 + 2);  // every avg, and both lows
    EXPECT_TRUE(drew("50.0"));  // the now column: 1000 / 20 ms
}

TEST_F(Draw_Fixture, ResultsStayInsideTheirPanelAndColumns) {
    finished_run();
    for (const auto& [w, h] : {std::pair{1280.0f, 800.0f}, std::pair{900.0f, 800.0f}}) {
        const Perf_Results_Layout l = perf_results_layout(w, h, 16);
        perftest_results_draw(w, h, 16);
        const char* what = w == 1280 ? "results 1280" : "results 900";
        expect_texts_inside({l.left, l.top, l.left + l.width, l.top + l.height}, what);
        // The columns keep apart: what starts in the left one ends before the right one.
        for (i32 i = 0; i < perf_draw.text_count; i++) {
            const Perf_Text& t = perf_draw.texts[(size_t)i];
            if (t.x >= l.col_left && t.x < l.col_right && t.y > l.top + 5 * l.pitch && t.y < perf_test.buttons[0].y0 - 2 * l.pitch) {
                EXPECT_LE(t.x + perf_cells(t.text) * t.size, l.col_left + 34 * l.u + 0.01f) << what << ": " << t.text;
            }
        }
        const Perf_Button& again = perf_test.buttons[0];
        const Perf_Button& back = perf_test.buttons[1];
        EXPECT_GE(again.x0, l.left);
        EXPECT_LT(again.x1, back.x0);
        EXPECT_LE(back.x1, l.left + l.width);
        EXPECT_LE(again.y1, l.top + l.height - l.u);
        EXPECT_EQ(again.label, lang_get("perftest.btn.again"));
        EXPECT_TRUE(drew(lang_get("perftest.verdict.great")));
        EXPECT_TRUE(drew("97%"));  // kept up 96.95%: rounded up, but drawn as falling behind
        for (i32 i = 0; i < perf_draw.text_count; i++)
            if (perf_draw.texts[(size_t)i].text == "97%") {
                EXPECT_EQ(perf_draw.texts[(size_t)i].colour, (Perf_Rgb{255, 170, 90}));
            }
    }
}

// A slow machine's view table: three-digit times and frame rates keep a
// cell between the columns' numbers, whatever their widths.
TEST_F(Draw_Fixture, ViewTableNumbersKeepApart) {
    finished_run();
    const struct {
        f64 fps, low, sim, draw;
    } cases[] = {{2.3, 1.1, 40.8, 214.3}, {144, 99.9, 123.4, 456.7}, {1234.5, 999.9, 1.25, 1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        for (Perf_Stats& v : perf_test.view_stats) {
            v.avg_fps = c.fps, v.low_fps = c.low, v.avg_sim_ms = c.sim, v.avg_render_ms = c.draw;
        }
        const std::string nums[4] = {std::string(perf_num(c.fps)), std::string(perf_num(c.low)),
                                     std::string(perf_num(c.sim)), std::string(perf_num(c.draw))};
        perftest_results_draw(1280, 800, 16);
        const Perf_Results_Layout l = perf_results_layout(1280, 800, 16);
        // The view rows' numbers, line by line, left to right.
        std::map<f32, std::vector<const Perf_Text*>> lines;
        for (i32 i = 0; i < perf_draw.text_count; i++) {
            const Perf_Text& t = perf_draw.texts[(size_t)i];
            if (t.x >= l.col_right && std::find(std::begin(nums), std::end(nums), t.text) != std::end(nums))
                lines[t.y].push_back(&t);
        }
        i64 rows = 0;
        for (auto& [y, row] : lines) {
            if (row.size() != 4) continue;
            ++rows;
            std::sort(row.begin(), row.end(), [](const Perf_Text* a, const Perf_Text* b) { return a->x < b->x; });
            for (size_t k = 1; k < row.size(); k++)
                EXPECT_GE(row[k]->x, row[k - 1]->x + (perf_cells(row[k - 1]->text) + 1) * l.u) << row[k]->text;
            EXPECT_LE(row.back()->x + perf_cells(row.back()->text) * l.u, l.col_right + 34 * l.u + 0.01f);
        }
        EXPECT_EQ(rows, PERF_VIEW_COUNT);
    }
}

TEST_F(Draw_Fixture, ResultsOfARunThatMeasuredNothing) {
    perf_test.phase = Perf_Phase::Done;
    perf_test.stopped = true;
    perftest_results_draw(1280, 800, 16);
    EXPECT_TRUE(drew(lang_get("perftest.done.stopped")));
    EXPECT_TRUE(drew("No frames were measured."));
    EXPECT_FALSE(drew(lang_get("perftest.sec.frames")));
    // No report was attempted: no footer line, the buttons stay.
    for (i32 i = 0; i < perf_draw.text_count; i++)
        EXPECT_EQ(perf_draw.texts[(size_t)i].text.find("logs/"), std::string_view::npos);
    EXPECT_TRUE(drew(lang_get("perftest.btn.menu")));
}

// The results screen names the run's speed as the saved report does ("at 2x
// speed" is the real-time speed the bar calls Normal), whatever the speed.
TEST_F(Draw_Fixture, ResultsNameTheSpeedAsTheReportDoes) {
    finished_run();
    for (const i32 speed : {1, 2, 4, 8, 16}) {
        game_status.game_speed = speed;
        const std::string report = perf_report_text(std::tm{});
        const size_t end = report.find(" speed");
        ASSERT_NE(end, std::string::npos);
        const size_t at = report.rfind(' ', end - 1) + 1;
        const std::string named = report.substr(at, end - at) + " speed";  // "2x speed"
        perftest_results_draw(1280, 800, 16);
        bool found = false;
        for (i32 i = 0; i < perf_draw.text_count; i++) {
            const std::string_view t = perf_draw.texts[(size_t)i].text;
            if (t.find("measured at") != std::string_view::npos) found = t.find(named) != std::string_view::npos;
        }
        EXPECT_TRUE(found) << named;
    }
}
