// Progress reset and badge clearing: the background job, the file work it
// does, and the frame's finish.
#include "campaign/progress_reset.h"

#include <chrono>
#include <thread>
#include <vector>

#include "campaign/progress.h"
#include "campaign/save_text.h"
#include "campaign/unlocks.h"
#include "core/game_status.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "campaign/scenario_list.h"
#include "planning/roster.h"
#include "platform/files.h"
#include "platform/threads.h"

Progress_Reset_State progress_reset_state;

namespace {

void worker_entry(void* arg) { reset_progress_worker((Progress_Reset_Job*)arg); }

// The path exists as anything, a dangling link included.
bool present(const std::string& p) { return path_exists(p) || path_is_link(p); }

}  // namespace

bool reset_progress_running() { return progress_reset_state.job != nullptr; }

void reset_progress_start(bool badges_only) {
    Progress_Reset_State& s = progress_reset_state;
    if (s.job) return;
    App_Mode mode = game_status.app_mode;
    if (mode != App_Mode::Menu && mode != App_Mode::Globe) return;
    Progress_Reset_Job* job = new Progress_Reset_Job;
    job->badges_only = badges_only;
    s.job = job;
    s.box_age = 0;
    // A job left pending would hold the settings screen behind the box for
    // good: without a thread the work is done here and now.
    if (!thread_start_detached(worker_entry, job)) reset_progress_worker(job);
}

void reset_progress_worker(Progress_Reset_Job* job) {
    bool ok = job->badges_only ? progress_clear_badges_all() : save_folders_delete();
    job->ok = ok;
    job->done.exchange(1, std::memory_order_acq_rel);
}

void reset_progress_poll(f32 dt) {
    Progress_Reset_State& s = progress_reset_state;
    if (!s.job) return;
    s.box_age += dt;
    if (!s.job->done.load(std::memory_order_acquire)) return;
    bool badges_only = s.job->badges_only, ok = s.job->ok;
    delete s.job;
    s.job = nullptr;
    if (!badges_only) {
        unlocks_reset();
    }
    refresh_scenario_list();
    const char* key = badges_only ? (ok ? "settings.badges_cleared" : "settings.badges_clear_failed")
                                  : (ok ? "settings.reset_done" : "settings.reset_failed");
    confirm_open(lang_get(key), "", nullptr, Bind::None);
    confirm_modal.ok_only = true;
}

void reset_progress_abandon() {
    Progress_Reset_State& s = progress_reset_state;
    if (!s.job) return;
    while (!s.job->done.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    delete s.job;
    s.job = nullptr;
}

bool save_folders_delete() {
    bool ok = true;
    for (const char* tree : SAVE_TREES) {
        std::string t = tree;
        // A tree inside steam_cloud that is a link points somewhere else: what
        // lies there is not the game's to delete.
        if (t != SAVE_TREES[0] && path_is_link(t)) continue;
        for (const char* folder : SAVE_TREE_FOLDERS) {
            std::string p = t + "/" + folder;
            if (!present(p)) continue;
            if (!dir_remove_tree(p)) ok = false;
        }
    }
    return ok;
}

bool progress_clear_badges_all() {
    bool ok = true;
    for (const char* tree : SAVE_TREES) {
        std::string t = tree;
        if (t != SAVE_TREES[0] && path_is_link(t)) continue;
        if (!progress_clear_badges_files(t)) ok = false;
    }
    return ok;
}

bool progress_clear_badges_files(const std::string& tree) {
    std::string folder = tree + "/progress";
    if (!present(folder)) return true;
    std::vector<Dir_Entry> entries;
    if (path_is_link(folder) || !dir_list(folder, &entries)) return false;
    static constexpr std::string_view ext = ".progress";
    bool ok = true;
    size_t taken = 0;
    for (const Dir_Entry& e : entries) {
        if (!e.is_file || e.is_link || e.is_dir) continue;
        if (e.name.size() < ext.size() || e.name.compare(e.name.size() - ext.size(), ext.size(), ext) != 0) continue;
        if (++taken > PROGRESS_CLEAR_FILES_MAX) return false;
        std::string path = folder + "/" + e.name, text, out;
        // A file the game cannot read, or a newer game's, is not its to rewrite.
        if (!file_read_all(path, &text, PROGRESS_FILE_MAX) || progress_judge(text) != Save_Fault::None) {
            ok = false;
            continue;
        }
        if (progress_clear_badges_text(text, &out) && !write_file_atomic(path, out)) ok = false;
    }
    return ok;
}

bool progress_clear_badges_text(std::string_view text, std::string* out) {
    out->clear();
    out->reserve(text.size());
    bool changed = false;
    std::vector<std::string_view> keys, words;
    size_t at = 0;
    while (at < text.size()) {
        // The line with its own line end, which the copy keeps.
        const size_t nl = text.find('\n', at);
        const size_t stop = nl == std::string_view::npos ? text.size() : nl + 1;
        const std::string_view whole = text.substr(at, stop - at);
        at = stop;
        std::string_view line = whole;
        if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A stage line as the progress reader takes it: "stage" the first
        // key word, at least three value words.
        std::string_view t = save_trim(line);
        size_t eq = t.find('=');
        if (eq != std::string_view::npos && eq > 0) {
            save_words(save_trim(t.substr(0, eq)), &keys);
            save_words(save_trim(t.substr(eq + 1)), &words);
            if (!keys.empty() && keys[0] == "stage" && words.size() >= 3) {
                // A badge of any version was a win (a word no version wrote is none).
                bool badged = progress_badge_read(words[0], PROGRESS_VERSION) != 0;
                bool won = badged || (words.size() >= 4 && words[3] == "won");
                f32 pct = 0;
                if (badged || (save_real(words[1], &pct) && pct != 0)) changed = true;
                out->append(t.substr(0, eq));
                out->append("= none 0.00 ");
                // The played word as the reader takes it: an odd one copied to
                // the line's end could lose a trailing space the next read
                // trims, and read differently each time the line is cleared.
                out->append(words[2] == "played" ? "played" : "-");
                if (won) out->append(" won");
                out->append(whole.substr(line.size()));
                continue;
            }
        }
        out->append(whole);
    }
    return changed;
}
