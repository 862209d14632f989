// The custom-map screen: its small texts, the field editing, the progress
// line of a stalled build and the deletion of a campaign made from a place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "campaign/custom_rebuild.h"
#include "campaign/scenario_list.h"
#include "config/config.h"
#include "editor/custom_dialogs.h"
#include "editor/custom_screen.h"
#include "lang/lang.h"
#include "map/geobuild.h"
#include "map/town_search.h"
#include "platform/files.h"
#include "support/temp_dir.h"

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
