// The player's saved progress follows the editor's new stage order: results,
// history entries, the resume point and the flag files, in the normal,
// hardcore and ultra saves of a map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/marker_flags.h"
#include "campaign/progress.h"
#include "campaign/run_keys.h"
#include "campaign/stage_renumber.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace {

// A record of n stages: stage i scored 10 * (i + 1) percent, history entry i
// holds money 100 * i (entries 0..n), resume at `resume`.
Progress record(i64 n, i64 resume) {
    Progress p;
    for (i64 i = 0; i < n; ++i) {
        Stage_Result& r = progress_stage(&p, i);
        r.played = true;
        r.percent = 10.0f * (f32)(i + 1);
    }
    for (i64 i = 0; i <= n; ++i) {
        History_Entry& h = progress_history_at(&p, i);
        h.present = true;
        h.money = 100.0f * (f32)i;
    }
    p.resume_stage = resume;
    p.resume_money = 55;
    return p;
}

// Each new stage's percent (0 for an empty result) and each history entry's money (-1 when absent).
std::vector<f32> percents(const Progress& p) {
    std::vector<f32> v;
    for (const Stage_Result& r : p.stages) v.push_back(r.percent);
    return v;
}
std::vector<f32> moneys(const Progress& p) {
    std::vector<f32> v;
    for (const History_Entry& h : p.history) v.push_back(h.present ? h.money : -1.0f);
    return v;
}

}  // namespace

TEST(StageRenumber, RecordFollowsTheNewOrder) {
    struct Case {
        const char* what;
        i64 old_count;
        std::vector<i64> old_of_new;
        i64 resume_before;
        std::vector<f32> percent;
        std::vector<f32> money;
        i64 resume_after;
    };
    const Case cases[] = {
        {"swap the first two", 3, {1, 0, 2}, 1, {20, 10, 30}, {100, 0, 200, 300}, 0},
        // Entry 2 (the stage after the old stage 1) begins where old stage 2 began.
        {"delete the last", 3, {0, 1}, 2, {10, 20}, {0, 100, 200}, -1},
        {"delete the middle", 3, {0, 2}, 2, {10, 30}, {0, 200, 300}, 1},
        // A new stage starts empty; it begins where the stage after its predecessor began.
        {"insert in the middle", 2, {0, -1, 1}, 1, {10, 0, 20}, {0, 100, 100, 200}, 2},
        {"new first stage", 2, {-1, 0, 1}, 0, {0, 10, 20}, {-1, 0, 100, 200}, 1},
        {"from no stages", 0, {-1, -1}, -1, {0, 0}, {-1, -1, -1}, -1},
    };
    for (const Case& c : cases) {
        Progress p = record(c.old_count, c.resume_before);
        progress_renumber_stages(&p, c.old_of_new, c.old_count);
        EXPECT_EQ(percents(p), c.percent) << c.what;
        EXPECT_EQ(moneys(p), c.money) << c.what;
        EXPECT_EQ(p.resume_stage, c.resume_after) << c.what;
        if (c.resume_before >= 0 && c.resume_after < 0) {
            EXPECT_EQ(p.resume_money, 0.0f) << c.what;
        }
        progress_free(&p);
    }
}

TEST(StageRenumber, AllThreeRunModesAndTheirFlagsFollow) {
    Temp_Cwd cwd;
    const std::string key = "mymap town";
    const std::string keys[3] = {key, run_key_hardcore(key), run_key_ultra(key)};
    // Three stages; the ultra save has none on disk, and no flags file for its stage 1.
    for (int k = 0; k < 2; ++k) {
        Progress p = record(3, 2);
        p.key = keys[k];
        progress_save(&p);
        progress_free(&p);
    }
    for (const std::string& k : keys)
        for (i64 s = 0; s < 3; ++s)
            if (!(k == keys[2] && s == 1)) put_file(flags_stage_path(k, s), "1 2 0.5\n# " + std::to_string(s) + "\n");
    progress_current = Progress{};
    progress_current.key = keys[1];

    // Stage 2 of 3 deleted: old stage 2 becomes stage 1.
    const i64 old_of_new[] = {0, 2};
    stage_saves_renumber(key, old_of_new, 3);

    for (int k = 0; k < 2; ++k) {
        Progress p;
        progress_load(&p, keys[k]);
        EXPECT_EQ(percents(p), (std::vector<f32>{10, 30})) << keys[k];
        EXPECT_EQ(p.resume_stage, 1) << keys[k];
        progress_free(&p);
    }
    EXPECT_FALSE(path_exists(progress_path(keys[2])));
    // The progress held in memory was read again.
    EXPECT_EQ(percents(progress_current), (std::vector<f32>{10, 30}));
    for (const std::string& k : keys) {
        std::string text;
        EXPECT_TRUE(file_read_all(flags_stage_path(k, 1), &text)) << k;
        EXPECT_NE(text.find("# 2"), std::string::npos) << k;
        EXPECT_TRUE(path_exists(flags_stage_path(k, 2))) << k;  // no stage uses it: left as it was
    }
    progress_free(&progress_current);

    // A stage that had no flags leaves none at its new index.
    const std::string other = "mymap other";
    put_file(flags_stage_path(other, 1), "1 2 0.5\n# 1\n");
    const i64 swap[] = {1, 0};
    stage_saves_renumber(other, swap, 2);
    std::string text;
    EXPECT_TRUE(file_read_all(flags_stage_path(other, 0), &text));
    EXPECT_NE(text.find("# 1"), std::string::npos);
    EXPECT_FALSE(path_exists(flags_stage_path(other, 1)));
}
