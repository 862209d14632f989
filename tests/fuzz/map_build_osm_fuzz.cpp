// Fuzz target: map_build's input readers on any bytes. The first byte picks
// what the rest is (bits 0-1: an OpenStreetMap XML file, the same packed with
// bzip2, a PBF file, or an Overpass answer saved as .json) and whether a box
// is given (bit 2) or taken from the file. A file read gives an answer of
// elements whose points lie on the globe and a valid box on it; a refused one
// says why. An answer's extent, when it has one, is a valid box.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_dir.h"
#include "map_build/osm_file.h"
#include "platform/files.h"

using json = nlohmann::json;
using map_build::Box;

namespace {

void check_points(const json& geometry) {
    if (!geometry.is_array()) abort();
    for (const json& p : geometry) {
        const f64 lat = p.at("lat").get<f64>(), lon = p.at("lon").get<f64>();
        if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] { return chdir(fuzz_dir().c_str()) == 0; }();
    if (!ready) abort();
    if (size == 0 || size > 1 << 20) return 0;
    static const char* const NAMES[4] = {"in.osm", "in.osm.bz2", "in.osm.pbf", "in.json"};
    const std::string name = NAMES[data[0] & 3];
    const std::string_view bytes((const char*)data + 1, size - 1);
    Box box;
    bool have_box = data[0] & 4;
    if (have_box) box = {13.25, 53.55, 13.26, 53.56};
    if (name == "in.json") {
        Box extent;
        if (map_build::answer_extent(std::string(bytes), &extent) && !extent.valid()) abort();
        return 0;
    }
    if (!file_write_all(name, bytes)) abort();
    std::string answer, error;
    const bool given = have_box;
    if (!map_build::osm_file_answer(name, &box, &have_box, &answer, &error)) {
        if (error.empty() || !answer.empty()) abort();
        return 0;
    }
    if (given && !have_box) abort();
    if (!box.valid() || std::fabs(box.west) > 180 || std::fabs(box.east) > 180 || std::fabs(box.south) > 90 ||
        std::fabs(box.north) > 90)
        abort();
    const json root = json::parse(answer);
    for (const json& el : root.at("elements")) {
        const std::string type = el.at("type").get<std::string>();
        if (type == "node") {
            check_points(json::array({el}));
        } else if (type == "way") {
            check_points(el.at("geometry"));
        } else if (type == "relation") {
            for (const json& m : el.at("members"))
                if (m.contains("geometry")) check_points(m["geometry"]);
        } else {
            abort();
        }
    }
    return 0;
}
