// The install's matching of building classes from place types, thinned by the density rule.
#include "install/building_class_match.h"

#include "config/config.h"
#include "install/install.h"

// The per-building arrays use the same index as the footprints in install_world.table.
Building_Classes building_classes;

namespace {

// Compares whole levels, with upper and lower case distinct: the words "fuel gas" match the path
// "amenity/fuel" at its second level, but not "amenity/fuel_depot".
bool word_in_path(std::string_view words, std::string_view path) {
    size_t i = 0;
    while (i < words.size()) {
        while (i < words.size() && (words[i] == ' ' || words[i] == '\t')) ++i;
        size_t a = i;
        while (i < words.size() && words[i] != ' ' && words[i] != '\t') ++i;
        std::string_view w = words.substr(a, i - a);
        // Blanks at the end of the list leave an empty word, which would otherwise equal an empty
        // level such as the one in "a//b".
        if (w.empty()) continue;
        size_t at = 0;
        for (;;) {
            size_t slash = path.find('/', at);
            std::string_view level = path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
            if (level == w) return true;
            if (slash == std::string_view::npos) break;
            at = slash + 1;
        }
    }
    return false;
}

}  // namespace

Class_List bldg_class_by_name(std::string_view name) {
    // The order must follow Class_List after None, because list k stands for class k + 1: index 0
    // is Fuel, index 6 is Trade.
    const std::string* lists[] = {&config.class_fuel,    &config.class_armory, &config.class_civic, &config.class_airlift,
                                  &config.class_evacuate, &config.class_medic,  &config.class_trade};
    for (int k = 0; k < 7; ++k)
        if (word_in_path(*lists[k], name)) return (Class_List)(k + 1);
    return Class_List::None;
}

void class_names_match(const Building_Types& t, std::span<const Class_List> type_class, std::span<Class_List> out) {
    for (size_t i = 0; i < out.size(); ++i) {
        Class_List best = Class_List::None;
        if (i < t.ranges.size()) {
            const Type_Range& r = t.ranges[i];
            // The range is also held to the end of t.types, so one that reaches too far is cut
            // short.
            for (u64 k = r.first; k < (u64)r.first + r.count && k < t.types.size(); ++k) {
                i32 ty = t.types[k].type;
                if (ty < 0 || (size_t)ty >= type_class.size()) continue;
                Class_List c = type_class[(size_t)ty];
                // The lowest enum value wins, whatever the order of the places: a building with a
                // Medic (6) and a Civic (3) place becomes Civic.
                if (c != Class_List::None && (best == Class_List::None || c < best)) best = c;
            }
        }
        out[i] = best;
    }
}

void building_classes_fill() {
    Building_Classes& bc = building_classes;
    const Install_World& w = install_world;
    bc.type_class.clear();
    for (const std::string& name : w.type_names) bc.type_class.push_back(bldg_class_by_name(name));
    size_t n = w.table.fp_start.size();
    // resize writes the default only into entries it adds. class_names_match then overwrites every
    // class, while picks and pursue flags already present keep their values here.
    bc.bldg_class.resize(n, Class_List::None);
    bc.bldg_pick.resize(n, 0);
    bc.bldg_police_pursue.resize(n, 0);
    bc.special_list.clear();
    bc.fuel_list.clear();
    class_names_match(w.building_types, bc.type_class, bc.bldg_class);

    // Thinning squares are laid in the map file's frame, so a stage's crop does not move them.
    std::vector<Pt2d> centres(n);
    std::vector<f64> areas(n);
    std::vector<u8> keep(n, 1), special(n);
    for (size_t i = 0; i < n; ++i) {
        V2 lo = i < w.table.box_min.size() ? w.table.box_min[i] : V2{};
        V2 hi = i < w.table.box_max.size() ? w.table.box_max[i] : V2{};
        // Adding the crop offset gives the map file's coordinates: a box from x 10 to 30 on a map
        // cropped by 200 has its centre at 220.
        centres[i] = {(f64)w.crop_offset.x + ((f64)lo.x + (f64)hi.x) / 2, (f64)w.crop_offset.y + ((f64)lo.y + (f64)hi.y) / 2};
        areas[i] = i < w.table.area.size() ? w.table.area[i] : 0;
        special[i] = bc.bldg_class[i] != Class_List::None;
    }
    special_density_keep(keep, centres, areas, special, w.building_types.flagged, config.class_density_max,
                         config.class_density_cell);
    for (size_t i = 0; i < n; ++i) {
        // Thinned buildings lose their class before the lists are filled, so both lists hold only
        // the ones kept, in rising index order.
        if (!keep[i]) bc.bldg_class[i] = Class_List::None;
        if (bc.bldg_class[i] == Class_List::None) continue;
        bc.special_list.push_back((i32)i);
        if (bc.bldg_class[i] == Class_List::Fuel) bc.fuel_list.push_back((i32)i);
    }
}

