#include "devtools/perftest.h"

Perf_View perf_view_at(f32, f32, f32) { return Perf_View::Overview; }
void perftest_camera_setup(i32, i32, V2, V2) {}
Perf_Cam perftest_camera_at(f32, i32, i32) { return {}; }
Perf_Cam perf_cam_lerp(const Perf_Cam& a, const Perf_Cam&, f32) { return a; }
void perf_cam_apply(const Perf_Cam&) {}
