// custom_build: one custom-map build, as the custom-map screen starts it, run
// in the foreground with the built-in settings; prints each step, the tile
// counts, and the result.
//
//   custom_build --data D --out M (--postal CC CODE [--cross "A & B"] [--busiest]
//                                  | --place LAT,LON,R NAME)
//
// D is the data location ([custom] data_url: a bake folder or a server URL);
// M gets the map and campaign files. --place builds round a point as a place
// picked from the towns index would (R its radius in metres).
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "install/custom_job.h"

static int usage() {
    fprintf(stderr,
            "usage: custom_build --data D --out M (--postal CC CODE [--cross \"A & B\"] [--busiest] | --place LAT,LON,R NAME)\n");
    return 2;
}

int main(int argc, char** argv) {
    config_defaults(config);
    Custom_Job job;
    custom_job_fill(config, &job);
    job.source.cache_dir = "cache/geo";
    bool have_data = false, have_out = false, have_route = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto more = [&](int n) { return i + n < argc; };
        if (a == "--data" && more(1)) {
            job.source.data_url = argv[++i];
            have_data = true;
        } else if (a == "--out" && more(1)) {
            job.maps_dir = job.campaign_dir = argv[++i];
            have_out = true;
        } else if (a == "--postal" && more(2)) {
            job.country = argv[++i];
            for (char& ch : job.country) ch = (char)toupper((unsigned char)ch);
            job.postal_code = argv[++i];
            have_route = true;
        } else if (a == "--cross" && more(1)) {
            job.cross_text = argv[++i];
        } else if (a == "--busiest") {
            job.busiest = true;
        } else if (a == "--place" && more(2)) {
            f64 lat, lon, r;
            char tail;
            if (sscanf(argv[++i], "%lf,%lf,%lf%c", &lat, &lon, &r, &tail) != 3 || !std::isfinite(lat) ||
                !std::isfinite(lon) || !std::isfinite(r) || r <= 0)
                return usage();
            job.from_place = true;
            job.country = "DE";
            job.place.key = job.place.display = job.place.name = argv[++i];
            job.place.lat = job.place.min_lat = job.place.max_lat = lat;
            job.place.lon = job.place.min_lon = job.place.max_lon = lon;
            job.place.radius = (f32)r;
            job.place.area_km2 = (f32)(M_PI * r * r / 1e6);
            have_route = true;
        } else {
            return usage();
        }
    }
    if (!have_data || !have_out || !have_route) return usage();
    job.mine = true;

    custom_job_start(&job);
    static const char* steps[] = {"index", "streets", "tiles", "build", "finish", "campaign", "save"};
    i32 last_step = -1, last_done = -1;
    auto report = [&] {
        i32 s = job.progress.step.load(), d = job.progress.done.load(), t = job.progress.total.load();
        // Past the final read, its counts stay as they ended: show the end of
        // it, which polling may have missed.
        if (s != last_step && last_step == 2 && d != last_done && t > 0) printf("tiles: %d of %d\n", d, t);
        if (s != last_step) printf("step: %s\n", s >= 0 && s < 7 ? steps[s] : "?");
        if ((s == 1 || s == 2) && d != last_done && t > 0) printf("tiles: %d of %d\n", d, t);
        last_step = s;
        last_done = d;
    };
    while (!job.done.load()) {
        report();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    report();
    const Geo_Result& r = job.result;
    printf("status: %d\n", (int)r.status);
    printf("message: %s\n", r.message.c_str());
    for (const std::string& s : r.suggestions) printf("suggestion: %s\n", s.c_str());
    if (r.status != Geo_Status::Ok) {
        if (r.area_km2 > 0) printf("area: %.1f km^2\n", (f64)r.area_km2);
        return 1;
    }
    printf("stem: %s\ntitle: %s\nstages: %" PRIi64 "\nbuildings: %" PRIi64 "\nfiles: %s %s\n", r.stem.c_str(),
           r.title.c_str(), r.stage_count, r.building_count, r.map_path.c_str(), r.campaign_path.c_str());
    return 0;
}
