// The custom-map build: stage plans and their text, stems, geometry from
// tiles, and whole builds on a small bake.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "map/geobuild.h"
#include "map/http.h"
#include "platform/files.h"
#include "support/http_server.h"
#include "support/temp_dir.h"

namespace {

// A map of size w x h with one building of the given area and door.
Osm_Map plan_map(f32 w, f32 h, std::vector<std::pair<V2, f32>> houses) {
    Osm_Map m;
    m.size[0] = w;
    m.size[1] = h;
    m.mx = 100000;
    m.my = 100000;
    for (auto [door, area] : houses) {
        Osm_Building b = {};
        b.door = door;
        b.area = area;
        b.bbox_min = b.bbox_max = door;
        m.buildings.push_back(b);
    }
    return m;
}

TEST(GeoPlan, StagesAndText) {
    Geo_Plan_Settings s;
    s.min_stage1_civilians = 100;
    s.people_per_building_area = 1;
    // Crowds at 500 m and 1000 m from the centre of a 10 km square.
    Osm_Map m = plan_map(10000, 10000, {{{5500, 5000}, 50}, {{6000, 5000}, 80}});
    V2 c;
    // Too few within 800 m: the first ring grows by 1.2 until it holds 100.
    std::vector<Geo_Stage> st = geo_plan_campaign(m, 0.05, 0.05, 5000, s, &c);
    EXPECT_EQ(c.x, 5000);
    EXPECT_EQ(c.y, 5000);
    ASSERT_GE(st.size(), 3u);
    EXPECT_FLOAT_EQ(st[0].radius, 800 * 1.2f * 1.2f);
    EXPECT_EQ(st[0].civilians, 130);
    EXPECT_TRUE(st.back().last);
    EXPECT_EQ(st.back().civilians, 130);
    for (size_t i = 1; i + 1 < st.size(); i++) EXPECT_GE(st[i].radius, st[i - 1].radius * 1.1778f) << i;
    s.max_stages = 1;
    st = geo_plan_campaign(m, 0.05, 0.05, 5000, s, &c);
    ASSERT_EQ(st.size(), 1u);
    EXPECT_TRUE(st[0].last);
    s.max_stages = 2;
    EXPECT_EQ(geo_plan_campaign(m, 0.05, 0.05, 5000, s, &c).size(), 2u);

    std::vector<Geo_Stage> two = {{1000, 12, 100, false}, {5000, 40, 0, true}};
    Geo_Rebuild_Keys keys;
    keys.country = "DE";
    keys.code = "17033";
    keys.cross = "A & B\r\nname = evil";
    keys.centre_lat = 53.5;
    keys.centre_lon = 13.25;
    keys.radius = 1500;
    keys.data_version = "geodata";
    m.origin_lon = 13;
    m.origin_lat = 53;
    std::string text = geo_campaign_text("DE 17033", "custom_de_17033_abcdef", m, {100, 200}, two, keys, true);
    std::string head = text.substr(0, text.find("\n[stage]"));
    EXPECT_EQ(head,
              "# Brindlemark campaign -- 2 stages on custom_de_17033_abcdef.map, made from a real place.\n"
              "name = DE 17033\nmap  = custom_de_17033_abcdef\norigin_lon = 13.0000000000\norigin_lat = 53.0000000000\n"
              "map_mx = 100000.000000\nmap_my = 100000.000000\ncustom = 1\ncustom_country = DE\ncustom_code = 17033\n"
              "custom_place = \ncustom_cross = A & B  name = evil\ncustom_center_lat = 53.5000000\n"
              "custom_center_lon = 13.2500000\ncustom_radius = 1500.0\ncustom_data = geodata\n");
    // 100 boundary points are held to 64; the last stage has no play area.
    EXPECT_NE(text.find("\n[stage]\n# -- stage 1: radius 1000 m, ~12 civilians --\n[playarea]\n1100.00 200.00\n"),
              std::string::npos);
    EXPECT_NE(text.find("\n[stage]\n# -- stage 2: the whole map, ~40 civilians --\n"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16 + 1 + 2 + 1 + 64 + 3);
}

TEST(GeoPlan, RingCountRoundsTheAreaSteps) {
    // A square map round a first ring of 800 m, growth 3: the rings step out
    // in equal area ratios, as many as ln k / ln 3 rounded to the nearest.
    Geo_Plan_Settings s;
    s.min_stage1_civilians = 0;
    const f32 a1 = disc_area_in_rect(800, {0, 0}, {-1e5f, -1e5f}, {1e5f, 1e5f});
    const struct {
        f64 k;       // the whole map's area over the first ring's
        size_t stages;  // rings and the whole map
    } cases[] = {
        {30, 4},                 // ln 30 / ln 3 = 3.10
        {std::pow(3.0, 2.6), 4},  // rounded up, not cut to 2
        {std::pow(3.0, 1.6), 3},
        {std::pow(3.0, 1.4), 2},
    };
    for (const auto& c : cases) {
        const f32 side = (f32)std::sqrt(c.k * a1);
        Osm_Map m = plan_map(side, side, {{{side / 2, side / 2}, 1}});
        V2 centre;
        std::vector<Geo_Stage> st = geo_plan_campaign(m, side / 2 / 1e5, side / 2 / 1e5, 5000, s, &centre);
        ASSERT_EQ(st.size(), c.stages) << c.k;
        EXPECT_FLOAT_EQ(st[0].radius, 800) << c.k;
        const f64 j = (f64)(c.stages - 1);
        for (size_t i = 1; i + 1 < st.size(); i++)
            EXPECT_NEAR(disc_area_in_rect(st[i].radius, centre, {0, 0}, {side, side}) / a1, std::pow(c.k, i / j),
                        1e-2)
                << c.k << " ring " << i;
    }
}

TEST(GeoPlan, Stems) {
    std::string a = geo_stem("DE", "17033", 53.54146, 13.26869);
    EXPECT_EQ(a.rfind("custom_de_17033_", 0), 0u);
    EXPECT_EQ(a.size(), std::string("custom_de_17033_").size() + 6);
    EXPECT_EQ(geo_stem("DE", "D-17033", 53.54146, 13.26869), a);
    EXPECT_NE(geo_stem("DE", "17033", 53.54147, 13.26869), a);
    EXPECT_EQ(geo_stem("CH", "Zürich", 47.37, 8.54).rfind("custom_ch_zrich_", 0), 0u);
    Temp_Dir maps, cmps;
    int n = 0;
    EXPECT_EQ(geo_free_stem(maps.path, cmps.path, "s", &n), "s");
    EXPECT_EQ(n, 1);
    put_file(maps.path + "/s.map", "x");
    put_file(cmps.path + "/s_2.cmp", "x");
    EXPECT_EQ(geo_free_stem(maps.path, cmps.path, "s", &n), "s_3");
    EXPECT_EQ(n, 3);
}

TEST(GeoPlan, GeometryFromTiles) {
    Btl_Tile t;
    // The box is 0..0.01 degrees both ways; a building straddles its east edge.
    Btl_Ring house;
    house.pts = {{9900, 5000}, {10100, 5000}, {10100, 5100}, {9900, 5100}};
    t.layers[GEO_BUILDINGS].push_back(house);
    Btl_Ring road;
    road.pts = {{5000, 2000}, {15000, 2000}};
    road.attr = 17;
    t.layers[GEO_ROADS].push_back(road);
    Btl_Ring stub;
    stub.pts = {{100, 100}};
    t.layers[GEO_ROADS].push_back(stub);
    Btl_Ring canal;
    canal.pts = {{1000, 1000}, {2000, 1000}};
    canal.attr = 7;
    t.layers[GEO_WATER_LINES].push_back(canal);
    t.place_types = {"school"};
    t.places = {{{5000, 10450}, 0}, {{5000, 11800}, 0}};  // 50 m and 200 m north of the box
    Geo_Accum acc;
    ASSERT_TRUE(btl_decode(btl_encode(t), &acc, false));
    Osm_Assemble_Input in;
    geo_to_map(acc, {.west = 0, .south = 0, .east = 0.01, .north = 0.01}, 100000, 100000, &in);
    ASSERT_EQ(in.building_rings.size(), 1u);
    EXPECT_FLOAT_EQ(in.building_rings[0][1].x, 1010);  // kept whole past the edge
    ASSERT_EQ(in.roads.size(), 1u);
    EXPECT_FLOAT_EQ(in.roads[0].back().x, 1000);  // ends on the edge
    EXPECT_EQ(in.road_widths[0], 5);
    EXPECT_EQ(in.water_line_widths, std::vector<f32>{6});
    EXPECT_EQ(in.places.size(), 1u);
    EXPECT_EQ(geo_road_width(0), 5);
    EXPECT_EQ(geo_road_width(3), 12);
    EXPECT_EQ(geo_road_width(16), 3);
}

// A bake of one tile at (lon 13.26, lat 53.55): a block of houses round the
// crossing of "Ring" and "Lange Strasse", and a postal index.
struct Small_Bake {
    Temp_Dir dir;
    Small_Bake() {
        const i32 lon0 = 13260000, lat0 = 53550000;
        i32 x, y;
        lonlat_to_tile(lon0 / 1e6, lat0 / 1e6, &x, &y);
        Btl_Tile t;
        t.x = (u32)x;
        t.y = (u32)y;
        t.origin = {lon0, lat0};
        for (int i = -5; i <= 5; i++)
            for (int j = -5; j <= 5; j++) {
                if (i == 0 || j == 0) continue;
                Btl_Ring h;
                i32 hx = lon0 + i * 400, hy = lat0 + j * 250;
                h.pts = {{hx, hy}, {hx + 150, hy}, {hx + 150, hy + 100}, {hx, hy + 100}};
                h.kind = 1;
                t.layers[GEO_BUILDINGS].push_back(h);
            }
        t.streets = {"Ring", "Lange Straße"};
        Btl_Ring ring;
        ring.pts = {{lon0 - 3000, lat0 - 50}, {lon0, lat0 - 50}, {lon0 + 3000, lat0 - 50}};
        ring.street = 1;
        ring.road_id = 1;
        ring.attr = 5;
        Btl_Ring lange;
        lange.pts = {{lon0 - 100, lat0 - 2000}, {lon0 - 100, lat0 + 2000}};
        lange.street = 2;
        lange.road_id = 2;
        lange.attr = 7;
        t.layers[GEO_ROADS] = {ring, lange};
        put_gz("tiles/13/" + std::to_string(x) + "/" + std::to_string(y) + ".btl", btl_encode(t));
        std::string index(512, '\0');
        index[(y % 64) * 8 + (x % 64) / 8] = (char)(1 << (x % 8));
        put_file(dir.path + "/tiles/13/idx/" + std::to_string(x / 64) + "_" + std::to_string(y / 64) + ".bin", index);
        put_gz("postal/DE.tsv.gz",
               "17033\t17033\tStadt\t53.5501\t13.2601\t53.54\t13.25\t53.56\t13.27\t4\t900\n"
               "17099\t17099\tWeit\t53.5501\t13.2601\t53.4\t13.1\t53.7\t13.4\t400\t20000\n");
        put_file(dir.path + "/postal/FR.tsv.gz", "not gzip");
    }
    void put_gz(const std::string& rel, const std::string& data) { put_file(dir.path + "/" + rel, geo_gzip(data)); }
};

Geo_Result run(Custom_Job& job) {
    Geo_Progress p;
    Geo_Result r = geo_build(job, &p);
    job.progress.step.store(p.step.load());
    return r;
}

TEST(GeoBuild, Statuses) {
    Small_Bake bake;
    Temp_Dir out;
    Custom_Job job;
    job.source.data_url = bake.dir.path;
    job.country = "DE";
    job.maps_dir = job.campaign_dir = out.path;
    job.plan.min_stage1_civilians = 1;
    job.plan.max_radius = 2000;
    job.crop_margin = 100;
    struct Case {
        const char* country;
        const char* code;
        const char* cross;
        Geo_Status want;
        Geo_Step step;  // where it stopped
    };
    const Case cases[] = {
        {"DE", "17099", "", Geo_Status::Need_Cross, Geo_Step::Index},  // before any tile read
        {"DE", "17033", "Ring", Geo_Status::Bad_Cross, Geo_Step::Index},
        {"DE", "12345", "", Geo_Status::Code_Not_Found, Geo_Step::Index},
        {"NL", "1011", "", Geo_Status::No_Postal, Geo_Step::Index},
        {"FR", "75001", "", Geo_Status::Postal_Damaged, Geo_Step::Index},
        {"../x", "75001", "", Geo_Status::No_Postal, Geo_Step::Index},
        {"DE", "17033", "Ring & Elm St", Geo_Status::Cross_Not_Found, Geo_Step::Streets},
        {"DE", "17033", "Ring & Lange Str", Geo_Status::Ok, Geo_Step::Save},
        {"DE", "17033", "", Geo_Status::Ok, Geo_Step::Save},
    };
    for (const Case& c : cases) {
        job.country = c.country;
        job.postal_code = c.code;
        job.cross_text = c.cross;
        Geo_Result r = run(job);
        EXPECT_EQ(r.status, c.want) << c.code << " " << c.cross << ": " << r.message;
        EXPECT_EQ(job.progress.step.load(), (i32)c.step) << c.code << " " << c.cross;
    }
    // The first Ok build was centred on the crossing; the second is "_2".
    job.country = "DE";
    job.postal_code = "17033";
    job.cross_text = "Ring & Lange Str";
    Geo_Result r = run(job);
    ASSERT_EQ(r.status, Geo_Status::Ok) << r.message;
    EXPECT_EQ(r.title, "DE 17033 Stadt @ Ring & Lange Strasse (2)");
    EXPECT_EQ(r.stem.substr(r.stem.size() - 2), "_2");
    EXPECT_EQ(r.map_path, out.path + "/" + r.stem + ".map");
    EXPECT_TRUE(path_is_file(r.map_path));
    std::string text;
    ASSERT_TRUE(file_read_all(r.campaign_path, &text));
    EXPECT_NE(text.find("map  = " + r.stem + "\n"), std::string::npos);
    EXPECT_NE(text.find("custom_center_lat = 53.5499500\n"), std::string::npos);
    EXPECT_NE(text.find("custom_center_lon = 13.2599000\n"), std::string::npos);
    EXPECT_GE(r.stage_count, 2);
    EXPECT_EQ(r.building_count, 100);
    // The suggestions for a street not found.
    job.cross_text = "Rnig & Elm";
    r = run(job);
    EXPECT_EQ(r.status, Geo_Status::Cross_Not_Found);
    EXPECT_EQ(r.suggestions, std::vector<std::string>{"Ring"});

    // A campaign that cannot be written takes its new map with it.
    Temp_Dir other;
    job.maps_dir = other.path + "/maps";
    job.campaign_dir = other.path + "/blocked";
    put_file(job.campaign_dir, "a file where the folder should be");
    job.cross_text = "";
    r = run(job);
    EXPECT_EQ(r.status, Geo_Status::Write_Failed);
    std::vector<Dir_Entry> left;
    dir_list(job.maps_dir, &left);
    EXPECT_TRUE(left.empty());
    // A rebuild writes its map under the stored stem and leaves the
    // campaign alone: it has no entry, so no area and a bare title.
    Temp_Dir again;
    job.maps_dir = job.campaign_dir = again.path;
    job.rebuild = true;
    job.mine = false;
    job.centre_lat = 53.55;
    job.centre_lon = 13.26;
    job.radius = 800;
    job.out_stem = "kept";
    r = run(job);
    ASSERT_EQ(r.status, Geo_Status::Ok) << r.message;
    EXPECT_EQ(r.title, "DE ");
    EXPECT_EQ(r.area_km2, 0);
    EXPECT_TRUE(path_is_file(again.path + "/kept.map"));
    EXPECT_FALSE(path_exists(again.path + "/kept.cmp"));
    job.rebuild = false;
    // No data at all.
    job.source.data_url = "";
    EXPECT_EQ(run(job).status, Geo_Status::Network);
}

// Every file under a folder whose name holds ".part" (a download's work file).
void work_files_under(const std::string& dir, std::vector<std::string>* out) {
    std::vector<Dir_Entry> list;
    dir_list(dir, &list);
    for (const Dir_Entry& e : list) {
        if (e.is_dir && !e.is_link) work_files_under(dir + "/" + e.name, out);
        else if (e.name.find(".part") != std::string::npos) out->push_back(dir + "/" + e.name);
    }
}

// A data server that answers two bytes a second: the build ends at the
// downloads' limit (short here) with the network message, no work file left.
TEST(GeoBuild, ATricklingServerEndsTheBuild) {
    Temp_Cwd cwd;
    Http_Limit_Fn old = http_set_time_limit([](i64, i64) -> i64 { return 1000; });
    Script_Server server([](const Http_Request&) { return Script_Server::answer(200, std::string(400, 'x')); });
    server.drip_per_s = 2;
    Custom_Job job;
    job.source.data_url = server.base() + "/maps/v2";
    job.source.cache_dir = "cache/geo";
    job.country = "DE";
    job.postal_code = "17033";
    job.maps_dir = job.campaign_dir = "out";
    Geo_Result r = run(job);
    http_set_time_limit(old);
    EXPECT_EQ(r.status, Geo_Status::Network);
    EXPECT_EQ(r.message, "Couldn't download the postal codes (check your connection).");
    EXPECT_GE(server.hits_of("/maps/v2/manifest.json"), 1);
    EXPECT_GE(server.hits_of("/maps/v2/postal/DE.tsv.gz"), 1);
    std::vector<std::string> left;
    work_files_under("cache", &left);
    EXPECT_TRUE(left.empty()) << left[0];
}

TEST(GeoBuild, WorkerEndsItsJob) {
    Small_Bake bake;
    Temp_Dir out;
    Custom_Job job;
    job.source.data_url = bake.dir.path;
    job.country = "DE";
    job.postal_code = "17033";
    job.maps_dir = job.campaign_dir = out.path;
    job.plan.min_stage1_civilians = 1;
    bool finished = false;
    job.finish = [&](Osm_Map*) { finished = true; };
    custom_job_start(&job);
    for (int i = 0; i < 6000 && !job.done.load(); i++) usleep(5000);
    ASSERT_EQ(job.done.load(), 1u);
    EXPECT_EQ(job.result.status, Geo_Status::Ok) << job.result.message;
    EXPECT_TRUE(finished);
}

}  // namespace
