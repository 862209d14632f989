// The postal-code index, its lookup, and the cross-street search.
#include "map/postal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "map/streets.h"
#include "map/tsv_lines.h"

// The code becomes part of a file path in postal_load, so nothing but letters may pass: a slash, a
// dot or a digit is refused, as is a length other than two or three.
bool postal_country_ok(std::string_view c) {
    if (c.size() < 2 || c.size() > 3) return false;
    for (char ch : c)
        if (!std::isalpha((unsigned char)ch)) return false;
    return true;
}

Postal_Load postal_load(const Geo_Source& src, const std::string& country) {
    Postal_Load r;
    std::string gz, text;
    // A country code that fails the check is treated like a file that does not exist, without a
    // fetch. The index is filled only in the Ok branch; on the others it stays empty and message
    // says why.
    Fetch_Status st = postal_country_ok(country) ? geo_fetch(src, "postal/" + country + ".tsv.gz", &gz)
                                                 : Fetch_Status::Not_Found;
    char msg[256];
    if (st == Fetch_Status::Failed) {
        r.status = Geo_Status::Network;
        r.message = "Couldn't download the postal codes (check your connection).";
    } else if (st == Fetch_Status::Not_Found) {
        r.status = Geo_Status::No_Postal;
        // The precision in %.64s caps how much of the country text is printed, so the whole
        // sentence fits in msg.
        snprintf(msg, sizeof msg, "No postal codes for %.64s in the map data; search by place name.", country.c_str());
        r.message = msg;
    } else if (!geo_gunzip(gz, &text)) {
        r.status = Geo_Status::Postal_Damaged;
        snprintf(msg, sizeof msg, "The postal-code file for %.64s is damaged.", country.c_str());
        r.message = msg;
    } else {
        r.status = Geo_Status::Ok;
        r.index = postal_parse(country, text);
    }
    return r;
}

// A decimal number; anything that does not parse, or is not finite, is 0.
static f64 field_number(std::string_view f) {
    char buf[64];
    // strtod needs a terminated string and a view has no terminator, so the field is copied first.
    // A field of 64 characters or more does not fit with its terminator and reads as 0.
    if (f.empty() || f.size() >= sizeof buf) return 0;
    memcpy(buf, f.data(), f.size());
    buf[f.size()] = 0;
    char* end = nullptr;
    f64 v = strtod(buf, &end);
    // end == buf means that no digits were read. Text after a number is ignored, so "12abc" gives
    // 12.
    return end == buf || !std::isfinite(v) ? 0 : v;
}

// Works like field_number but for whole numbers: strtoll gives 0 without digits, stops at the
// first other character ("12.7" gives 12) and clamps a value too large for 64 bits.
static i64 field_integer(std::string_view f) {
    char buf[32];
    if (f.empty() || f.size() >= sizeof buf) return 0;
    memcpy(buf, f.data(), f.size());
    buf[f.size()] = 0;
    return strtoll(buf, nullptr, 10);
}

Postal_Index postal_parse(const std::string& country, std::string_view text) {
    Postal_Index idx;
    idx.country = country;
    // The field array is shared by all lines, so n decides which entries belong to the current
    // one. That is why f[11], the optional population, is read only when n is 12.
    std::string_view f[12];
    tsv_each_line(text, [&](std::string_view line) {
        const size_t n = tsv_split(line, f, 12);
        if (n < 11) return;
        Postal_Area a;
        a.key = f[0];
        a.display = f[1];
        a.name = f[2];
        a.lat = field_number(f[3]);
        a.lon = field_number(f[4]);
        a.min_lat = field_number(f[5]);
        a.min_lon = field_number(f[6]);
        a.max_lat = field_number(f[7]);
        a.max_lon = field_number(f[8]);
        f32 km2 = (f32)field_number(f[9]), radius = (f32)field_number(f[10]);
        // A number can be finite as f64 and still not fit in f32, such as 1e39, so finiteness is
        // tested again after the narrowing.
        a.area_km2 = std::isfinite(km2) ? km2 : 0;
        a.radius = std::isfinite(radius) ? radius : 0;
        a.population = n >= 12 ? field_integer(f[11]) : 0;
        idx.entries.push_back(std::move(a));
    });
    return idx;
}

std::string postal_normalize(std::string_view c, std::string_view code) {
    // Only ASCII letters and digits are kept, with letters upper-cased: "sw1a 1aa" becomes
    // "SW1A1AA". The country has to be upper case to match in the steps below.
    std::string u;
    for (char ch : code) {
        if (ch >= 'a' && ch <= 'z') u += (char)(ch - 'a' + 'A');
        else if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) u += ch;
    }
    auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    // A typed country prefix is dropped only when a digit follows it. For country "DE", "DE-10115"
    // becomes "DE10115" and then "10115", while "DEX1" stays as it is.
    if (!c.empty() && u.size() > c.size() && u.compare(0, c.size(), c) == 0 && digit(u[c.size()]))
        return u.substr(c.size());
    // The same for the country's first letter alone: "D-10115" gives "10115" for "DE".
    if (!c.empty() && u.size() > 1 && u[0] == c[0] && digit(u[1])) return u.substr(1);
    return u;
}

// An exact key wins at once; the weaker matches are only remembered during the scan, because an
// exact one may still follow. After it, the order is longest prefix, zero-stripped key, then a
// longer key that begins with the typed text. The pointer points into index.entries and lasts only
// as long as they are unchanged.
const Postal_Area* postal_find(const Postal_Index& index, std::string_view typed) {
    std::string n = postal_normalize(index.country, typed);
    if (n.empty() || index.entries.empty()) return nullptr;
    const Postal_Area* prefix = nullptr;  // the longest key shorter than n that begins n
    const Postal_Area* zeros = nullptr;   // a same-length key whose zero-stripped form begins n
    size_t zeros_len = 0;
    for (const Postal_Area& e : index.entries) {
        const std::string& k = e.key;
        if (k == n) return &e;
        if (k.size() < n.size() && n.compare(0, k.size(), k) == 0 && !k.empty() &&
            (!prefix || k.size() > prefix->key.size()))
            prefix = &e;
        if (k.size() == n.size()) {
            // Compares without the key's trailing zeros. For "75011", key "75000" matches on "75"
            // (len 2) and key "75010" on "7501" (len 4), so the latter wins. At least two
            // characters must remain, and on equal length the earlier entry stays.
            size_t len = k.find_last_not_of('0');
            len = len == std::string::npos ? 0 : len + 1;
            if (len >= 2 && n.compare(0, len, k, 0, len) == 0 && len > zeros_len) {
                zeros = &e;
                zeros_len = len;
            }
        }
    }
    if (prefix) return prefix;
    if (zeros) return zeros;
    // The typed text may be the start of a longer key. Below three characters too many keys would
    // fit; from three on, the first in file order is taken.
    if (n.size() >= 3)
        for (const Postal_Area& e : index.entries)
            if (e.key.compare(0, n.size(), n) == 0) return &e;
    return nullptr;
}

static std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace((unsigned char)s.front())) s.remove_prefix(1);
    while (!s.empty() && std::isspace((unsigned char)s.back())) s.remove_suffix(1);
    return s;
}

bool cross_split(std::string_view text, std::string* a, std::string* b) {
    static const char* seps[] = {"&", "/", "@", "+", ",", " and ", " at ", " x ", " und ", " et ", " y ", " e "};
    text = trim(text);
    // Lowered byte by byte, so the copy has the same length as text and a position found in it can
    // be used to cut text.
    std::string lower(text);
    for (char& ch : lower) ch = (char)std::tolower((unsigned char)ch);
    // The first separator in list order that works wins, not the first in the text: "Main and 5th
    // & Oak" splits at "&". The word separators carry spaces, so "Sandy" is not cut at "and".
    for (const char* sep : seps) {
        std::string_view s(sep);
        size_t p = lower.find(s);
        if (p == std::string::npos) continue;
        std::string_view left = trim(text.substr(0, p)), right = trim(text.substr(p + s.size()));
        // The right part itself (trimmed) must not hold the separator again.
        const size_t right_at = (size_t)(right.data() - text.data());
        const std::string_view right_lower = std::string_view(lower).substr(right_at, right.size());
        // An empty side or a repeated separator ("A & B & C") rejects this separator only, and the
        // next one is tried. The outputs are written only on success.
        if (left.empty() || right.empty() || right_lower.find(s) != std::string_view::npos) continue;
        *a = std::string(left);
        *b = std::string(right);
        return true;
    }
    return false;
}

// ---- the crossing search ----------------------------------------------------

namespace {

// Collects the best crossing over all candidates. norm, score_a and score_b are indexed by street
// number, like acc.streets.
struct Cross_Search {
    std::vector<std::string> norm;
    std::vector<i64> score_a, score_b;
    f64 ref_lat, ref_lon, c;
    bool found = false;
    Cross best;
    f64 best_d2 = 0;

    void consider(i32 i, i32 j, i32 x, i32 y) {
        if (i == j || norm[i] == norm[j]) return;
        // The pair is scored in both orders, and an order counts only if both streets match. With
        // score_a 90 and score_b 0 for i, and 0 and 80 for j, s1 is 170 and s2 is 0, so i becomes
        // street_a.
        i64 s1 = score_a[i] >= 1 && score_b[j] >= 1 ? score_a[i] + score_b[j] : 0;
        i64 s2 = score_a[j] >= 1 && score_b[i] >= 1 ? score_a[j] + score_b[i] : 0;
        i64 s = std::max(s1, s2);
        if (s == 0) return;
        // Longitude is scaled by the cosine of the reference latitude, so that east and north
        // differences compare as lengths.
        f64 dy = y / 1e6 - ref_lat, dx = (x / 1e6 - ref_lon) * c;
        f64 d2 = dy * dy + dx * dx;
        // A higher score wins, then the smaller distance to the reference point; on a full tie the
        // earlier candidate stays.
        if (found && !(s > best.score) && !(s == best.score && d2 < best_d2)) return;
        found = true;
        best_d2 = d2;
        best = {x, y, s1 < s2 ? j : i, s1 < s2 ? i : j, s};
    }
};

struct Road_Ref {
    const Geo_Feature* f;
    i32 min_lon, min_lat, max_lon, max_lat;
};

// Widened to i64 because a coordinate near the i32 limits plus the tolerance would overflow.
// Growing only one box is enough for the gap test.
bool grown_overlap(const Road_Ref& a, const Road_Ref& b, i64 tlon, i64 tlat) {
    return (i64)a.min_lon - tlon <= (i64)b.max_lon && (i64)b.min_lon <= (i64)a.max_lon + tlon &&
           (i64)a.min_lat - tlat <= (i64)b.max_lat && (i64)b.min_lat <= (i64)a.max_lat + tlat;
}

// std::round takes halves away from zero. The clamp comes before the cast because converting an
// out-of-range f64 to i32 is undefined.
i32 round_away(f64 v) { return (i32)std::clamp(std::round(v), -2147483648.0, 2147483647.0); }

// The closest points of segment p0-p1 and q0-q1 by endpoint-to-segment
// distances (in plane units); answers the distance.
f64 segment_closest(f64 p0x, f64 p0y, f64 p1x, f64 p1y, f64 q0x, f64 q0y, f64 q1x, f64 q1y, f64* ax, f64* ay,
                    f64* bx, f64* by) {
    // For segments that do not cross, the shortest gap touches an endpoint of one of them, so four
    // tests suffice. Matching roads that cross have already ended geo_find_cross in an earlier
    // pass.
    f64 best = INFINITY;
    auto try_point = [&](f64 px, f64 py, f64 s0x, f64 s0y, f64 s1x, f64 s1y, bool point_on_p) {
        f64 dx = s1x - s0x, dy = s1y - s0y, len2 = dx * dx + dy * dy;
        // The clamp keeps the foot of the perpendicular on the segment; a segment of zero length
        // counts as its start point.
        f64 t = len2 > 0 ? std::clamp(((px - s0x) * dx + (py - s0y) * dy) / len2, 0.0, 1.0) : 0.0;
        f64 cx = s0x + t * dx, cy = s0y + t * dy;
        f64 d = std::hypot(px - cx, py - cy);
        if (d < best) {
            best = d;
            if (point_on_p) *ax = px, *ay = py, *bx = cx, *by = cy;
            else *ax = cx, *ay = cy, *bx = px, *by = py;
        }
    };
    try_point(p0x, p0y, q0x, q0y, q1x, q1y, true);
    try_point(p1x, p1y, q0x, q0y, q1x, q1y, true);
    try_point(q0x, q0y, p0x, p0y, p1x, p1y, false);
    try_point(q1x, q1y, p0x, p0y, p1x, p1y, false);
    return best;
}

}  // namespace

// Runs three passes from exact to loose: shared nodes, crossings or endpoints close together, then
// near misses. A pass that finds something ends the search, so a looser hit never replaces a
// stricter one. On false, *out is untouched.
bool geo_find_cross(const Geo_Accum& acc, std::string_view a, std::string_view b, f64 ref_lat, f64 ref_lon,
                    Cross* out) {
    Cross_Search cs;
    std::string na = street_normalize(a), nb = street_normalize(b);
    size_t names = acc.streets.size();
    cs.norm.resize(names);
    cs.score_a.resize(names);
    cs.score_b.resize(names);
    for (size_t i = 0; i < names; i++) {
        cs.norm[i] = street_normalize(acc.streets[i]);
        cs.score_a[i] = street_match(na, cs.norm[i]);
        cs.score_b[i] = street_match(nb, cs.norm[i]);
    }
    cs.ref_lat = ref_lat;
    cs.ref_lon = ref_lon;
    cs.c = cos_deg(ref_lat);
    auto valid = [&](i32 s) { return s >= 0 && (size_t)s < names; };

    // Shared points: where named roads meet at one node.
    std::vector<Geo_Street_Point> sp;
    for (const Geo_Street_Point& p : acc.street_points)
        if (valid(p.street)) sp.push_back(p);
    // Packs both coordinates into one number so that sorting brings points of the same place
    // together. The order itself has no geographic meaning.
    auto key = [](const Geo_Street_Point& p) { return ((u64)(u32)p.lon << 32) | (u32)p.lat; };
    std::sort(sp.begin(), sp.end(), [&](const auto& x, const auto& y) {
        return key(x) != key(y) ? key(x) < key(y) : x.street < y.street;
    });
    for (size_t i = 0; i < sp.size();) {
        size_t j = i + 1;
        while (j < sp.size() && key(sp[j]) == key(sp[i])) j++;
        for (size_t p = i; p < j; p++)
            for (size_t q = p + 1; q < j; q++) cs.consider(sp[p].street, sp[q].street, sp[i].lon, sp[i].lat);
        i = j;
    }
    if (cs.found) {
        *out = cs.best;
        return true;
    }

    std::vector<Road_Ref> la, lb;
    for (const Geo_Feature& f : acc.layers[GEO_ROADS]) {
        // The street number and point range are checked here, so the passes below index the scores
        // and pts without further tests.
        if (!valid(f.street) || f.count < 1 || f.first < 0 || f.first + f.count > (i64)acc.points.size()) continue;
        Road_Ref r = {&f, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (i64 k = f.first; k < f.first + f.count; k++) {
            const Geo_Point& p = acc.points[k];
            r.min_lon = std::min(r.min_lon, p.lon);
            r.max_lon = std::max(r.max_lon, p.lon);
            r.min_lat = std::min(r.min_lat, p.lat);
            r.max_lat = std::max(r.max_lat, p.lat);
        }
        if (cs.score_a[f.street] > 0) la.push_back(r);
        if (cs.score_b[f.street] > 0) lb.push_back(r);
    }
    // An empty lb needs no test of its own: the loops then run without a step and the result is
    // false.
    if (la.empty()) return false;
    const f64 c = cs.c;
    const Geo_Point* pts = acc.points.data();

    // Near crossings, within 12 m.
    i64 tlat = 107, tlon = (i64)(107 / std::max(c, 0.1));
    for (const Road_Ref& ra : la)
        for (const Road_Ref& rb : lb) {
            if (ra.f->street == rb.f->street || !grown_overlap(ra, rb, tlon, tlat)) continue;
            for (i64 i = ra.f->first; i + 1 < ra.f->first + ra.f->count; i++)
                for (i64 k = rb.f->first; k + 1 < rb.f->first + rb.f->count; k++) {
                    Geo_Point p0 = pts[i], p1 = pts[i + 1], q0 = pts[k], q1 = pts[k + 1];
                    f64 rx = ((f64)p1.lon - p0.lon) * c, ry = (f64)p1.lat - p0.lat;
                    f64 sx = ((f64)q1.lon - q0.lon) * c, sy = (f64)q1.lat - q0.lat;
                    // den is the cross product of the two directions, near 0 for parallel
                    // segments. For p (0,0)-(10,0) and q (4,-5)-(4,5) with c 1, den is 100, t is
                    // 0.4 and u is 0.5, so the crossing is at (4,0).
                    f64 den = rx * sy - ry * sx;
                    f64 qpx = ((f64)q0.lon - p0.lon) * c, qpy = (f64)q0.lat - p0.lat;
                    if (std::fabs(den) > 1e-9) {
                        f64 t = (qpx * sy - qpy * sx) / den, u = (qpx * ry - qpy * rx) / den;
                        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) {
                            i32 x = p0.lon + round_away(t * ((f64)p1.lon - p0.lon));
                            i32 y = p0.lat + round_away(t * ((f64)p1.lat - p0.lat));
                            cs.consider(ra.f->street, rb.f->street, x, y);
                            continue;
                        }
                    }
                    f64 best = INFINITY;
                    Geo_Point pa = p0, pb = q0;
                    for (Geo_Point e1 : {p0, p1})
                        for (Geo_Point e2 : {q0, q1}) {
                            f64 d = std::hypot(((f64)e1.lon - e2.lon) * c, (f64)e1.lat - e2.lat);
                            if (d < best) best = d, pa = e1, pb = e2;
                        }
                    // Without a crossing, the midpoint of the closest endpoints is offered if they
                    // are near enough. The sum is taken in i64 because two i32 values can
                    // overflow.
                    if (best <= 107.797)
                        cs.consider(ra.f->street, rb.f->street, (i32)(((i64)pa.lon + pb.lon) / 2),
                                    (i32)(((i64)pa.lat + pb.lat) / 2));
                }
        }
    if (cs.found) {
        *out = cs.best;
        return true;
    }

    // Near misses, within 60 m.
    tlat = 538;
    // The floor of 0.1 keeps the longitude tolerance bounded near the poles. At c 0.5 it is 538 /
    // 0.5 = 1076 microdegrees.
    tlon = (i64)(538 / std::max(c, 0.1));
    bool miss = false;
    Cross best;
    f64 best_dist = 0;
    // Metres per microdegree of latitude, 0.11132; longitudes take the factor c as well.
    const f64 m = 111320.0 / 1e6;
    for (const Road_Ref& ra : la)
        for (const Road_Ref& rb : lb) {
            i32 sa = ra.f->street, sb = rb.f->street;
            if (cs.norm[sa] == cs.norm[sb] || !grown_overlap(ra, rb, tlon, tlat) || cs.score_a[sa] < 1 ||
                cs.score_b[sb] < 1)
                continue;
            // The deduction marks the result as a near miss: scores of 90 and 80 give 150.
            i64 score = cs.score_a[sa] + cs.score_b[sb] - 20;
            for (i64 i = ra.f->first; i + 1 < ra.f->first + ra.f->count; i++)
                for (i64 k = rb.f->first; k + 1 < rb.f->first + rb.f->count; k++) {
                    Geo_Point p0 = pts[i], p1 = pts[i + 1], q0 = pts[k], q1 = pts[k + 1];
                    f64 ax = 0, ay = 0, bx = 0, by = 0;
                    f64 d = segment_closest(p0.lon * c * m, p0.lat * m, p1.lon * c * m, p1.lat * m, q0.lon * c * m,
                                            q0.lat * m, q1.lon * c * m, q1.lat * m, &ax, &ay, &bx, &by);
                    if (!(d <= 60)) continue;
                    // Equal scores are decided by the gap between the roads, not by the distance
                    // to the reference point as in consider.
                    if (miss && !(score > best.score) && !(score == best.score && d < best_dist)) continue;
                    miss = true;
                    best_dist = d;
                    // Converts the middle of the gap from metres back to microdegrees; the floor
                    // on c avoids a division by zero at a pole.
                    best = {round_away((ax + bx) * 0.5 / (std::max(c, 1e-9) * m)), round_away((ay + by) * 0.5 / m), sa, sb, score};
                }
        }
    if (miss) *out = best;
    return miss;
}
