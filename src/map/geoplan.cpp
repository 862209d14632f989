// The generated campaign: stage radii, the campaign text, and file stems.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "map/geobuild.h"
#include "platform/files.h"

// Plans a generated campaign around a centre point and writes it out as text. geo_plan_campaign
// turns building areas and door positions into stage radii and civilian counts, using
// disc_area_in_rect to space the discs by the map area they cover. geo_campaign_text prints those
// stages below a header and the keys for a rebuild. geo_stem derives a repeatable file stem, and
// geo_free_stem numbers it if files of that name exist. Nothing is kept between calls.
f32 disc_area_in_rect(f32 r, V2 c, V2 lo, V2 hi) {
    if (!(r > 0)) return 0;
    f32 a = std::max(lo.x, c.x - r), b = std::min(hi.x, c.x + r);
    if (!(b > a)) return 0;
    f32 w = (b - a) / 1024;
    f64 sum = 0;
    for (int s = 0; s < 1024; s++) {
        f32 x = a + w * ((f32)s + 0.5f) - c.x;
        // Rounding can push r * r - x * x a little below zero at the rim, and the root would then
        // be NaN.
        f32 half = std::sqrt(std::max(0.0f, r * r - x * x));
        f32 top = std::min(hi.y, c.y + half), bottom = std::max(lo.y, c.y - half);
        if (top - bottom > 0) sum += top - bottom;
    }
    return w * (f32)sum;
}

// The first radius grows until it holds enough people, further radii climb in equal area ratios,
// and the whole map closes the list. With max_stages below 2 only the whole-map stage is returned.
std::vector<Geo_Stage> geo_plan_campaign(const Osm_Map& map, f64 centre_lat, f64 centre_lon, f32 final_radius,
                                         const Geo_Plan_Settings& s, V2* centre_m) {
    V2 c = {(f32)((centre_lon - map.origin_lon) * map.mx), (f32)((centre_lat - map.origin_lat) * map.my)};
    *centre_m = c;
    size_t nb = map.buildings.size();
    std::vector<i64> people(nb);
    std::vector<f32> dist(nb);
    i64 everyone = 0;
    for (size_t i = 0; i < nb; i++) {
        const Osm_Building& b = map.buildings[i];
        people[i] = (i64)(b.area * s.people_per_building_area + 0.5f);
        f32 dx = b.door.x - c.x, dy = b.door.y - c.y;
        dist[i] = std::sqrt(dx * dx + dy * dy);
        everyone += people[i];
    }
    auto count_within = [&](f32 r) {
        i64 n = 0;
        for (size_t i = 0; i < nb; i++)
            if (dist[i] >= 0 && dist[i] < r) n += people[i];
        return n;
    };
    f32 rmax = std::isnan(final_radius) ? 200.0f : std::max(final_radius, 200.0f);
    f32 r1 = std::min(s.stage1_radius, rmax);
    while (rmax > r1) {
        if (count_within(r1) >= s.min_stage1_civilians) break;
        r1 = std::min(r1 * 1.2f, rmax);
    }
    i64 np = s.boundary_points <= 0 ? 6 : std::clamp<i64>(s.boundary_points, 3, 64);
    std::vector<f32> radii = {r1};
    if (s.max_stages >= 2) {
        V2 lo, hi;
        if (map.size[0] > 0 && map.size[1] > 0) {
            lo = {0, 0};
            hi = {map.size[0], map.size[1]};
        } else {
            lo = hi = c;
            for (const Osm_Building& b : map.buildings) {
                lo = {std::min(lo.x, b.bbox_min.x), std::min(lo.y, b.bbox_min.y)};
                hi = {std::max(hi.x, b.bbox_max.x), std::max(hi.y, b.bbox_max.y)};
            }
        }
        f32 a1 = disc_area_in_rect(r1, c, lo, hi);
        f32 area = (hi.x - lo.x) * (hi.y - lo.y);
        f32 k = area / std::max(a1, 1.0f);
        // Smallest allowed ratio between neighbouring radii. A play area is a polygon with its
        // corners on the circle, so its sides come as close as r * cos(180 / np) to the centre.
        // Dividing by that cosine keeps the next polygon 2% outside the previous circle: about
        // 1.18 for 6 corners.
        f32 q = std::max((f32)(1.02 / cos_deg(180.0 / (f64)np)), 1.05f);
        i64 n = 1;
        if (k > 1) {
            f32 g = std::isnan(s.stage_area_growth) ? q * q : std::max(q * q, s.stage_area_growth);
            // Growth steps from the first disc to the whole map: k = 16 and g = 2 give 4. g is at
            // least 1.05 squared, so the divisor stays above zero.
            n = std::max<i64>(1, (i64)std::round(std::log(k) / std::log(g)));
        }
        // One stage is kept back for the whole map, so max_stages = 5 leaves at most 4 discs.
        i64 j = std::min<i64>(n, s.max_stages - 1);
        if (j >= 2) {
            f32 far_x = std::max(hi.x - c.x, c.x - lo.x), far_y = std::max(hi.y - c.y, c.y - lo.y);
            f32 reach = std::sqrt(far_x * far_x + far_y * far_y);
            // Try j discs; if two radii come out closer than q, start over with one fewer, down to
            // the first disc alone.
            while (j >= 2) {
                radii = {r1};
                bool kept = true;
                for (i64 m = 1; m <= j - 1 && kept; m++) {
                    // With k = 16 and j = 4 the targets are 2, 4 and 8 times a1, and the whole map
                    // is the step to 16.
                    f32 target = a1 * std::pow(k, (f32)m / (f32)j);
                    f32 low = radii.back(), high = reach;
                    // Bisection between the last radius and the farthest corner, where the disc
                    // covers the entire rectangle; the covered area never shrinks as the radius
                    // grows.
                    for (int h = 0; h < 40; h++) {
                        f32 mid = (low + high) / 2;
                        if (disc_area_in_rect(mid, c, lo, hi) < target) low = mid;
                        else high = mid;
                    }
                    f32 r = (low + high) / 2;
                    if (r < radii.back() * q) kept = false;
                    else radii.push_back(r);
                }
                if (kept) break;
                j--;
                radii = {r1};
            }
        }
    }
    std::vector<Geo_Stage> stages;
    for (f32 r : radii) stages.push_back({r, count_within(r), np, false});
    // Counts everyone, including people whose door lies beyond rmax. It has no polygon, hence 0
    // points.
    Geo_Stage whole = {std::max(rmax, r1), everyone, 0, true};
    if (s.max_stages >= 2) stages.push_back(whole);
    else stages = {whole};
    return stages;
}

static void appendf(std::string* out, const char* fmt, auto... args) {
    char buf[512];
    // snprintf returns the full length wanted even when it cut the text, so the append is capped
    // at what buf holds.
    int n = snprintf(buf, sizeof buf, fmt, args...);
    if (n > 0) out->append(buf, std::min<size_t>((size_t)n, sizeof buf - 1));
}

// A value on one line: outside text (names from the postal index) must not
// start a line of its own in the campaign.
static std::string one_line(const std::string& v) {
    std::string out = v;
    // Compared as unsigned: where char is signed, UTF-8 bytes from 0x80 up would be negative and
    // turn into spaces too.
    for (char& ch : out)
        if ((unsigned char)ch < 0x20 || ch == 0x7f) ch = ' ';
    return out;
}

std::string geo_campaign_text(const std::string& title, const std::string& stem, const Osm_Map& map, V2 c,
                              const std::vector<Geo_Stage>& stages, const Geo_Rebuild_Keys& keys, bool mine) {
    std::string t;
    int n = (int)stages.size();
    if (mine)
        appendf(&t, "# Brindlemark campaign -- %d stages on %s.map, made from a real place.\n", n, one_line(stem).c_str());
    else
        appendf(&t, "# Brindlemark custom campaign -- %d stages on %s.map, generated for %s %s.\n", n, one_line(stem).c_str(),
                one_line(keys.country).c_str(), one_line(keys.code).c_str());
    t += "name = " + one_line(title) + "\n";
    t += "map  = " + one_line(stem) + "\n";
    appendf(&t, "origin_lon = %.10f\n", map.origin_lon);
    appendf(&t, "origin_lat = %.10f\n", map.origin_lat);
    appendf(&t, "map_mx = %.6f\n", map.mx);
    appendf(&t, "map_my = %.6f\n", map.my);
    // Every generated campaign carries the keys its map is rebuilt from.
    t += "custom = 1\n";
    t += "custom_country = " + one_line(keys.country) + "\n";
    t += "custom_code = " + one_line(keys.code) + "\n";
    t += "custom_place = " + one_line(keys.place) + "\n";
    t += "custom_cross = " + one_line(keys.cross) + "\n";
    appendf(&t, "custom_center_lat = %.7f\n", keys.centre_lat);
    appendf(&t, "custom_center_lon = %.7f\n", keys.centre_lon);
    appendf(&t, "custom_radius = %.1f\n", (f64)keys.radius);
    t += "custom_data = " + one_line(keys.data_version) + "\n";
    for (int k = 0; k < n; k++) {
        const Geo_Stage& s = stages[k];
        if (s.last) {
            appendf(&t, "\n[stage]\n# -- stage %d: the whole map, ~%d civilians --\n", k + 1, (int)s.civilians);
            continue;
        }
        appendf(&t, "\n[stage]\n# -- stage %d: radius %.0f m, ~%d civilians --\n", k + 1, (f64)s.radius,
                (int)s.civilians);
        t += "[playarea]\n";
        int np = s.points <= 0 ? 6 : (int)std::clamp<i64>(s.points, 3, 64);
        for (int i = 0; i < np; i++) {
            f64 theta = i * 360.0 / np;
            // cos_deg(theta - 90) is the sine, so the corners start on the +x side and turn
            // towards +y, 60 degrees apart for np = 6.
            appendf(&t, "%.2f %.2f\n", c.x + s.radius * cos_deg(theta), c.y + s.radius * cos_deg(theta - 90));
        }
    }
    return t;
}

// The same country, name and centre give the same stem. The tail hashes the centre as text with
// five decimals, so centres that round alike share it.
std::string geo_stem(const std::string& country, const std::string& name, f64 lat, f64 lon) {
    char k[96];
    snprintf(k, sizeof k, "%.5f,%.5f", lat, lon);
    // 64-bit FNV-1a; its low 24 bits become the six hex digits of the tail.
    u64 h = 0xcbf29ce484222325ull;
    for (const char* p = k; *p; p++) {
        h ^= (u8)*p;
        h *= 0x100000001b3ull;
    }
    std::string stem = "custom_";
    for (char ch : country) stem += (char)std::tolower((unsigned char)ch);
    stem += "_";
    for (char ch : postal_normalize(country, name)) stem += (char)std::tolower((unsigned char)ch);
    char tail[16];
    snprintf(tail, sizeof tail, "_%06x", (unsigned)(h & 0xFFFFFF));
    return stem + tail;
}

std::string geo_free_stem(const std::string& maps_dir, const std::string& campaign_dir, const std::string& stem,
                          int* n) {
    for (int i = 1; i <= 999; i++) {
        std::string name = i == 1 ? stem : stem + "_" + std::to_string(i);
        if (!path_exists(maps_dir + "/" + name + ".map") && !path_is_link(maps_dir + "/" + name + ".map") &&
            !path_exists(campaign_dir + "/" + name + ".cmp") && !path_is_link(campaign_dir + "/" + name + ".cmp")) {
            *n = i;
            return name;
        }
    }
    *n = 1000;
    return stem + "_1000";
}
