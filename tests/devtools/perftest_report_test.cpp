// The performance test's report: table cells, the timeline's 5-second rows,
// a run stopped in its warm-up, the report's name within one second and a
// write that fails leaving nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/game_status.h"
#include "devtools/perftest.h"
#include "perftest_fixture.h"
#include "devtools/perftest_report.h"
#include "lang/lang.h"
#include "platform/files.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

struct Report_Fixture : Perftest_Fixture {};

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < s.size()) {
        size_t nl = s.find('\n', at);
        if (nl == std::string::npos) nl = s.size();
        out.push_back(s.substr(at, nl - at));
        at = nl + 1;
    }
    return out;
}

std::tm utc_of(int year, int mon, int day, int h, int m, int s) {
    std::tm t{};
    t.tm_year = year - 1900, t.tm_mon = mon - 1, t.tm_mday = day, t.tm_hour = h, t.tm_min = m, t.tm_sec = s;
    return t;
}

}  // namespace

TEST(PerfReport, CellsAreRightAlignedAndWideValuesPushTheRowRight) {
    struct Case {
        i32 width;
        f64 value;
        const char* fmt;
        const char* want;
    };
    const Case cases[] = {
        {6, 42, "%.0f", "    42"},
        {9, 59.94, "%.1f", "     59.9"},
        {4, 123456.5, "%.1f", "123456.5"},  // wider than its column: whole
        {3, 100, "%.0f", "100"},
    };
    for (const Case& c : cases) {
        std::string out = "|";
        perf_col(&out, c.width, c.fmt, c.value);
        EXPECT_EQ(out, std::string("|") + c.want);
    }
}

TEST_F(Report_Fixture, TimelineHasARowPerFiveSecondsOfTheMeasurement) {
    // 10 ms frames (2 ms sim, 5 ms render of which 1 ms waiting) over the
    // whole measured stretch, and a scene sample every second.
    struct Case {
        f32 seconds;
        size_t rows;
        const char* last_s;
    };
    for (const Case c : {Case{60, 12, "55"}, Case{62, 13, "60"}, Case{3, 1, "0"}}) {
        perftest_reset();
        const f32 w = 5, L = std::max(c.seconds, 5.0f);
        for (i32 i = 0; (f32)i * 0.01f < L; i++)
            perf_test.samples.push_back({10, 2, 5, 1, w + (f32)i * 0.01f, Perf_View::Overview});
        for (i32 s = 0; s <= (i32)(w + L); s++) perf_test.scenes.push_back({(f32)s, 1000 + s, 500 - s, 0, 0, 7});
        std::string out;
        perf_report_timeline(&out, w, c.seconds);
        const std::vector<std::string> rows = lines_of(out);
        ASSERT_EQ(rows.size(), c.rows) << c.seconds;
        EXPECT_EQ(rows.back().substr(0, 8), std::string(8 - std::strlen(c.last_s), ' ') + c.last_s);
        // Each bucket's figures, its view by the bucket's start and the last
        // scene up to its end (t + 5 = 10 s of test time).
        EXPECT_EQ(rows[0], "       0  Overview          100.0    100.0     2.00       4.00      1010        490        7");
    }
}

TEST_F(Report_Fixture, TimelineSkipsBucketsWithoutSamples) {
    for (f32 t : {5.5f, 20.0f}) perf_test.samples.push_back({16, 1, 1, 0, t, Perf_View::Overview});
    std::string out;
    perf_report_timeline(&out, 5, 60);
    const std::vector<std::string> rows = lines_of(out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(0, 8), "       0");
    EXPECT_EQ(rows[1].substr(0, 8), "      15");
}

TEST_F(Report_Fixture, EscInTheWarmUpSavesAReportThatMeasuredNothing) {
    Temp_Cwd cwd;
    perftest_set_phase(Perf_Phase::Running);
    perftest_finish(true);
    EXPECT_EQ(perf_test.phase, Perf_Phase::Done);
    EXPECT_TRUE(perf_test.stopped);
    EXPECT_EQ(perf_test.stats.count, 0);
    EXPECT_EQ(perf_test.kept_up, 0);
    ASSERT_TRUE(perf_test.report_saved);
    EXPECT_EQ(perf_test.report_path.rfind("logs/perftest-", 0), 0u) << perf_test.report_path;
    std::string text;
    ASSERT_TRUE(file_read_all(perf_test.report_path, &text));
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_EQ(lines.size(), 8u);  // six header lines, the blank after them, the note
    EXPECT_EQ(lines[0].rfind("Brindlemark -- performance test, ", 0), 0u);
    EXPECT_NE(lines[1].find("optimization -O"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2].rfind("CPU ", 0), 0u);
    EXPECT_EQ(lines[3].rfind("Linux, OpenGL, window ", 0), 0u) << lines[3];
    EXPECT_TRUE(lines[4].ends_with(" (stopped early with Esc)")) << lines[4];
    EXPECT_EQ(lines[7], "No frames were measured.");
    // A second finish finds the run done and writes nothing more.
    perftest_finish(false);
    EXPECT_TRUE(perf_test.stopped);
    std::vector<Dir_Entry> files;
    ASSERT_TRUE(dir_list("logs", &files));
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(Report_Fixture, StopTakesPrecedenceOverACutShortRun) {
    perf_test.cut_short = true;
    EXPECT_TRUE(lines_of(perf_report_text(utc_of(2026, 1, 2, 3, 4, 5)))[4].ends_with(
        " (ended early: the simulation could not keep up)"));
    perf_test.stopped = true;
    EXPECT_TRUE(lines_of(perf_report_text(utc_of(2026, 1, 2, 3, 4, 5)))[4].ends_with(" (stopped early with Esc)"));
}

TEST_F(Report_Fixture, ReportsInOneSecondGetTheirOwnNames) {
    Temp_Dir dir;
    const std::tm t = utc_of(2026, 12, 18, 9, 5, 7);
    const std::string want[] = {"/perftest-2026-12-18-090507.txt", "/perftest-2026-12-18-090507-2.txt",
                                "/perftest-2026-12-18-090507-3.txt"};
    for (const std::string& w : want) {
        const std::string path = perf_report_path(dir.path + "/logs", t);
        EXPECT_EQ(path, dir.path + "/logs" + w);
        ASSERT_TRUE(perf_report_write(path, "report\n"));
    }
    std::vector<Dir_Entry> files;
    ASSERT_TRUE(dir_list(dir.path + "/logs", &files));
    EXPECT_EQ(files.size(), 3u);  // nothing replaced, no temporary file left
}

TEST_F(Report_Fixture, AFailedRenameLeavesNoHalfFile) {
    Temp_Dir dir;
    // A folder that is not empty stands where the report goes: the rename fails.
    const std::string path = dir.path + "/perftest-2026-12-18-090507.txt";
    ASSERT_TRUE(dir_make(path));
    ASSERT_TRUE(file_write_all(path + "/keep", "x"));
    EXPECT_FALSE(perf_report_write(path, std::string(100000, 'r')));
    std::vector<Dir_Entry> files;
    ASSERT_TRUE(dir_list(dir.path, &files));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].is_dir);
}
