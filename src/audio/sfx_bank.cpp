// Loading the effect groups: listing each group's folder, decoding its takes
// and giving the crowd beds a seamless loop.
#include "audio/sfx_bank.h"

#include <algorithm>
#include <cmath>

#include "audio/wav.h"
#include "platform/files.h"

// Fills the bank from disk: for each group the folder is listed, its .wav files are decoded at the
// output rate, and the crowd beds have their ends blended into their starts. sfx_load_worker runs
// this for the groups in turn and sets `loaded` last, which hands them over to the playing thread
// without a lock. After that the groups stay unchanged until sfx_bank_free, so voices can borrow
// their samples.
Sfx_Bank sfx_bank;

// Indexed by the value of Sfx, so the order must match the enum. An entry left out would shift the
// later groups to wrong folders and leave a null pointer at the end.
static const char* const SFX_FOLDERS[SFX_COUNT] = {
    "tool_armed",
    "tool_cancel",
    "unit_place",
    "unit_refund",
    "wall_placing",
    "sfx_game_start",
    "sfx_game_victory",
    "sfx_game_loss",
    "soldier_shot",
    "soldier_reload",
    "soldier_sniper",
    "heli_gattling_shot_loop",
    "soldier_shot_machinegun_loop",
    "bomb_drop",
    "bomb_explosion",
    "bomb_explosion_large",
    "wall_pound",
    "wall_breach",
    "soldier_parachute_open_single",
    "heli_flying_loop",
    "plane_flying_loop",
    "crowd_human",
    "crowd_human_panic",
    "crowd_zombie_A",
    "crowd_zombie_B",
    "worldmap_select",
    "worldmap_whoosh",
    "ability_unlock",
    "nuke_explosion",
    "zombie_mutation",
    "worldmap_city_cinematic_intro",
};

const char* sfx_folder(Sfx s) { return (unsigned)s < (unsigned)SFX_COUNT ? SFX_FOLDERS[(int)s] : ""; }

// Same order rule as the folder table, though several names differ from their folders.
static const char* const SFX_NAMES[SFX_COUNT] = {
    "tool_armed", "tool_cancel", "unit_place", "unit_refund", "wall_placing", "game_start", "game_victory",
    "game_loss", "soldier_shot", "soldier_reload", "soldier_sniper", "heli_gatling", "machine_gun", "bomb_drop",
    "bomb_explosion", "bomb_explosion_large", "wall_pound", "wall_breach", "parachute_open", "heli_loop",
    "plane_loop", "crowd_human", "crowd_human_panic", "crowd_zombie_a", "crowd_zombie_b", "worldmap_select",
    "worldmap_whoosh", "ability_unlock", "nuke_explosion", "zombie_mutation", "city_intro",
};

const char* sfx_name(Sfx s) { return (unsigned)s < (unsigned)SFX_COUNT ? SFX_NAMES[(int)s] : ""; }

static bool sfx_is_crowd_bed(Sfx s) {
    return s == Sfx::Crowd_Human || s == Sfx::Crowd_Human_Panic || s == Sfx::Crowd_Zombie_A ||
           s == Sfx::Crowd_Zombie_B;
}

static bool name_is_wav(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    // Lowers ASCII letters only, without the locale, so "Shot.WAV" passes.
    for (char& c : ext) c = (char)((c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c);
    return ext == ".wav";
}

std::vector<std::string> sfx_group_paths(const std::string& folder) {
    std::vector<Dir_Entry> entries;
    std::vector<std::string> paths;
    if (!dir_list(folder, &entries)) return paths;
    for (const Dir_Entry& e : entries) {
        if (!e.is_dir && name_is_wav(e.name)) paths.push_back(folder + "/" + e.name);
    }
    // Sorting makes a take's index independent of the order in which the directory is listed.
    std::sort(paths.begin(), paths.end());
    return paths;
}

void sfx_loop_seam(Sound_Clip* clip, i64 out_rate) {
    i64 seam = (i64)((f64)out_rate * 0.1);
    i64 ch = std::max<i64>(clip->channels, 1);
    i64 n = clip->sample_count / ch;
    // At least four seams of length also keeps head and tail apart, so the loop below never reads
    // a tail frame it has already overwritten.
    if (seam <= 0 || n < 4 * seam) return;
    i16* s = clip->samples.data();
    for (i64 l = 0; l < seam; l++) {
        // At l = 0 the weight is 0, so the new first frame is old frame n - seam, the very one
        // that followed the new last frame; the wrap is therefore continuous. By the end of the
        // seam the head is almost all original and runs on into the untouched part.
        f64 w = (f64)l / (f64)seam;
        for (i64 c = 0; c < ch; c++) {
            f64 tail = s[(n - seam + l) * ch + c];
            f64 head = s[l * ch + c];
            s[l * ch + c] = (i16)std::trunc(std::clamp(tail * (1 - w) + head * w, -32768.0, 32767.0));
        }
    }
    // One second of mono at 48,000 Hz has a seam of 4,800 and ends up 43,200 samples long.
    clip->sample_count = (n - seam) * ch;
    clip->samples.resize((size_t)clip->sample_count);
}

// A missing folder gives no paths and so an empty group, whose plays are silent.
std::vector<Sound_Clip> sfx_load_group(const std::string& sounds_dir, Sfx s, i64 out_rate) {
    std::vector<Sound_Clip> takes;
    for (const std::string& path : sfx_group_paths(sounds_dir + "/" + sfx_folder(s))) {
        Sound_Clip clip;
        if (!wav_load(path, out_rate, &clip)) continue;  // a broken take is silently left out
        if (sfx_is_crowd_bed(s)) sfx_loop_seam(&clip, out_rate);
        takes.push_back(std::move(clip));
    }
    return takes;
}

void sfx_load_worker(Sfx_Bank* bank, std::string sounds_dir, i64 out_rate) {
    // These writes take no lock, so other threads must not touch the groups before `loaded` is
    // true.
    for (int i = 0; i < SFX_COUNT; i++) bank->groups[i] = sfx_load_group(sounds_dir, (Sfx)i, out_rate);
    // Release order: a thread that sees the flag sees every group written above.
    bank->loaded.exchange(true, std::memory_order_acq_rel);
}

void sfx_bank_free(Sfx_Bank* bank) {
    // Cleared first, so sfx_ready turns false before any clip goes.
    bank->loaded.store(false, std::memory_order_release);
    bank->click = Sound_Clip{};
    bank->deny = Sound_Clip{};
    for (std::vector<Sound_Clip>& g : bank->groups) g = {};
}
