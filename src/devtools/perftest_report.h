// The performance test's report file: when a run leaves its running phase the
// results are computed and a plain-text report goes to logs/ as
// "perftest-YYYY-MM-DD-HHMMSS.txt" (UTC; a second report in the same second
// gets "-2", "-3" ...): this machine and build, the settings, the verdict,
// the frame figures, the time split, a table by camera view, the battle and a
// timeline in 5-second steps. The file is written to a temporary name and
// renamed, so a failed write leaves no half file.
// Entry points: perftest_finish (perftest.h), perftest_write_report,
// perf_report_text, perf_report_timeline, perf_report_path, perf_report_write,
// perf_col, perf_results_compute.
#pragma once
#include <ctime>
#include <string>
#include <string_view>

#include "core/base.h"

// The results of a finished run into perf_test: sim and real seconds, kept-up,
// the statistics overall and by view, the passes' averages.
void perf_results_compute();
// Builds the path, writes the report and records both in perf_test.
void perftest_write_report();
// The report's whole text for the run in perf_test, stamped with utc.
std::string perf_report_text(const std::tm& utc);
// The timeline's rows: one per 5 s of the measurement that holds samples.
void perf_report_timeline(std::string* out, f32 warmup_seconds, f32 seconds);
// "<folder>/perftest-YYYY-MM-DD-HHMMSS.txt", or with "-2", "-3" ... when taken.
std::string perf_report_path(const std::string& folder, const std::tm& utc);
// Writes the text as the file's whole contents (the folder made when
// missing) under a temporary name, then renames it; false leaves nothing.
bool perf_report_write(const std::string& path, std::string_view text);
// One right-aligned table cell: the value formatted, padded on the left to
// width; wider values are written whole.
void perf_col(std::string* out, i32 width, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
