// The machine description: the processor's name from a /proc/cpuinfo text and
// cores and threads counted from a sysfs cpu folder.
#include <gtest/gtest.h>

#include "devtools/perftest_stats.h"
#include "platform/machine.h"
#include "support/temp_dir.h"

namespace {

TEST(Machine, ModelNameFromCpuinfo) {
    const char* info =
        "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel\t\t: 158\n"
        "model name\t: Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz  \nflags\t\t: fpu\n\n"
        "processor\t: 1\nmodel name\t: Other\n";
    EXPECT_EQ(cpuinfo_model_name(info), "Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz");
    EXPECT_EQ(perf_cpu_name_of(cpuinfo_model_name(info)), "Intel Core i5-8400 CPU @ 2.80GHz");
    EXPECT_EQ(cpuinfo_model_name("processor : 0\nmodel : 1\n"), "");
    EXPECT_EQ(perf_cpu_name_of(cpuinfo_model_name("")), "?");
}

TEST(Machine, CoresAndThreadsFromSysfs) {
    Temp_Dir t;
    // Two packages, two cores each, two threads per core; entries that are no cpu are skipped.
    int n = 0;
    for (int package = 0; package < 2; ++package)
        for (int core = 0; core < 2; ++core)
            for (int thread = 0; thread < 2; ++thread) {
                std::string d = t.path + "/cpu" + std::to_string(n++) + "/topology/";
                put_file(d + "core_id", std::to_string(core) + "\n");
                put_file(d + "physical_package_id", std::to_string(package) + "\n");
            }
    put_file(t.path + "/cpufreq/topology/core_id", "0\n");
    put_file(t.path + "/cpu99/online", "0\n");  // no topology: not counted
    Cpu_Topology got = cpu_topology_of(t.path);
    EXPECT_EQ(got.threads, 8);
    EXPECT_EQ(got.cores, 4);
    Cpu_Topology none = cpu_topology_of(t.path + "/missing");
    EXPECT_EQ(none.cores, 0);
    EXPECT_EQ(none.threads, 0);
}

}  // namespace
