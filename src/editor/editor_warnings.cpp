#include "editor/editor_warnings.h"

#include "editor/editor_state.h"
#include "install/builder.h"

// Bodies still to come.
std::pair<f64, f64> ed_map_to_degrees(V2 p) { return {p.x, p.y}; }
V2 ed_degrees_to_map(f64 lon, f64 lat) { return {(f32)lon, (f32)lat}; }
void editor_warnings_take(std::span<const V2>, V2) {}
void editor_warnings_list() {}
i64 editor_warning_road(V2, i64) { return -1; }
void editor_warning_dismiss(i64) {}
std::string editor_warn_text() { return {}; }
void editor_warn_store() {}
