// The civilians figures of a campaign file from the game's own install: each
// stage is started as the game starts it (the first by PLAY, each later one by
// the continue that follows a won stage, with the stage's settings and crowd
// cap) and installed on the frames' road, and the civilians it seeds are its
// figure. Prints the "civilians =" line; with --write puts it in the file in
// place of the old one (the rest of the file, comments and all, unchanged).
//
//   campaign_figures CAMPAIGN.cmp [--write]
//
// Run from the game folder (its configuration files and maps/). The stages
// run in a scratch folder of their own holding copies of the map and the
// campaign, so the game folder's saves and plans are not touched.
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/scenario_list.h"
#include "core/game_status.h"
#include "install/install.h"
#include "platform/files.h"
#include "shell/install_frame.h"
#include "shell/startup.h"
#include "sim/sim_driver.h"
#include "sim/worker_pool.h"

namespace {

std::string base_name(const std::string& path) {
    size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The text with its civilians line replaced by `line` (or put before the
// first section when it has none).
std::string with_line(const std::string& text, const std::string& line) {
    std::string out;
    bool done = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string_view l(text.data() + at, end - at);
        const bool ours = l.rfind("civilians", 0) == 0 && l.find('=') != std::string_view::npos;
        if (!done && (ours || l.rfind("[", 0) == 0)) {
            out += line + "\n";
            done = true;
            if (ours) l = {};
        }
        out += l;
        at = end;
    }
    if (!done) out += line + "\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string cmp_path;
    bool write = false, bad = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write") == 0) write = true;
        else if (cmp_path.empty() && argv[i][0] != '-') cmp_path = argv[i];
        else bad = true;
    }
    if (bad || cmp_path.empty()) {
        std::fprintf(stderr, "usage: campaign_figures CAMPAIGN.cmp [--write]\n");
        return 2;
    }
    std::string text, map;
    if (path_is_link(cmp_path) || !file_read_all(cmp_path, &text, CAMPAIGN_FILE_MAX)) {
        std::fprintf(stderr, "campaign_figures: cannot read %s\n", cmp_path.c_str());
        return 1;
    }
    const Campaign c = campaign_parse(text);
    const std::string map_path = "maps/" + c.map + ".map";
    if (c.map.empty() || c.stages.empty() || path_is_link(map_path) || !file_read_all(map_path, &map, (size_t)1 << 30)) {
        std::fprintf(stderr, "campaign_figures: %s names no stage or no readable map (%s)\n", cmp_path.c_str(),
                     map_path.c_str());
        return 1;
    }
    startup_config_load();
    const std::string dir = "/tmp/campaign_figures_" + std::to_string((long)getpid());
    const std::string stem = base_name(cmp_path);
    std::string back(4096, '\0');
    // The configuration files go along: a stage's settings are laid over them again.
    bool copied = getcwd(back.data(), back.size()) && dir_make_all(dir + "/maps") && dir_make_all(dir + "/campaigns") &&
                  write_file_atomic(dir + "/" + map_path, map) && write_file_atomic(dir + "/campaigns/" + stem, text);
    for (const char* ini : {"config.ini", "balance.ini", "performance.ini"}) {
        std::string t;
        if (copied && !path_is_link(ini) && file_read_all(ini, &t)) copied = write_file_atomic(dir + "/" + ini, t);
    }
    if (!copied || chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "campaign_figures: cannot make the scratch folder %s\n", dir.c_str());
        dir_remove_tree(dir);
        return 1;
    }
    back.resize(std::strlen(back.c_str()));
    sim_pool_init();
    Scenario_Entry e;
    e.name = e.key = c.name.empty() ? stem : c.name;
    e.map = c.map;
    e.map_path = map_path;
    e.file_path = "campaigns/" + stem;
    e.map_present = true;
    game_status.app_mode = App_Mode::Menu;
    const std::vector<i64> figures = campaign_stage_civilians(e, (i64)c.stages.size());
    install_shutdown();
    sim_thread_stop();
    sim_pool_destroy();
    const bool back_ok = chdir(back.c_str()) == 0;
    dir_remove_tree(dir);
    if (figures.empty() || !back_ok) {
        std::fprintf(stderr, "campaign_figures: a stage of %s did not install\n", cmp_path.c_str());
        return 1;
    }
    std::string line = "civilians =";
    for (size_t k = 0; k < figures.size(); ++k) {
        std::fprintf(stderr, "stage %zu: %lld civilians\n", k + 1, (long long)figures[k]);
        line += " " + std::to_string((long long)figures[k]);
    }
    std::printf("%s\n", line.c_str());
    if (write && !write_file_atomic(cmp_path, with_line(text, line))) {
        std::fprintf(stderr, "campaign_figures: cannot write %s\n", cmp_path.c_str());
        return 1;
    }
    return 0;
}
