// The place-map load: cache, geocoding, the Overpass fetch over mirrors in
// rounds with back-off, and the mirror down-table shared by every load.
#include "map/osm_load.h"
#include "map/json_number.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "map/curl.h"
#include "platform/files.h"

using json = nlohmann::json;

// Loads the map of one place, from the cache file when a readable one exists and over the network
// otherwise. On a miss, osm_load runs the steps in a fixed order: geocode the text, take a square
// round the point, query the mirrors, build the map, finish it, write it to the cache. A step that
// fails ends the load with ok still false and a message for the user. The mirror table outlives a
// single load and has its own lock; the other state belongs to the call.
Osm_Clock osm_real_clock() {
    Osm_Clock c;
    // Wall-clock time rather than a per-load timer, because the times kept in g_mirror_down_until
    // are compared by later loads, each with its own Osm_Clock.
    c.now_ns = [] {
        return (i64)std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    c.sleep_s = [](int s) { std::this_thread::sleep_for(std::chrono::seconds(s)); };
    return c;
}

std::string url_encode(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // A plain char may be negative, which std::isalnum does not accept and which would give a
        // bad index into hex. As unsigned bytes, the UTF-8 pair C3 A9 becomes "%C3%A9" and a space
        // becomes "%20".
        unsigned char c = (unsigned char)ch;
        // The 0x80 test keeps bytes above ASCII escaped even when the current locale calls them
        // letters.
        if (std::isalnum(c) && c < 0x80) out += (char)c;
        else if (c == '-' || c == '.' || c == '_' || c == '~') out += (char)c;
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string osm_place_query(i64 timeout_s, std::string_view box) {
    // Each "@" is the box; the one "%" marks the water-relation clause and
    // the one "&" the points of interest the place table reads.
    static const char* tmpl =
        "[out:json][timeout:#];(way[\"building\"](@);way[\"highway\"](@);way[\"natural\"=\"water\"](@);"
        "way[\"natural\"=\"coastline\"](@);way[\"waterway\"~\"^(river|stream|canal|riverbank)$\"](@);"
        "way[\"landuse\"=\"reservoir\"](@);%way[\"leisure\"~\"^(park|garden|recreation_ground|pitch)$\"](@);"
        "way[\"landuse\"~\"^(forest|grass|meadow|recreation_ground|cemetery)$\"](@);"
        "way[\"natural\"~\"^(wood|scrub|grassland)$\"](@);relation[\"leisure\"=\"park\"](@);"
        "relation[\"landuse\"~\"^(forest|grass|meadow)$\"](@);relation[\"natural\"=\"wood\"](@);&);out geom;";
    std::string out;
    for (const char* p = tmpl; *p; p++) {
        // The walk reads only the template, so inserted text is not scanned for markers again. The
        // four marker characters therefore cannot appear in the template as literal query text. A
        // timeout of 30 gives "[timeout:30]".
        if (*p == '#') out += std::to_string(timeout_s);
        else if (*p == '@') out += box;
        else if (*p == '%') out += "relation[\"natural\"=\"water\"](" + std::string(box) + ");";
        else if (*p == '&') out += place_node_clauses(box);
        else out += *p;
    }
    return out;
}

Geo_Box osm_square(f64 lat, f64 lon, f32 bbox_km) {
    // Half the side in kilometres, with the side held to at least 0.1, so a zero or negative
    // setting still gives a real square. A side of 1.5 reaches 0.75 km each way.
    f64 half = std::max((f64)bbox_km, 0.1) * 0.5;
    // A degree of latitude is about 111.32 km; a degree of longitude shrinks with the cosine of
    // the latitude. At latitude 60 with half = 0.75, dlat is about 0.0067 and dlon twice that,
    // about 0.0135.
    f64 dlat = half / 111.32, dlon = half / (std::cos(lat * M_PI / 180) * 111.32);
    return {lon - dlon, lat - dlat, lon + dlon, lat + dlat};
}

// ---- mirror down-table ------------------------------------------------------

static std::mutex g_mirror_lock;
// Read and written only under g_mirror_lock, since loads may overlap. A mirror marked by one load
// is skipped by the next ones until its time passes.
static std::map<std::string, i64> g_mirror_down_until;  // endpoint -> wall-clock ns

// An entry whose time has come, including the exact nanosecond, is erased here, so the mirror is
// tried again without a separate clean-up.
static bool mirror_is_down(const std::string& ep, i64 now) {
    std::lock_guard<std::mutex> lock(g_mirror_lock);
    auto it = g_mirror_down_until.find(ep);
    if (it == g_mirror_down_until.end()) return false;
    if (it->second > now) return true;
    g_mirror_down_until.erase(it);
    return false;
}

static void mirror_mark_down(const std::string& ep, i64 until) {
    std::lock_guard<std::mutex> lock(g_mirror_lock);
    g_mirror_down_until[ep] = until;
}

// ---- steps ------------------------------------------------------------------

static std::string trimmed(std::string_view s) {
    // For blank text both searches give npos, and the test on a returns before b is used. " a b "
    // gives a = 1 and b = 3, so "a b" keeps its inner space.
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

bool geocode_answer_read(std::string_view answer, f64* lat, f64* lon, std::string* msg) {
    // With exceptions turned off, bad JSON comes back as a discarded value instead of a throw.
    json root = json::parse(answer, nullptr, false);
    if (root.is_discarded()) {
        *msg = "Geocoding returned bad data";
        return false;
    }
    // The order matters: root[0] is looked at only once root is known to be an array with an
    // element. An empty array is a valid answer that found nothing, hence a different message from
    // bad data.
    if (!root.is_array() || root.empty() || !root[0].is_object()) {
        *msg = "Place not found";
        return false;
    }
    *lat = json_number(root[0], "lat");
    *lon = json_number(root[0], "lon");
    // A point off the globe would make a box no mirror can answer (and a box
    // text past its buffer): it is bad data, not a place.
    if (std::fabs(*lat) > 90 || std::fabs(*lon) > 180) {
        *lat = *lon = 0;
        *msg = "Geocoding returned bad data";
        return false;
    }
    return true;
}

static bool geocode(const Osm_Load_Params& p, const std::string& t, f64* lat, f64* lon, std::string* msg) {
    // Encoding the place keeps a space, "&" or "#" in the typed text from ending or splitting the
    // q parameter.
    std::string url = p.geocoder + "/search?format=jsonv2&limit=1&q=" + url_encode(p.place);
    Curl_Result r = curl_run({"-s", "--max-time", t, "--connect-timeout", "10", "--retry", "1", "-A", OSM_USER_AGENT},
                             url, CURL_GEOCODE_MAX_BYTES);
    if (!r.ok) {
        *msg = "Geocoding failed (no network?)";
        return false;
    }
    return geocode_answer_read(r.out, lat, lon, msg);
}

std::vector<std::string> overpass_endpoints_split(std::string_view all) {
    std::vector<std::string> eps;
    // The <= lets an empty setting or a trailing comma give one last empty part, which is dropped
    // without a message. The loop ends at the part that has no comma after it.
    for (size_t pos = 0; pos <= all.size();) {
        size_t comma = all.find(',', pos);
        std::string ep = trimmed(all.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
        if (curl_url_ok(ep)) eps.push_back(ep);
        else if (!ep.empty())
            std::printf("osm: skipping the Overpass endpoint \"%s\": not an http:// or https:// URL\n", ep.c_str());
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    return eps;
}

// Overpass can report a runtime error in a "remark" beside an elements list that is cut short, so
// the presence of elements alone is not enough. This is a text search, not a parse; an empty
// elements list passes.
static bool body_usable(const std::string& body) {
    return body.find("\"elements\"") != std::string::npos &&
           body.find("\"remark\": \"runtime error") == std::string::npos;
}

// Each round asks the mirrors in the order of the setting, and the first usable body ends the
// fetch. A mirror that gives none is either marked down or records how long to wait before the
// next round.
static bool overpass_fetch(const Osm_Load_Params& p, const std::string& body_arg, std::string* out, std::string* msg) {
    const char* unavailable = "Overpass unavailable (all mirrors failed)";
    std::vector<std::string> eps = overpass_endpoints_split(p.overpass_endpoints);
    if (eps.empty()) {
        *msg = unavailable;
        return false;
    }
    i64 t = std::max<i64>(1, p.timeout_seconds);
    for (int round = 0; round < 6; round++) {
        // Doubles each round: 5, 10, 20, 40, 80, then 160 seconds.
        f64 backoff = 5.0 * (1 << round);
        bool recorded = false;
        f64 wait = 0;
        // Keeps the shortest wait of the round, since one mirror being ready is enough to try
        // again: waits of 40 and 12 leave 12. The recorded flag is needed because wait starts at
        // 0, which would otherwise beat them all.
        auto record = [&](f64 w) {
            if (!recorded || w < wait) wait = w;
            recorded = true;
        };
        for (const std::string& ep : eps) {
            if (mirror_is_down(ep, p.clock.now_ns())) continue;
            Overpass_Status st = overpass_status(ep, p.timeout_seconds);
            if (!st.ok) {
                // No status answer puts the mirror aside for 600 seconds, written in nanoseconds
                // to match now_ns. It records no wait, so it does not by itself keep the rounds
                // going.
                mirror_mark_down(ep, p.clock.now_ns() + 600ll * 1000000000ll);
                continue;
            }
            // The mirror has asked for a wait, so the heavy query is not sent to it in this round.
            if (st.wait_s > 0) {
                record(st.wait_s);
                continue;
            }
            // curl gets five seconds more than the timeout written in the query, which leaves the
            // server time to send its own error. curl's retries are off because the rounds do the
            // retrying.
            Http_Result h = curl_http({"-s", "--compressed", "--max-time", std::to_string(t + 5), "--connect-timeout",
                                       "10", "--retry", "0", "-A", OSM_USER_AGENT, "--data-urlencode", body_arg},
                                      st.endpoint, CURL_OVERPASS_MAX_BYTES);
            if (h.ok && (h.status == 504 || h.status == 429)) {
                // The mirror was too busy, so its status is asked again: the longer of its wait
                // and the back-off counts. With a back-off of 10 and a reported 25, it records 25.
                Overpass_Status again = overpass_status(ep, p.timeout_seconds);
                record(again.ok ? std::max(backoff, (f64)again.wait_s) : backoff);
            } else if (h.ok) {
                if (body_usable(h.body)) {
                    *out = std::move(h.body);
                    return true;
                }
                record(backoff);
            } else {
                record(backoff);
            }
        }
        // Nothing was recorded, so every mirror is down and sleeping would not change the outcome.
        if (!recorded) break;
        // One second of margin on top of the wait, rounded up and capped at 300: a wait of 5
        // sleeps 6 seconds.
        int secs = (int)std::ceil(std::min(wait + 1, 300.0));
        for (int s = 0; s < secs; s++) p.clock.sleep_s(1);
    }
    *msg = unavailable;
    return false;
}

// ---- the place cache --------------------------------------------------------

std::string place_stamp_path(const std::string& map_path) { return map_path + ".finish"; }

// "<stamp> <file hash>": a stamp names the very file it was written with.
static std::string stamp_line(const std::string& finish_stamp, u64 file_hash) {
    // A space, 16 hex digits, a newline and the terminator take 19 bytes.
    char hash[24];
    snprintf(hash, sizeof hash, " %016llx\n", (unsigned long long)file_hash);
    return finish_stamp + hash;
}

bool place_cache_write(const std::string& path, const Osm_Map& map, const std::string& finish_stamp) {
    // The same bytes are written and hashed, so the stamp matches exactly this file.
    const std::string image = map_file_image(map);
    if (!write_file_atomic(path, image)) return false;
    // The stamp goes last. If its write fails, an older stamp left behind carries the hash of
    // other contents, and the next load finishes the map again.
    const std::string stamp = place_stamp_path(path);
    // Without a stamp to write, a leftover one must not go on describing the new file.
    if (finish_stamp.empty()) file_delete(stamp);
    else write_file_atomic(stamp, stamp_line(finish_stamp, map_hash_bytes(image.data(), image.size())));
    return true;
}

// The cached map of a place, finished: read as it is when its stamp says it
// was finished this way, else finished now and written back.
static bool place_cache_read(const Osm_Load_Params& p, const std::string& path, Osm_Build_Result* res) {
    if (!path_is_file(path)) return false;
    const bool stamped = p.finish && !p.finish_stamp.empty();
    Map_Read_Result rr = cache_read(path, stamped, &res->map);
    // An unreadable cache file counts as a miss, and osm_load goes on to the network.
    if (!rr.ok) return false;
    res->ok = true;
    res->message = "Loaded from cache";
    res->file = path;
    std::string stamp;
    // With a finish but an empty finish_stamp, stamped is false, so the cached map is finished
    // again on each load.
    if (!p.finish || (stamped && file_read_all(place_stamp_path(path), &stamp) && stamp == stamp_line(p.finish_stamp, rr.hash)))
        return true;
    p.finish(&res->map);
    // Only a file that now holds this map may key its grid bake.
    if (!place_cache_write(path, res->map, p.finish_stamp)) res->file.clear();
    return true;
}

Osm_Build_Result osm_load(const Osm_Load_Params& p) {
    Osm_Build_Result res;
    std::string stem = osm_sanitize(p.place);
    std::string path = p.cache_dir + "/" + stem + ".map";
    if (place_cache_read(p, path, &res)) return res;
    std::string t = std::to_string(std::max<i64>(1, p.timeout_seconds));
    f64 lat = 0, lon = 0;
    if (!geocode(p, t, &lat, &lon, &res.message)) return res;
    Geo_Box box = osm_square(lat, lon, p.bbox_km);
    char box_text[128];
    // Overpass wants south, west, north, east, while build_map below takes west first.
    snprintf(box_text, sizeof box_text, "%.6f,%.6f,%.6f,%.6f", box.south, box.west, box.north, box.east);
    // curl's --data-urlencode encodes only what follows the first "=", so the query is left
    // unencoded here.
    std::string body = "data=" + osm_place_query(std::max<i64>(1, p.timeout_seconds), box_text);
    std::string answer;
    if (!overpass_fetch(p, body, &answer, &res.message)) return res;
    Osm_Build_Result built = build_map(answer, box.west, box.south, box.east, box.north);
    if (!built.ok) return built;
    char msg[160];
    snprintf(msg, sizeof msg, "%d buildings, %d road segments, %d water", (int)built.map.buildings.size(),
             (int)built.map.roads.size(), (int)(built.map.water_areas.size() + built.map.water_lines.size()));
    built.message = msg;
    // Finishing comes before the cache write so that the file holds the finished map its stamp
    // describes.
    if (p.finish) p.finish(&built.map);
    dir_make(p.cache_dir);
    // Only a file that now holds this map may key its grid bake.
    if (place_cache_write(path, built.map, p.finish_stamp)) built.file = path;
    return built;
}
