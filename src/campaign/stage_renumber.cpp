/*
 * Carries saved progress over to a new stage order by rebuilding the per-stage lists from a
 * new-to-old index table. Each existing progress file is loaded, renumbered and saved, and the
 * flags follow under the same key. The record in memory is read again last, so that it matches its
 * rewritten file.
 */
#include "campaign/stage_renumber.h"

#include <string>
#include <vector>

#include "campaign/marker_flags.h"
#include "campaign/run_keys.h"
#include "platform/files.h"

namespace {

void history_copy(History_Entry* dst, const History_Entry& src) {
    dst->present = src.present;
    dst->money = src.money;
    dst->reprice = src.reprice;
    dst->loadout = src.loadout;
    plan_snapshot_copy(&dst->plan, src.plan);
    replay_append_shifted(&dst->replays, src.replays, V2{0, 0});
}

}  // namespace

// With old_of_new {1, -1, 0} and old_count 2, results come from old 1, nothing and old 0; history
// entries 0 to 3 come from old entries 1, 2, 0 and 1.
void progress_renumber_stages(Progress* p, std::span<const i64> old_of_new, i64 old_count) {
    const i64 m = (i64)old_of_new.size(), n = old_count;
    auto from = [&](i64 w) { return old_of_new[(size_t)w]; };

    std::vector<Stage_Result> results((size_t)m);
    for (i64 w = 0; w < m; ++w)
        if (from(w) >= 0 && from(w) < (i64)p->stages.size()) results[(size_t)w] = p->stages[(size_t)from(w)];
    p->stages = std::move(results);

    // Entry w is the state stage w begins in: a kept stage keeps its own, a
    // new one (or the entry past the last stage) takes the one after its
    // predecessor's old stage.
    const std::vector<History_Entry>& old = p->history;
    auto old_present = [&](i64 i) { return i >= 0 && i < (i64)old.size() && old[(size_t)i].present; };
    std::vector<History_Entry> history((size_t)m + 1);
    for (i64 w = 0; w <= m; ++w) {
        i64 src = -1;
        if (w < m && from(w) >= 0) src = from(w);
        else if (w > 0 && from(w - 1) >= 0 && from(w - 1) < n) src = from(w - 1) + 1;
        // Copied, not moved, because one old entry can feed two new ones, as a kept stage's start
        // and as the state after its predecessor. A source of -1 leaves the entry empty.
        if (old_present(src)) history_copy(&history[(size_t)w], old[(size_t)src]);
    }
    // Only after the copying: old refers to this same list.
    progress_history_clear(p);
    p->history = std::move(history);

    if (p->resume_stage >= 0) {
        i64 now = -1;
        for (i64 w = 0; w < m && now < 0; ++w)
            if (from(w) == p->resume_stage) now = w;
        if (now >= 0) {
            p->resume_stage = now;
        } else {
            const Achievement_Tallies tallies = p->achievements;  // the run's, not the resume point's
            progress_clear_resume(p);
            p->achievements = tallies;
        }
    }
}

void stage_saves_renumber(std::string_view key, std::span<const i64> old_of_new, i64 old_count) {
    const std::string keys[3] = {std::string(key), run_key_hardcore(key), run_key_ultra(key)};
    bool reload = false;
    for (const std::string& k : keys) {
        if (path_exists(progress_path(k))) {
            Progress p;
            progress_load(&p, k);
            progress_renumber_stages(&p, old_of_new, old_count);
            progress_save(&p);
            progress_free(&p);
        }
        flags_renumber(k, old_of_new, old_count);
        // A record in memory still holds the old indices, and saving it later would undo the
        // renumbering on disk.
        if (!progress_current.key.empty() && progress_current.key == k) reload = true;
    }
    if (reload) {
        const std::string held = progress_current.key;  // the load empties the record's own key first
        progress_load(&progress_current, held);
    }
}
