// What the game runs on and how it was built, for the reports that describe
// the machine: the processor's brand text, its cores and threads, and the
// build's type and optimisation flag.
// Entry points: cpu_brand, cpuinfo_model_name, cpu_topology, cpu_topology_of,
// build_type_name, build_optimisation.
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"

// The processor's brand text as the processor gives it (cpuid leaves
// 0x80000002 to 0x80000004 where there are such), else the first "model name"
// of /proc/cpuinfo; blanks at both ends removed; "" when neither says. Read
// once and remembered.
const std::string& cpu_brand();
// The value of the first "model name" line of a /proc/cpuinfo text (blanks at
// both ends removed), "" when there is none.
std::string cpuinfo_model_name(std::string_view cpuinfo);

struct Cpu_Topology {
    i64 cores = 0;    // distinct (package, core) pairs
    i64 threads = 0;  // logical processors
};
// Counted from a sysfs cpu folder (normally /sys/devices/system/cpu): every
// "cpuN" entry with a readable topology/core_id is a thread, and each distinct
// physical_package_id and core_id pair a core. Both 0 when none can be read.
Cpu_Topology cpu_topology_of(const std::string& sysfs_cpu);
// This machine's, read once and remembered.
const Cpu_Topology& cpu_topology();

// The build's type ("Debug", "RelWithDebInfo", ...) and its optimisation flag ("-O0", "-O2", ...).
const char* build_type_name();
const char* build_optimisation();
// The graphics interface the game draws through.
constexpr const char* GRAPHICS_BACKEND_NAME = "OpenGL";
