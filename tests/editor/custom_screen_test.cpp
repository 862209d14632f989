// The custom-map screen: its small texts, the field editing, picking a town,
// CREATE and the existing-map question, the progress line of a stalled build
// and the deletion of a campaign made from a place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "campaign/custom_rebuild.h"
#include "campaign/scenario_list.h"
#include "config/config.h"
#include "core/game_status.h"
#include "editor/custom_dialogs.h"
#include "editor/custom_screen.h"
#include "globe/globe_view.h"
#include "lang/lang.h"
#include "map/countries.h"
#include "map/geobuild.h"
#include "map/town_search.h"
#include "map/towns.h"
#include "mods/mods.h"
#include "platform/files.h"
#include "state/confirm_modal.h"
#include "state/player_settings.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait_for.h"

namespace {

App_Event key(i32 code) {
    App_Event ev;
    ev.type = App_Event_Type::Key_Down;
    ev.key_code = code;
    return ev;
}

App_Event typed(char c) {
    App_Event ev;
    ev.type = App_Event_Type::Char;
    ev.char_code = (u32)(unsigned char)c;
    return ev;
}

i64 now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Screen_Reset {
    Screen_Reset() { custom_screen = Custom_Screen{}; }
    ~Screen_Reset() {
        custom_slot.job.reset();
        custom_screen = Custom_Screen{};
        town_results.count = 0;
    }
};

// A towns line: kind, name, region, area km2, radius m, population, bonus,
// parent row (the centre and bounds are the same for every row).
std::string town(const char* kind, const char* name, const char* region, const char* area, const char* radius,
                 const char* people, const char* bonus, const char* parent) {
    return std::string(kind) + "\t" + name + "\t\tBB\t" + region + "\tSub\t53.5\t13.2\t53.4\t13.1\t53.6\t13.3\t" +
           area + "\t" + radius + "\t" + people + "\t" + bonus + "\t" + parent + "\n";
}

// The screen open over a loaded German towns table, in a folder of its own
// (settings and builds write there), with the English texts; a build started
// fails at once, as no map data is there, and is waited out at the end.
struct Towns_Screen : Screen_Reset {
    Temp_Cwd cwd;
    const f32 saved_radius = config.custom_max_radius;
    const std::string saved_url = config.custom_data_url;
    const i64 saved_country = player_settings.custom_country, saved_search = country_search;
    const std::vector<Scenario_Entry> saved_list = scenario_list;
    Towns_Screen() {
        lang_table.folder = std::string(test_source_dir) + "/lang";
        lang_discover();
        std::string text;
        text += town("town", "Kleinstadt", "Brandenburg", "12.5", "2000", "3000", "0", "-1");     // 0
        text += town("city", "Grossstadt", "Brandenburg", "400", "9000", "900000", "0", "-1");    // 1
        text += town("district", "Nord", "Brandenburg", "40", "3000", "5000", "0", "1");          // 2
        text += town("district", "Sued", "Brandenburg", "40", "3000", "9000", "0", "1");          // 3
        text += town("district", "Mitte", "Brandenburg", "40", "3000", "1000", "10", "1");        // 4
        text += town("city", "Weitland", "Brandenburg", "100000", "9000", "10", "0", "-1");       // 5
        text += town("city", "Winzig", "Brandenburg", "0.5", "9000", "10", "0", "-1");            // 6
        text += town("town", "Zwilling", "Brandenburg", "5", "1000", "10", "0", "-1");            // 7
        text += town("town", "Zwilling", "Sachsen", "5", "1000", "10", "0", "-1");                // 8
        towns.index = town_parse("DE", text);
        towns.state = Towns_State::Ready;
        player_settings.custom_country = country_search = country_index("DE");
        config.custom_max_radius = 7800;
        config.custom_data_url = "geodata";
        scenario_list.clear();
        confirm_modal = Confirm_Modal{};
        custom_screen.open = true;
    }
    ~Towns_Screen() {
        job_end();
        town_index_free(&towns.index);
        towns.state = Towns_State::None;
        scenario_list = saved_list;
        confirm_modal = Confirm_Modal{};
        config.custom_max_radius = saved_radius;
        config.custom_data_url = saved_url;
        player_settings.custom_country = saved_country;
        country_search = saved_search;
        lang_table.folder = cwd.path;  // no language file here: texts are their keys again
        lang_discover();
        lang_table.folder = "lang";
    }
    // Waits for the running build to end and frees the slot.
    static void job_end() {
        if (!custom_slot.job) return;
        Custom_Job* job = custom_slot.job.get();
        ASSERT_TRUE(wait_for([job] { return job->done.load() != 0; }, 60));
        custom_slot.job.reset();
    }
};

}  // namespace

TEST(CustomScreen, SmallTexts) {
    struct {
        i64 n;
        const char* text;
    } numbers[] = {{0, "0"}, {100, "100"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-1234, "-1,234"}};
    for (const auto& c : numbers) EXPECT_EQ(thousands(c.n), c.text) << c.n;

    struct {
        const char* code;
        const char* key;
    } labels[] = {{"US", "custom.code_zip"},      {"GB", "custom.code_postcode"}, {"GI", "custom.code_postcode"},
                  {"IE", "custom.code_eircode"},  {"DE", "custom.code_postal"},   {"", "custom.code_postal"}};
    for (const auto& c : labels) EXPECT_EQ(custom_code_label(c.code), c.key) << c.code;
}

TEST(CustomScreen, StatusLinesBreakAt48) {
    const std::string exact(48, 'a');
    EXPECT_EQ(custom_status_lines(exact), std::vector<std::string_view>{exact});

    // The only space lies in the first half: the line is cut after 48.
    std::string early = std::string(10, 'a') + " " + std::string(38, 'b');
    ASSERT_EQ(early.size(), 49u);
    std::vector<std::string_view> lines = custom_status_lines(early);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], early.substr(0, 48));
    EXPECT_EQ(lines[1], "b");

    // A space in the second half ends the line after it.
    std::string late = std::string(30, 'a') + " " + std::string(30, 'b');
    lines = custom_status_lines(late);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(30, 'a'));
    EXPECT_EQ(lines[1], std::string(30, 'b'));
}

TEST(CustomScreen, BackspaceAndTypingEditTheFocusedField) {
    Screen_Reset reset;
    custom_screen.open = true;
    custom_screen.status = "kept";

    // BACKSPACE in an empty field does nothing, in either field.
    App_Event bs = key(APP_KEY_BACKSPACE);
    custom_event(&bs);
    EXPECT_EQ(custom_screen.place, "");
    EXPECT_EQ(custom_screen.status, "kept");
    custom_screen.focus = Custom_Field::Cross;
    custom_event(&bs);
    EXPECT_EQ(custom_screen.cross, "");

    // Only printable ASCII is typed; the cross field holds 96 bytes.
    for (char c : std::string("Main\x01 St")) {
        App_Event ev = typed(c);
        custom_event(&ev);
    }
    EXPECT_EQ(custom_screen.cross, "Main St");
    custom_event(&bs);
    EXPECT_EQ(custom_screen.cross, "Main S");
    custom_screen.cross = std::string(CUSTOM_CROSS_MAX, 'x');
    App_Event more = typed('y');
    custom_event(&more);
    EXPECT_EQ(custom_screen.cross.size(), CUSTOM_CROSS_MAX);

    App_Event tab = key(APP_KEY_TAB);
    custom_event(&tab);
    EXPECT_EQ(custom_screen.focus, Custom_Field::Place);
}

TEST(CustomScreen, PickingATownSaysWhatItIsOrOffersItsDistricts) {
    Towns_Screen screen;
    struct Case {
        i64 row;
        const char* status;
        std::vector<i64> districts;  // by importance, then population
    } cases[] = {
        {0, "Kleinstadt, Brandenburg (town): press CREATE.", {}},
        // 7.8 km of radius cover 191 of its 400 sq km: 47.8%, rounded.
        {1, "Grossstadt covers 400 sq km; one map holds about 48% of it. Pick where to centre it.", {4, 3, 2}},
        // The share stays within 1 to 99, and a place without districts is
        // built round its centre.
        {5, "Weitland covers 100000 sq km; one map holds about 1% of it, round its centre.", {}},
        {6, "Winzig covers 0 sq km; one map holds about 99% of it, round its centre.", {}},
    };
    for (const Case& c : cases) {
        custom_screen.list_open = true;
        custom_pick_town(c.row);
        EXPECT_TRUE(custom_screen.picked) << c.row;
        EXPECT_FALSE(custom_screen.list_open) << c.row;
        EXPECT_EQ(custom_screen.picked_town, c.row);
        EXPECT_EQ(custom_screen.status, c.status);
        EXPECT_FALSE(custom_screen.status_error) << c.row;
        std::vector<i64> offered(custom_screen.districts.begin(),
                                 custom_screen.districts.begin() + custom_screen.district_count);
        EXPECT_EQ(offered, c.districts) << c.row;
    }
    // A table of another country than the saved one names it after the place.
    player_settings.custom_country = country_index("AT");
    custom_pick_town(0);
    EXPECT_EQ(custom_screen.place, "Kleinstadt, Brandenburg, " + std::string(country_label(country_index("DE"))));
}

TEST(CustomScreen, CreateAsksPicksOrStartsABuild) {
    Towns_Screen screen;
    // What CREATE says when it starts nothing.
    struct Refusal {
        const char* place;
        const char* url;
        const char* status_key;
        bool error, list_open;
        Custom_Field focus;  // from the cross streets field
    } refusals[] = {
        {"  ", "geodata", "custom.need_place", true, false, Custom_Field::Place},
        {"Kleinstadt", " ", "custom.not_set_up", true, false, Custom_Field::Cross},
        {"Nirgendwo", "geodata", "custom.no_place", true, false, Custom_Field::Cross},
        {"Zwilling", "geodata", "custom.pick_one", false, true, Custom_Field::Place},
    };
    for (const Refusal& c : refusals) {
        custom_screen.place = c.place;
        custom_screen.picked = false;
        custom_screen.focus = Custom_Field::Cross;
        config.custom_data_url = c.url;
        custom_submit(false);
        EXPECT_EQ(custom_slot.job, nullptr) << c.place;
        EXPECT_EQ(custom_screen.status, lang_get(c.status_key)) << c.place;
        EXPECT_EQ(custom_screen.status_error, c.error) << c.place;
        EXPECT_EQ(custom_screen.list_open, c.list_open) << c.place;
        EXPECT_EQ(custom_screen.focus, c.focus) << c.place;
    }
    config.custom_data_url = "geodata";

    // A place found once is picked and built in one press, round its centre.
    custom_screen.place = "Kleinstadt";
    custom_screen.picked = false;
    custom_screen.cross = " Ring & Markt ";
    custom_submit(false);
    ASSERT_NE(custom_slot.job, nullptr);
    EXPECT_TRUE(custom_slot.job->from_place);
    EXPECT_EQ(custom_slot.job->place.name, "Kleinstadt");
    EXPECT_EQ(custom_slot.job->postal_code, "Kleinstadt, Brandenburg");
    EXPECT_EQ(custom_slot.job->country, "DE");
    EXPECT_EQ(custom_slot.job->cross_text, "Ring & Markt");
    EXPECT_DOUBLE_EQ(custom_slot.job->place.lat, 53.5);
    EXPECT_EQ(custom_screen.status, lang_get("custom.step_tiles"));
    // While it runs, CREATE does nothing.
    Custom_Job* running = custom_slot.job.get();
    custom_screen.place = "17033";
    custom_submit(false);
    EXPECT_EQ(custom_slot.job.get(), running);
    Towns_Screen::job_end();

    // A place too big for one map waits for the player's centre; a district
    // chip then builds that district.
    custom_screen.place = "Grossstadt";
    custom_screen.picked = false;
    custom_screen.cross.clear();
    custom_submit(false);
    EXPECT_EQ(custom_slot.job, nullptr);
    ASSERT_EQ(custom_screen.district_count, 3);
    custom_build_start(custom_screen.districts[0]);
    ASSERT_NE(custom_slot.job, nullptr);
    EXPECT_EQ(custom_slot.job->place.name, "Mitte");
    Towns_Screen::job_end();

    // A postal code is looked up by the build, in the search country.
    custom_screen.place = "17033";
    custom_submit(true);
    ASSERT_NE(custom_slot.job, nullptr);
    EXPECT_FALSE(custom_slot.job->from_place);
    EXPECT_EQ(custom_slot.job->postal_code, "17033");
    EXPECT_EQ(custom_slot.job->country, "DE");
    EXPECT_TRUE(custom_slot.job->busiest);
    EXPECT_EQ(custom_screen.status, lang_get("custom.step_index"));
}

TEST(CustomScreen, AnExistingMapOfThePlaceIsOfferedFirst) {
    Towns_Screen screen;
    struct Case {
        const char* entry;  // the menu entry's name
        const char* place;  // typed
        const char* cross;
        bool asked;
    } cases[] = {
        {"Kleinstadt", "Kleinstadt", "", true},
        {"Kleinstadt, Brandenburg", "Kleinstadt", "", true},
        // A region after the comma must be the town's.
        {"Kleinstadt, Sachsen", "Kleinstadt", "", false},
        {"Kleinstadt", "Grossstadt", "", false},
        {"17033 Neubrandenburg", "17033", "", true},
        // Cross streets typed ask for a new centre: nothing is asked.
        {"Kleinstadt", "Kleinstadt", "Ring & Markt", false},
        {"17033 Neubrandenburg", "17033", "Ring & Markt", false},
    };
    for (const Case& c : cases) {
        Scenario_Entry e;
        e.name = c.entry;
        e.file_path = "steam_cloud/mymaps/x.cmp";
        e.user = true;
        scenario_list = {e};
        confirm_modal = Confirm_Modal{};
        custom_screen.open = true;
        custom_screen.place = c.place;
        custom_screen.cross = c.cross;
        custom_screen.picked = false;
        if (std::string(c.place) == "Grossstadt") {
            custom_build_start(1);  // the city itself, past its districts
        } else {
            custom_submit(false);
        }
        EXPECT_EQ(confirm_modal.open, c.asked) << c.entry << " / " << c.place << " / " << c.cross;
        EXPECT_EQ(custom_slot.job == nullptr, c.asked) << c.entry << " / " << c.place << " / " << c.cross;
        if (c.asked) {
            EXPECT_FALSE(custom_screen.open) << c.entry;
            EXPECT_EQ(confirm_modal.title, c.entry);
            EXPECT_EQ(confirm_modal.yes_label, lang_get("custom.exists_play"));
            EXPECT_EQ(confirm_modal.no_label, lang_get("custom.exists_edit"));
        }
        Towns_Screen::job_end();
    }
}

// PLAY on the globe picks the tab that lists the player's map, and the mods
// follow that tab before the play starts, not a frame later.
TEST(CustomScreen, PlayingTheExistingMapOnTheGlobeFollowsItsTabFirst) {
    Towns_Screen screen;
    const App_Mode saved_mode = game_status.app_mode;
    const Globe_View saved_view = globe_view;
    const bool saved_free_play = mods_state.free_play, saved_active = mods_state.active;
    const bool saved_sandbox = player_settings.sandbox;
    Scenario_Entry e;
    e.name = "Kleinstadt";
    e.file_path = "steam_cloud/mymaps/kleinstadt.cmp";
    e.user = true;
    scenario_list = {e};
    game_status.app_mode = App_Mode::Globe;
    globe_view.level = Globe_Level::Home;
    globe_view.tab = 0;
    mods_state.active = false;  // no mod to reload: only the follow is looked at
    mods_state.free_play = false;
    player_settings.sandbox = false;
    custom_screen.place = "Kleinstadt";
    custom_submit(false);
    ASSERT_TRUE(confirm_modal.open);
    ASSERT_NE(confirm_modal.yes, nullptr);
    confirm_modal.yes();
    EXPECT_EQ(globe_view.tab, 1);
    EXPECT_EQ(globe_view.level, Globe_Level::List);
    EXPECT_TRUE(mods_state.free_play);
    game_status.app_mode = saved_mode;
    globe_view = saved_view;
    mods_state.free_play = saved_free_play;
    mods_state.active = saved_active;
    player_settings.sandbox = saved_sandbox;
}

TEST(CustomScreen, StalledBuildSaysSoAfterThreeSeconds) {
    Screen_Reset reset;
    custom_screen.open = true;
    const std::string tiles(lang_fill("custom.step_tiles_n", {{"done", "3"}, {"total", "10"}}));
    EXPECT_EQ(custom_progress_text((i32)Geo_Step::Tiles, 3, 10, 0), tiles);
    EXPECT_EQ(custom_progress_text((i32)Geo_Step::Tiles, 3, 10, 5),
              tiles + " " + std::string(lang_fill("custom.waiting_server", {{"n", "5"}})));
    EXPECT_EQ(custom_progress_text((i32)Geo_Step::Build, 0, 0, 4),
              std::string(lang_get("custom.step_build")) + " " +
                  std::string(lang_fill("custom.still_working", {{"n", "4"}})));
    EXPECT_EQ(custom_progress_text(99, 0, 0, 0), lang_get("custom.working"));

    // The poll: a job whose progress has not moved for 2 s shows no stall
    // text, for 5 s the waiting text with 5.
    custom_slot.job = std::make_unique<Custom_Job>();
    Custom_Job& job = *custom_slot.job;
    job.progress.step = (i32)Geo_Step::Tiles;
    job.progress.done = 3;
    job.progress.total = 10;
    custom_poll();
    EXPECT_EQ(custom_screen.status, tiles);
    custom_screen.stall_start_ns = now_ns() - 2'100'000'000;
    custom_poll();
    EXPECT_EQ(custom_screen.status, tiles);
    custom_screen.stall_start_ns = now_ns() - 5'100'000'000;
    custom_poll();
    EXPECT_EQ(custom_screen.status, custom_progress_text((i32)Geo_Step::Tiles, 3, 10, 5));
    EXPECT_FALSE(custom_screen.status_error);
}

TEST(CustomScreen, PollTakesAFailedBuildAndFreesTheSlot) {
    Screen_Reset reset;
    custom_screen.open = true;
    custom_slot.job = std::make_unique<Custom_Job>();
    custom_slot.job->postal_code = "17033";
    custom_slot.job->country = "DE";
    custom_slot.job->result.status = Geo_Status::Map_Too_Big;
    custom_slot.job->result.area_km2 = 3000;
    custom_slot.job->done = 1;
    custom_poll();
    EXPECT_EQ(custom_slot.job, nullptr);
    EXPECT_EQ(custom_screen.status, lang_fill("custom.map_too_big", {{"area", "3000"}, {"max_area", "2500"}}));
    EXPECT_TRUE(custom_screen.status_error);
}

TEST(CustomScreen, DeletionStaysInsideItsFolders) {
    Temp_Cwd cwd;
    const std::string saved_maps = config.custom_maps_dir, saved_cache = config.osm_cache_dir;
    config.custom_maps_dir = "custom_maps";
    config.osm_cache_dir = "cache";
    put_file("steam_cloud/custom/a.cmp", "x");
    put_file("custom_maps/a.map", "x");
    put_file("cache/grid/a.grid", "x");
    put_file("elsewhere/b.map", "x");
    put_file("elsewhere/b.cmp", "x");
    put_file("cache/grid/b.grid", "x");
    ASSERT_EQ(symlink("../elsewhere/b.map", "custom_maps/link.map"), 0);

    struct Case {
        const char* name;
        const char* map;
        const char* map_path;
        const char* file_path;
        i64 removed;
        const char* kept;  // a file that must still be there
    } cases[] = {
        // The campaign, its map and the named grid cache.
        {"own folders", "a", "custom_maps/a.map", "steam_cloud/custom/a.cmp", 3, "elsewhere/b.map"},
        // A campaign outside the folders and a map path outside them: only
        // the named grid cache of a plain stem goes.
        {"outside", "b", "elsewhere/b.map", "elsewhere/b.cmp", 1, "elsewhere/b.map"},
        // A link is not followed, whatever it points at.
        {"link", "link", "custom_maps/link.map", "", 0, "elsewhere/b.map"},
        // A map name that is no plain stem names no file at all.
        {"bad stem", "../elsewhere/b", "custom_maps/../elsewhere/b.map", "", 0, "elsewhere/b.cmp"},
    };
    for (const Case& c : cases) {
        Scenario_Entry e;
        e.custom = true;
        e.map = c.map;
        e.map_path = c.map_path;
        e.file_path = c.file_path;
        EXPECT_EQ(custom_delete_files(e), c.removed) << c.name;
        EXPECT_TRUE(path_exists(c.kept)) << c.name;
    }
    EXPECT_FALSE(path_exists("steam_cloud/custom/a.cmp"));
    EXPECT_FALSE(path_exists("custom_maps/a.map"));
    EXPECT_TRUE(path_is_link("custom_maps/link.map"));
    config.custom_maps_dir = saved_maps;
    config.osm_cache_dir = saved_cache;
}

// The panel's rows at every text size: no text line runs into the next, into
// a field or into a button, the key hints stay clear of the credits, and
// everything stays inside the panel. The normal size keeps its places.
TEST(CustomScreen, RowsNeverCollideAsTheTextGrows) {
    struct Span {
        const char* what;
        f32 y0, y1;
    };
    for (f32 g : {0.0f, 6.4f, 12.8f, 20.0f}) {
        SCOPED_TRACE(g);
        const Custom_Rows k = custom_rows(g);
        const f32 text = 16 + g, credit_top = k.credits_end - 8 - 2 * k.credit_line;
        const Span order[] = {
            {"title", 24, 24 + text},
            {"intro1", k.intro1, k.intro1 + text},
            {"intro2", k.intro2, k.intro2 + text},
            {"place label", k.place_label, k.place_label + text},
            {"place box", k.place_box, k.place_box + k.box_h},
            {"cross label", k.cross_label, k.cross_label + text},
            {"cross box", k.cross_box, k.cross_box + k.box_h},
            {"first status line", k.first_line, k.first_line + text},
            {"create", k.create, k.create + 40},
            {"separator", k.separator, k.separator + 2},
            {"blank and close", k.bottom_buttons, k.bottom_buttons + 40},
            {"keys", k.keys, k.keys + text},
            {"credits", credit_top, k.credits_end},
        };
        // A gap between each and the next: lines that touch read as one.
        for (size_t i = 1; i < std::size(order); ++i) EXPECT_LT(order[i - 1].y1, order[i].y0) << order[i].what;
        EXPECT_LE(k.credits_end, k.panel_h - 2);
        EXPECT_GE(k.line, text);                 // status lines
        EXPECT_GE(k.credit_line, 8 + g / 2);     // credit lines
        EXPECT_GE(k.list_row, text);             // suggestion rows
        EXPECT_GE(k.list_top, k.place_box + k.box_h);
        EXPECT_GE(k.chips, k.center_on + text);  // district chips under their line
        EXPECT_GE(k.after_chips, k.chips + 38 + 30);
        EXPECT_LE(k.status_end, k.create);
        EXPECT_GE(k.box_h, text + 9);            // a field's text inside its box
    }
    const Custom_Rows n = custom_rows(0);
    EXPECT_EQ(n.place_box, 120);
    EXPECT_EQ(n.cross_box, 192);
    EXPECT_EQ(n.create, 448);
    EXPECT_EQ(n.credits_end, 602);
    EXPECT_EQ(n.panel_h, 616);
}
