// The player's save files kept: every kind's reader and save agree on one
// cap, a file that cannot be read or that a newer game wrote is moved aside
// and never written over, the player is told which files and why, and a save
// that fails is said by name.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "campaign/campaign.h"
#include "campaign/marker_flags.h"
#include "campaign/plan.h"
#include "campaign/progress.h"
#include "campaign/stage_flow.h"
#include "campaign/unlocks.h"
#include "config/config.h"
#include "core/game_status.h"
#include "globe/daily.h"
#include "globe/sandbox.h"
#include "lang/lang.h"
#include "menus/settings.h"
#include "mods/mods.h"
#include "planning/outbreak.h"
#include "state/flash.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "state/sandbox.h"
#include "campaign/save_files.h"
#include "steam/steam_local.h"
#include "support/temp_dir.h"
#include "zones/safezone.h"

namespace {

// English texts with their placeholders, from a language folder of the test's own.
const char* const LANG_TEXTS =
    "save.failed = failed: {file}\n"
    "save.set_aside = aside: {file}\n"
    "save.set_aside_stuck = stuck: {file}\n"
    "save.why.too_big = over {size}\n"
    "save.why.not_file = not a file\n"
    "save.why.newer = newer\n"
    "save.why.damaged = damaged\n";

struct Save_Files : testing::Test {
    Temp_Cwd cwd;
    Temp_Dir lang_dir;
    void SetUp() override {
        config_defaults(config);
        sandbox_state = Sandbox_State{};
        game_status = Game_Status{};
        game_status.app_mode = App_Mode::Menu;
        campaign_run = Campaign_Run{};
        stage_flow.ready_plan = Plan_Snapshot{};
        marker_flags.clear();
        snprintf(game_status.map_key, sizeof game_status.map_key, "town");
        save_notices = Save_Notices{};
        steam_local_news = Steam_Local_News{};
        player_settings = Player_Settings{};
        menu_status.clear();
        flash_raise("", false);
        put_file(lang_dir.path + "/en.lang", LANG_TEXTS);
        lang_table.folder = lang_dir.path;
        lang_discover();
    }
    void TearDown() override {
        save_notices = Save_Notices{};
        steam_local_news = Steam_Local_News{};
        zone_state.zones.clear();
        zone_state.dirty = true;
        mods_state = Mods_State{};
        player_settings = Player_Settings{};
        campaign_run = Campaign_Run{};
        stage_flow.ready_plan = Plan_Snapshot{};
        marker_flags.clear();
        game_status = Game_Status{};
        lang_table = Lang_Table{};
    }
};

ino_t inode(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A file of the given size that starts with a mark (sparse: no bytes are written).
void put_sized(const std::string& path, size_t size) {
    put_file(path, "mark");
    ASSERT_EQ(truncate(path.c_str(), (off_t)size), 0);
}

std::string plan_bytes(u32 version) {
    std::string b = prep_encode(Plan_Snapshot{}, Loadout_Counts{}, {});
    std::memcpy(b.data() + 4, &version, 4);
    return b;
}

// Each kind of save file, through its own reader and its own save.
struct Kind_Case {
    const char* name;
    Save_Kind kind;
    std::function<std::string()> path;
    std::function<void()> read, save;
    std::string own;  // bytes its reader takes
};

std::vector<Kind_Case> kind_cases() {
    static Progress progress;
    return {
        {"settings", SETTINGS_FILE, [] { return std::string(SETTINGS_PATH); },
         [] { settings_read(settings_apply_key, nullptr); }, [] { settings_save(); }, "assist_wins = 3\n"},
        {"progress", PROGRESS_FILE, [] { return progress_path("town"); }, [] { progress_load(&progress, "town"); },
         [] {
             progress.key = "town";
             progress_save(&progress);
         },
         "version = 5\n"},
        {"plan", PREP_FILE, [] { return prep_path("town"); },
         [] {
             std::string bytes;
             save_read(PREP_FILE, prep_path("town"), &bytes);  // load_prep_from_disk's read
         },
         [] { persist_prep(); }, plan_bytes(5)},
        {"unlocks", UNLOCKS_PLAYER_FILE, [] { return std::string(UNLOCKS_PLAYER_PATH); }, [] { unlocks_load(); },
         [] { unlocks_save(); }, "breach_restarts = 3\n"},
        {"flags", FLAGS_FILE, [] { return flags_stage_path("town", 0); }, [] { flags_load(); },
         [] {
             marker_flags.assign(1, Marker_Flag{{1, 2}, 1});
             flags_save();
         },
         "10 2 0.5\n"},
    };
}

// Bytes no game writes: a fixed xorshift stream, so a failure repeats.
std::string random_bytes(size_t n) {
    std::string out(n, '\0');
    u64 x = 0x9E3779B97F4A7C15ull;
    for (char& c : out) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        c = (char)(x >> 56);
    }
    return out;
}

// A file one byte over its kind's cap, or one of random bytes under it, is
// not taken by the reader and not written over by the save: either one moves
// it aside whole, the save then writes its new file.
TEST_F(Save_Files, EveryKindsReaderAndSaveKeepAFileOverItsCapOrOfGarbage) {
    for (const Kind_Case& c : kind_cases()) {
        SCOPED_TRACE(c.name);
        const std::string path = c.path();
        for (bool garbage : {false, true}) {
            SCOPED_TRACE(garbage ? "random bytes" : "over the cap");
            const size_t size = garbage ? 200 << 10 : c.kind.max_bytes + 1;
            for (bool by_save : {true, false}) {
                SCOPED_TRACE(by_save ? "the save" : "the reader");
                save_notices = Save_Notices{};
                if (garbage) put_file(path, random_bytes(size));
                else put_sized(path, size);
                ino_t was = inode(path);
                (by_save ? c.save : c.read)();
                ASSERT_EQ(save_notices.set_aside.size(), 1u);
                const Save_Set_Aside& e = save_notices.set_aside[0];
                EXPECT_EQ(e.path, path);
                EXPECT_EQ(e.why, garbage ? Save_Fault::Damaged : Save_Fault::Too_Big);
                EXPECT_EQ(e.aside.rfind(path + ".unreadable-", 0), 0u) << e.aside;
                EXPECT_EQ(inode(e.aside), was);  // the same file, untouched
                EXPECT_EQ(file_size(e.aside), (i64)size);
                if (by_save) {
                    std::string now;
                    EXPECT_TRUE(file_read_all(path, &now, c.kind.max_bytes));
                    EXPECT_NE(inode(path), was);
                }
                EXPECT_NE(menu_status.find(std::string(path_base_name(path)) + (garbage ? " (damaged)" : " (over ")),
                          std::string::npos)
                    << menu_status;
                ASSERT_TRUE(file_delete(e.aside));
                file_delete(path);
            }
        }
    }
}

// The cap itself: the reader takes a file of exactly the cap and the save
// replaces it; a byte more and both move it aside.
TEST_F(Save_Files, ReaderAndSaveAgreeAtTheCap) {
    const Save_Kind small{16};
    put_file("saves/a", std::string(16, 'a'));
    std::string got;
    EXPECT_TRUE(save_read(small, "saves/a", &got));
    EXPECT_EQ(got, std::string(16, 'a'));
    EXPECT_TRUE(save_write(small, "saves/a", "new"));
    EXPECT_TRUE(save_notices.set_aside.empty());
    put_file("saves/a", std::string(17, 'a'));
    EXPECT_FALSE(save_read(small, "saves/a", &got));
    EXPECT_TRUE(got.empty());
    put_file("saves/a", std::string(17, 'b'));
    EXPECT_TRUE(save_write(small, "saves/a", "new"));
    ASSERT_EQ(save_notices.set_aside.size(), 2u);
    ASSERT_TRUE(file_read_all(save_notices.set_aside[0].aside, &got));
    EXPECT_EQ(got, std::string(17, 'a'));
    ASSERT_TRUE(file_read_all(save_notices.set_aside[1].aside, &got));
    EXPECT_EQ(got, std::string(17, 'b'));
    ASSERT_TRUE(file_read_all("saves/a", &got));
    EXPECT_EQ(got, "new");

    // Nothing there: nothing said, the save simply writes.
    EXPECT_FALSE(save_read(small, "saves/none", &got));
    EXPECT_TRUE(save_write(small, "saves/sub/none", "x"));
    // A FIFO or a folder under the name is moved aside, not waited on or written into.
    ASSERT_EQ(mkfifo("saves/fifo", 0644), 0);
    EXPECT_TRUE(save_write(small, "saves/fifo", "x"));
    ASSERT_EQ(save_notices.set_aside.size(), 3u);
    EXPECT_EQ(save_notices.set_aside[2].why, Save_Fault::Not_File);
    struct stat st;
    ASSERT_EQ(lstat(save_notices.set_aside[2].aside.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Files of a later version are not read as this game's: they are moved aside
// and the save writes a file of its own version beside them. Older versions
// still load.
TEST_F(Save_Files, NewerOrDamagedFilesAreSetAsideOlderOnesLoad) {
    struct Case {
        const char* name;
        Save_Kind kind;
        std::string bytes;
        Save_Fault want;
    } cases[] = {
        {"progress of version 99", PROGRESS_FILE, "version = 99\nstage 1 = gold 80 played won\n", Save_Fault::Newer},
        {"progress of version 4", PROGRESS_FILE, "version = 4\nstage 1 = gold 80 played won\n", Save_Fault::None},
        {"progress without a version", PROGRESS_FILE, "stage 1 = gold 80 played won\n", Save_Fault::None},
        {"plan of version 6", PREP_FILE, plan_bytes(6), Save_Fault::Newer},
        {"plan of version 5", PREP_FILE, plan_bytes(5), Save_Fault::None},
        {"plan of version 2", PREP_FILE, plan_bytes(2), Save_Fault::Damaged},
        {"plan cut short", PREP_FILE, plan_bytes(5).substr(0, 20), Save_Fault::Damaged},
        {"no plan at all", PREP_FILE, "hello", Save_Fault::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save_notices = Save_Notices{};
        put_file("saves/f", c.bytes);
        std::string got;
        EXPECT_EQ(save_read(c.kind, "saves/f", &got), c.want == Save_Fault::None);
        if (c.want == Save_Fault::None) {
            EXPECT_EQ(got, c.bytes);
            EXPECT_TRUE(save_notices.set_aside.empty());
        } else {
            ASSERT_EQ(save_notices.set_aside.size(), 1u);
            EXPECT_EQ(save_notices.set_aside[0].why, c.want);
            ASSERT_TRUE(file_read_all(save_notices.set_aside[0].aside, &got));
            EXPECT_EQ(got, c.bytes);
            file_delete(save_notices.set_aside[0].aside);
        }
        file_delete("saves/f");
    }

    // Through the progress reader and save: nothing of the newer file is
    // taken, and it stays as it was beside the version 5 file.
    const std::string path = progress_path("town");
    const std::string newer = "version = 99\nstage 1 = gold 80 played won\nresume_stage = 1\n";
    put_file(path, newer);
    save_notices = Save_Notices{};
    Progress p;
    progress_load(&p, "town");
    EXPECT_TRUE(p.stages.empty());
    EXPECT_EQ(menu_status, "aside: town.progress (newer)");
    progress_stage(&p, 0).played = true;
    progress_save(&p);
    std::string now, kept;
    ASSERT_TRUE(file_read_all(path, &now));
    EXPECT_NE(now.find("\nversion = 5\n"), std::string::npos);
    ASSERT_TRUE(file_read_all(save_notices.set_aside.at(0).aside, &kept));
    EXPECT_EQ(kept, newer);
}


// Each reader judges what a file holds, not only its size. Bytes that are no
// file of its kind (random bytes, another kind's text, a file with nothing
// the reader knows) are moved aside whole, never written over, and named; a
// hand-edited file with a few unknown lines among its own still loads, and a
// blank one is simply empty.
TEST_F(Save_Files, EveryReaderSetsAsideAFileThatHoldsNothingItKnows) {
    static Progress progress;
    static i64 day = 0;
    static u32 seed = 0;
    const std::string seed_path = "steam_cloud/outbreaks/town-0.seed";
    struct Reader {
        const char* name;
        Save_Kind kind;
        std::string path;
        std::string own;                      // a line (or text) of its own
        std::function<void()> read;
        std::function<bool()> loaded;         // what `own` gives once read
        bool lines = true;                    // a line file (a seed file is one number)
    };
    const std::vector<Reader> readers = {
        {"settings", SETTINGS_FILE, SETTINGS_PATH, "assist_wins = 3\n", [] { settings_read(settings_apply_key, nullptr); },
         [] { return player_settings.assist_wins == 3; }},
        {"progress", PROGRESS_FILE, progress_path("town"), "version = 5\nstage 1 = gold 80 played won\n",
         [] { progress_load(&progress, "town"); }, [] { return progress.stages.size() == 1; }},
        {"unlocks", UNLOCKS_PLAYER_FILE, UNLOCKS_PLAYER_PATH, "breach_restarts = 3\n", [] { unlocks_load(); },
         [] { return unlock_state.breach_restarts == 3; }},
        {"flags", FLAGS_FILE, flags_stage_path("town", 0), "10 2 0.5\n", [] { flags_load(); },
         [] { return marker_flags.size() == 1; }},
        {"daily", DAILY_DAY_FILE, DAILY_FILE, "date = 20261213\n", [] { day = daily_saved_date(); },
         [] { return day == 20261213; }},
        {"seed", OUTBREAK_SEED_FILE, seed_path, "12345\n", [&] { seed = outbreak_seed_read(seed_path); },
         [] { return seed == 12345; }, false},
        {"sandbox rules", SANDBOX_RULES_SAVE, SANDBOX_RULES_FILE, "[zombie]\nhp = 5\n", [] { sandbox_rules_load(); },
         [] {
             std::string v;
             return sandbox_rule_find("zombie.hp", &v) && v == "5";
         }},
    };
    // The key documentation, for the sandbox rules to apply zombie.hp.
    mods_doc_load_texts(config_builtin_ini(), performance_builtin_ini(), balance_builtin_ini());
    // The flag's wall, for the flags reader to keep it.
    Safe_Zone z;
    z.corners = {{-100, 2}, {100, 2}};
    zone_state.zones.push_back(z);
    for (size_t i = 0; i < readers.size(); i++) {
        const Reader& r = readers[i];
        SCOPED_TRACE(r.name);
        struct Content {
            const char* name;
            std::string bytes;
            bool taken, gives_own;
        };
        std::vector<Content> contents = {
            {"binary bytes", random_bytes(std::min<size_t>(300 << 10, r.kind.max_bytes)), false, false},
            {"another kind's text", readers[(i + 1) % readers.size()].own, false, false},
            {"a header and keys it does not know",
             "# Brindlemark campaign progress for \"town\"\nstages = 3\nbest gold\n", false, false},
            {"blank", r.lines ? "\n   \n# nothing yet\n" : " \n\n", true, false},
        };
        if (r.lines)
            contents.push_back({"a few unknown lines among its own", "made_up = 7\n" + r.own + "what is this\n", true, true});
        for (const Content& c : contents) {
            SCOPED_TRACE(c.name);
            save_notices = Save_Notices{};
            menu_status.clear();
            put_file(r.path, c.bytes);
            r.read();
            if (c.taken) {
                EXPECT_TRUE(save_notices.set_aside.empty());
                EXPECT_TRUE(path_is_file(r.path));
                if (c.gives_own) {
                    EXPECT_TRUE(r.loaded());
                }
                continue;
            }
            ASSERT_EQ(save_notices.set_aside.size(), 1u);
            const Save_Set_Aside& e = save_notices.set_aside[0];
            EXPECT_EQ(e.path, r.path);
            EXPECT_EQ(e.why, Save_Fault::Damaged);
            std::string kept;
            ASSERT_TRUE(file_read_all(e.aside, &kept, r.kind.max_bytes));
            EXPECT_TRUE(kept == c.bytes);  // byte for byte
            EXPECT_EQ(menu_status, "aside: " + std::string(path_base_name(r.path)) + " (damaged)");
            file_delete(e.aside);
        }
        file_delete(r.path);
    }
}

// What happens at one moment is told in one text that names every file;
// news that comes once that text is gone starts a text of its own; before the
// language is loaded nothing is told, and the frame tells it once it is.
TEST_F(Save_Files, EveryFileIsNamedWithItsReason) {
    lang_table = Lang_Table{};  // start-up before the language
    put_sized(SETTINGS_PATH, SETTINGS_FILE_MAX_BYTES + 100);
    put_sized(progress_path("town"), PROGRESS_FILE_MAX + 1);
    settings_read(settings_apply_key, nullptr);
    Progress p;
    progress_load(&p, "town");
    EXPECT_EQ(save_notices.set_aside.size(), 2u);
    EXPECT_EQ(menu_status, "");
    lang_table.folder = lang_dir.path;
    lang_discover();
    save_notices_frame();
    EXPECT_EQ(menu_status, "aside: settings.ini (over 1 MiB), town.progress (over 64 MiB)");

    // A failure while that text shows joins it; the same file twice is named once.
    errno = ENOSPC;
    save_failed("steam_cloud/plans/town.prep");
    save_failed("steam_cloud/plans/town.prep");
    EXPECT_EQ(menu_status,
              "aside: settings.ini (over 1 MiB), town.progress (over 64 MiB) failed: town.prep");
    // Once something else holds the status line, news starts a text of its own.
    set_menu_status("something else");
    save_failed(UNLOCKS_PLAYER_PATH);
    EXPECT_EQ(menu_status, "failed: unlocks.ini");
    // In play the flash tells it, and the menu's line (out of view) is not added to.
    game_status.app_mode = App_Mode::Play;
    save_failed(SETTINGS_PATH);
    EXPECT_EQ(flash_text(), "failed: settings.ini");
    save_failed(progress_path("town"));
    EXPECT_EQ(flash_text(), "failed: settings.ini, town.progress");
    hud_flash.time_left = 0;
    save_failed(flags_stage_path("town", 0));
    EXPECT_EQ(flash_text(), "failed: town-0.flags");
    EXPECT_EQ(menu_status, "failed: unlocks.ini");
}

// The Steam folder's files are the player's too: those set aside there and
// the writes that failed are named with the game's own saves, once.
TEST_F(Save_Files, TheSteamFoldersNewsIsToldWithTheSaves) {
    steam_local_news.set_aside.push_back({"steam/workshop/subscriptions.txt", "steam/workshop/subscriptions.txt.x",
                                          File_Read::Ok, 1 << 20});
    steam_local_news.set_aside.push_back({"steam/achievements.txt", "steam/achievements.txt.x", File_Read::Too_Big, 64 << 10});
    steam_local_news.failed.push_back("steam/workshop/votes.txt");
    save_notices_frame();
    EXPECT_EQ(menu_status, "aside: subscriptions.txt (damaged), achievements.txt (over 64 KiB) failed: votes.txt");
    ASSERT_EQ(save_notices.set_aside.size(), 2u);
    EXPECT_EQ(save_notices.set_aside[0].aside, "steam/workshop/subscriptions.txt.x");
    EXPECT_EQ(save_notices.failed, std::vector<std::string>{"steam/workshop/votes.txt"});
    save_notices_frame();
    EXPECT_EQ(save_notices.set_aside.size(), 2u);
}

// A full disk (here a child limited to 16-byte files): every save that fails
// is said by name in the one flash, the Steam folder's among them, and each
// old file stays as it was.
TEST_F(Save_Files, FailedSavesAreSaidByName) {
    std::vector<Kind_Case> cases = kind_cases();
    // What each file held: bytes its reader takes.
    auto old = [](const Kind_Case& c) { return c.own; };
    for (const Kind_Case& c : cases) put_file(c.path(), old(c));
    ASSERT_TRUE(dir_make_all("steam/workshop"));
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = {16, 16};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(2);
        game_status.app_mode = App_Mode::Play;
        for (const Kind_Case& c : cases) c.save();
        steam_local_write("steam/workshop/subscriptions.txt", "brindlemark workshop subscriptions 1\ncount 0\n");
        save_notices_frame();
        printf("flash: %.*s\n", (int)flash_text().size(), flash_text().data());
        fflush(stdout);
        _exit(0);
    }
    close(out[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::string console;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) console.append(buf, (size_t)n);
    close(out[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(console.find("flash: failed: settings.ini, town.progress, town.prep, unlocks.ini, town-0.flags, "
                           "subscriptions.txt\n"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find("could not write steam/workshop/subscriptions.txt: File too large"), std::string::npos);
    for (const Kind_Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(console.find("save: could not write " + c.path() + ": File too large"), std::string::npos);
        std::string text;
        ASSERT_TRUE(file_read_all(c.path(), &text));
        EXPECT_EQ(text, old(c));
    }
}

}  // namespace
