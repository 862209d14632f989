/*
 * Builds the globe's pins from the scenario list and works out where the nuke clouds and
 * satellites stand. globe_build_pins refills globe_view.pins, taking each pin's place from
 * globe_entry_place and its progress from globe_pin_state, and globe_satellite_count later counts
 * those states. Clouds live in globe_pins_state and need globe_nukes_age to expire, while a
 * satellite stores nothing: its place is computed afresh from its index and the time.
 */
#include "globe/globe_pins.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "install/stage_outline.h"
#include "config/config.h"
#include "core/hash.h"
#include "globe/globe_file.h"
#include "platform/files.h"

Globe_Pins_State globe_pins_state;

namespace {

constexpr f64 DEG = M_PI / 180.0;

bool finite_pair(const f64 v[2]) { return std::isfinite(v[0]) && std::isfinite(v[1]); }

// A satellite's fixed draw in [0, 1) for one salt.
f64 unit_draw(u32 g, u32 salt) { return (f64)(lowbias32(g ^ salt) >> 8) * (1.0 / 16777216.0); }

// A zero-length vector comes back as the default value instead of being divided by zero.
Globe_D3 normalise(Globe_D3 v) {
    const f64 l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0 ? Globe_D3{v.x / l, v.y / l, v.z / l} : Globe_D3{};
}

Globe_D3 cross(Globe_D3 a, Globe_D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

}  // namespace

bool globe_entry_pinned(const Scenario_Entry& e) { return e.map_present && !e.hand_drawn; }

// Reads the 48-byte header as magic at 0, version at 4, size at 8, origin at 16 and scale at 32.
// The pin may already be partly written when this returns false, so callers must drop it then.
bool globe_entry_place(const Scenario_Entry& e, Globe_Pin* pin) {
    std::ifstream f(e.map_path, std::ios::binary);
    if (e.map_path.empty() || !f) return false;
    unsigned char head[48];
    f.read((char*)head, sizeof head);
    if (f.gcount() != (std::streamsize)sizeof head || std::memcmp(head, "QAM1", 4) != 0) return false;
    u32 version;
    f32 size[2];
    f64 origin[2], scale[2];
    std::memcpy(&version, head + 4, 4);
    std::memcpy(size, head + 8, 8);
    std::memcpy(origin, head + 16, 16);
    std::memcpy(scale, head + 32, 16);
    // Written as !(x > 0) so that a NaN scale fails too; the scales are divisors below.
    if (version < 2 || version > 13 || !(scale[0] > 0) || !(scale[1] > 0)) return false;
    // A header whose numbers are not finite places nothing.
    if (!finite_pair(origin) || !finite_pair(scale) || !std::isfinite(size[0]) || !std::isfinite(size[1])) return false;
    std::vector<V2> sampled;
    std::string text;
    if (!e.file_path.empty() && file_read_all(e.file_path, &text, CAMPAIGN_FILE_MAX)) {
        const Campaign c = campaign_parse(text);
        const f64 co[2] = {c.origin_lon, c.origin_lat}, cs[2] = {c.map_mx, c.map_my};
        // The campaign's origin and scale replace the header's together or not at all, since
        // metres turn into degrees correctly only with a matching pair.
        if (c.map_mx > 0 && c.map_my > 0 && finite_pair(co) && finite_pair(cs)) {
            origin[0] = co[0];
            origin[1] = co[1];
            scale[0] = cs[0];
            scale[1] = cs[1];
        }
        if (!c.stages.empty() && c.stages[0].outline.size() > 2) spline_sample_closed(c.stages[0].outline, &sampled);
    }
    // The default place is the middle of the map: a width of 4000 at a scale of 80000 per degree
    // puts the pin 0.025 degrees east of the origin.
    pin->lon = origin[0] + (size[0] / 2.0) / scale[0];
    pin->lat = origin[1] + (size[1] / 2.0) / scale[1];
    pin->outline.clear();
    // This has to come before the sums, because one NaN point would make the mean NaN and cost the
    // entry its pin.
    std::erase_if(sampled, [](V2 p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
    if (sampled.size() >= 3) {
        f64 sx = 0, sy = 0;
        for (V2 p : sampled) {
            sx += p.x;
            sy += p.y;
            // A point whose degrees pass a double's range has no place on the globe.
            const V3 v = globe_unit_vector(p.x / scale[0] + origin[0], p.y / scale[1] + origin[1]);
            if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) pin->outline.push_back(v);
        }
        if (pin->outline.size() < 3) pin->outline.clear();
        // The pin moves to the mean of the sampled points: x values averaging 3000 at a scale of
        // 60000 give origin plus 0.05 degrees. Points left out of the drawn outline still count
        // here.
        pin->lon = origin[0] + sx / (f64)sampled.size() / scale[0];
        pin->lat = origin[1] + sy / (f64)sampled.size() / scale[1];
    }
    return std::isfinite(pin->lon) && std::isfinite(pin->lat);
}

u8 globe_pin_state(const Progress* p, i64 stages) {
    if (!p) return 0;
    // Progress may hold fewer records than there are stages. With 2 records for 3 stages, have is
    // 2, so the result can be 1 but not 2.
    const i64 have = std::min<i64>((i64)p->stages.size(), std::max<i64>(stages, 0));
    if (stages > 0 && have == stages) {
        bool all = true;
        for (i64 i = 0; i < stages && all; ++i) all = p->stages[(size_t)i].badge != 0 || p->stages[(size_t)i].won;
        if (all) return 2;
    }
    if (p->resume_stage > 0 && p->resume_stage < stages) return 1;
    for (i64 i = 0; i < have; ++i)
        if (p->stages[(size_t)i].played) return 1;
    return 0;
}

void globe_build_pins() {
    std::vector<Globe_Pin>& pins = globe_view.pins;
    pins.clear();
    globe_pins_state.list_build = scenario_list_builds;
    globe_pins_state.locks_off = campaign_locks_off;
    for (int pass = 0; pass < 2; ++pass) {
        for (i64 e = 0; e < (i64)scenario_list.size(); ++e) {
            const bool locked = campaign_entry_locked(e);
            // Pass 0 keeps the locked entries and pass 1 the open ones.
            if (locked != (pass == 0)) continue;
            Globe_Pin pin;
            const Scenario_Entry& en = scenario_list[(size_t)e];
            if (!globe_entry_pinned(en) || !globe_entry_place(en, &pin)) continue;
            pin.entry = e;
            pin.locked = locked;
            // menu_progress can be shorter than the scenario list; an entry beyond its end counts
            // as not played.
            const Progress* p = e < (i64)menu_progress.size() ? &menu_progress[(size_t)e] : nullptr;
            pin.state = globe_pin_state(p, scenario_list[(size_t)e].stages);
            pins.push_back(std::move(pin));
        }
    }
}

bool globe_nuke_at(const Globe_Camera& cam, f32 x, f32 y) {
    f64 lon, lat;
    if (!globe_screen_ray(cam, x, y, &lon, &lat)) return false;
    Globe_Pins_State& s = globe_pins_state;
    if (s.nukes.size() >= GLOBE_NUKES_MAX) s.nukes.erase(s.nukes.begin());
    // Unsigned arithmetic wraps here by design, stepping the seed on for each cloud.
    s.nuke_random = s.nuke_random * 1664525u + 1013904223u;
    const f64 l = lon * DEG, p = lat * DEG;
    s.nukes.push_back({{std::cos(p) * std::cos(l), std::cos(p) * std::sin(l), std::sin(p)}, 0, s.nuke_random});
    return true;
}

void globe_nukes_age(f32 dt) {
    if (!(dt > 0)) return;
    // The floor of 0.1 seconds keeps a zero or negative setting from removing clouds on their
    // first ageing.
    const f32 life = std::max(config.mushroom_duration, 0.1f);
    std::vector<Globe_Nuke>& n = globe_pins_state.nukes;
    for (Globe_Nuke& k : n) k.age += dt;
    std::erase_if(n, [life](const Globe_Nuke& k) { return k.age >= life; });
}

i64 globe_satellite_count() {
    if (globe_pins_state.sat_override >= 1) return globe_pins_state.sat_override;
    i64 n = 0;
    // Pins are counted, not campaigns, so a beaten campaign without a pin adds no satellite.
    for (const Globe_Pin& p : globe_view.pins) n += p.state == 2;
    return n;
}

// Every property comes from hashing the index with its own salt, so a satellite keeps its orbit
// from frame to frame; altering a salt changes that property for all of them.
Globe_D3 globe_satellite_at(i64 i, f64 t) {
    const u32 g = (u32)i * 2654435761u;
    // Angle a and height z, drawn evenly, give a unit vector n spread evenly over the sphere. It
    // is the normal of the orbit's plane.
    const f64 a = 2 * M_PI * unit_draw(g, 0xDF95DB04u), z = 2 * unit_draw(g, 0x5A7E1173u) - 1;
    const f64 rz = std::sqrt(std::max(1 - z * z, 0.0));
    const Globe_D3 n = {std::cos(a) * rz, std::sin(a) * rz, z};
    // The helper axis must not be parallel to n, or the cross product vanishes; near the poles the
    // x axis takes over. b1 and b2 then span the orbit's plane.
    const Globe_D3 h = std::fabs(z) < 0.9 ? Globe_D3{0, 0, 1} : Globe_D3{1, 0, 0};
    const Globe_D3 b1 = normalise(cross(n, h)), b2 = cross(n, b1);
    // The period is 0.8 to 1.2 times the setting, so 100 seconds gives orbits of 80 to 120. The
    // next line reverses about half of them.
    f64 w = 2 * M_PI / ((0.8 + 0.4 * unit_draw(g, 0xCBBD4E16u)) * std::max<f64>(config.globe_satellite_orbit_seconds, 1));
    if (unit_draw(g, 0x4DD138AFu) < 0.5) w = -w;
    const f64 phase = 2 * M_PI * unit_draw(g, 0xC7E4E520u);
    const f64 low = config.globe_satellite_low_km, high = std::max<f64>(low, config.globe_satellite_high_km);
    // Heights are kilometres over a globe of radius 1: 637.1 km gives rho 1.1.
    const f64 rho = 1 + (low + unit_draw(g, 0x51A9859Du) * (high - low)) / 6371.0;
    const f64 c = std::cos(w * t + phase), s = std::sin(w * t + phase);
    return {rho * (c * b1.x + s * b2.x), rho * (c * b1.y + s * b2.y), rho * (c * b1.z + s * b2.z)};
}

std::string globe_satellites_command(bool has_number, i64 n) {
    // Without a number the command asks for 3; zero or less goes back to counting beaten
    // campaigns.
    const i64 v = has_number ? n : 3;
    globe_pins_state.sat_override = v <= 0 ? 0 : v;
    return "globe satellites: " + std::to_string(globe_pins_state.sat_override);
}
