// Publishing a map or a mod. Sections: status and records; staging and the
// request's texts; starting a publish; following it.
#include "mods/publish.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

#include "audio/sfx.h"
#include "campaign/campaign.h"
#include "campaign/player_maps.h"
#include "config/config.h"
#include "lang/lang.h"
#include "map/dedupe.h"
#include "map/geodata.h"
#include "map/osm.h"
#include "mods/mod_files.h"
#include "mods/mods.h"
#include "mods/workshop_preview.h"
#include "mods/workshop_records.h"
#include "platform/files.h"
#include "state/confirm_modal.h"
#include "steam/workshop.h"
#include "text/text_utf8.h"

// Carries one map or mod at a time from the publish dialog to the Workshop, with publish_state as
// the shared record of the dialog and the running job. pub_begin sets it up for a name, and
// publish_start checks the input, stages the files in a fresh folder, builds the request and hands
// it to ws_publish. From then on busy is set and publish_poll, called repeatedly, turns the
// client's progress in ws_client.pub into records and status texts. The item id found in a record
// decides between updating and creating, so it is saved as early as possible.
Publish_State publish_state;

namespace {

// The records this run could not write, by "map <name>" / "mod <stem>": a
// retry still updates the item they name.
std::map<std::string, u64, std::less<>> unwritten_records;

std::string record_key(std::string_view name, bool for_mod) {
    // The prefix keeps a map and a mod of the same name apart.
    return std::string(for_mod ? "mod " : "map ") + std::string(name);
}

std::string record_path(std::string_view name, bool for_mod) {
    return for_mod ? mod_workshop_record_path(name) : workshop_record_path(name);
}

void status_key(const char* key, bool error) { publish_status_set(lang_get(key), error); }

std::string trimmed(std::string_view s) { return std::string(ini_trim(s)); }

// The program's folder (the work folder) as an absolute path.
bool work_folder(std::string* out) {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return false;
    *out = cwd;
    return true;
}

// A staging folder afresh: `leaf` inside <work>/cache/workshop_upload, the
// folders on the way neither links nor anything else than folders; what was
// at `leaf` goes (a link itself, never what it points at).
bool stage_folder_fresh(const std::string& work, std::string_view leaf) {
    // The leaf must be a single path component, because whatever lies at the joined path is
    // deleted below; ".." or "a/b" would lead somewhere else.
    if (leaf.empty() || leaf == "." || leaf == ".." || leaf.find('/') != std::string_view::npos) return false;
    const std::string cache = work + "/cache", root = work + "/" + PUB_UPLOAD_DIR;
    for (const std::string& d : {cache, root}) {
        if (path_is_link(d) || (path_exists(d) && !path_is_dir(d))) return false;
        if (!dir_make(d)) return false;
    }
    const std::string folder = root + "/" + std::string(leaf);
    if (path_is_link(folder) || (path_exists(folder) && !path_is_dir(folder))) {
        if (!file_delete(folder)) return false;
    } else if (path_exists(folder) && !dir_remove_tree(folder)) {
        return false;
    }
    return dir_make(folder);
}

// Copies a whole file into the folder under a name; the file is read
// without following a link, at most `cap` bytes.
bool copy_into(const std::string& from, const std::string& folder, std::string_view name,
               size_t cap = FILE_READ_MAX_DEFAULT) {
    std::string bytes;
    // A path without a folder part is read relative to the current folder.
    const std::string_view parent = path_parent(from);
    return file_read_under(parent.empty() ? "." : std::string(parent), path_base_name(from), &bytes, cap) ==
               File_Read::Ok &&
           write_file_atomic(folder + "/" + std::string(name), bytes);
}

}  // namespace

// ---------------------------------------------------------------------------
// Status and records

void publish_status_set(std::string_view text, bool error) {
    publish_state.status.assign(text.substr(0, ws_utf8_fit(text, PUB_STATUS_MAX)));
    publish_state.status_error = error;
}

// Writes the id for the item named in publish_state, so name and for_mod must still be those of
// the publish that produced it. On failure the id is kept in unwritten_records, where
// pub_record_id finds it for the rest of the run; a later success removes it there.
bool pub_record_write(u64 id) {
    const Publish_State& p = publish_state;
    const std::string key = record_key(p.name, p.for_mod);
    bool ok = false;
    if (p.for_mod) {
        const std::string path = mod_workshop_record_path(p.name);
        ok = !path.empty() && dir_make_all(MODS_OWN_DIR) && write_file_atomic(path, workshop_record_text(true, id));
    } else {
        ok = workshop_record_write(p.name, id);
    }
    if (ok) unwritten_records.erase(key);
    else unwritten_records[key] = id;
    return ok;
}

u64 pub_record_id(std::string_view name, bool for_mod) {
    // A readable record on disk wins over an id kept in memory. 0 means that neither exists and
    // the next publish creates a new item.
    const Ws_Record r = workshop_record_read_path(record_path(name, for_mod));
    if (r.ok) return r.id;
    const auto kept = unwritten_records.find(record_key(name, for_mod));
    return kept == unwritten_records.end() ? 0 : kept->second;
}

// ---------------------------------------------------------------------------
// Staging and the request's texts

std::span<const char* const> publish_licence_names() {
    // Built on the first call and static, so the returned span stays valid after the function
    // ends.
    static const std::vector<const char*> names = [] {
        std::vector<const char*> n{"LICENSE.txt"};
        for (const char* f : GEO_LICENCE_FILES) n.push_back(f);
        return n;
    }();
    return names;
}

bool folder_holds_only(const std::string& folder, std::span<const std::string> names) {
    std::vector<Dir_Entry> entries;
    // Equal counts together with every entry being in the list mean that nothing is missing and
    // nothing is extra, provided the names hold no duplicates. Links and subfolders fail even
    // under an expected name.
    if (!dir_list(folder, &entries) || entries.size() != names.size()) return false;
    for (const Dir_Entry& e : entries)
        if (!e.is_file || e.is_link || std::find(names.begin(), names.end(), e.name) == names.end()) return false;
    return true;
}

bool publish_stage_map(const std::string& folder, const std::string& map_path, const std::string& cmp_path,
                       bool licences) {
    // Only a folder named by a player map's name directly inside the work
    // folder's staging folder is ever emptied.
    std::string work;
    const std::string_view leaf = path_base_name(folder);
    if (!work_folder(&work) || !editor_map_name_ok(leaf) || folder != work + "/" + PUB_UPLOAD_DIR + "/" + std::string(leaf))
        return false;
    if (!stage_folder_fresh(work, leaf)) return false;
    // This list grows with each file copied and is what the folder is compared with at the end, so
    // a file added to the staging has to be added here as well.
    std::vector<std::string> names{std::string(leaf) + ".map", std::string(leaf) + ".cmp"};
    if (!copy_into(map_path, folder, names[0]) || !copy_into(cmp_path, folder, names[1], CAMPAIGN_FILE_MAX))
        return false;
    if (licences) {
        for (const char* n : publish_licence_names()) {
            if (!copy_into(config.osm_maps_dir + "/" + n, folder, n)) return false;
            names.emplace_back(n);
        }
    }
    return folder_holds_only(folder, names);
}

std::string publish_description(std::string_view text, std::string_view credit_key) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (credit_key.empty()) return std::string(text);
    const std::string block = std::string(lang_get(credit_key)) + "\n" + PUB_CREDIT_LINKS;
    // A text that already ends with the credit block is returned as it is, so publishing it again
    // does not append the block twice.
    if (text.size() >= block.size() && text.substr(text.size() - block.size()) == block) return std::string(text);
    if (text.empty()) return block;
    return std::string(text) + "\n\n" + block;
}

std::string pub_utf8(std::string_view text, size_t limit) {
    // The buffer's size is what limits the converted text, in bytes. The result is copied into its
    // own string because the buffer ends with this call.
    std::string buf(limit, '\0');
    return std::string(text_to_utf8(text, buf));
}

// ---------------------------------------------------------------------------
// Starting a publish

bool pub_begin(std::string_view name, bool for_mod) {
    Publish_State& p = publish_state;
    // A running publish keeps its name and kind, since publish_poll still needs them to write the
    // record; the dialog is merely shown again and the caller gets false.
    if (p.busy) {
        p.open = true;
        return false;
    }
    p.name.assign(name);
    p.for_mod = for_mod;
    p.confirmed = false;
    p.open = true;
    p.field = Publish_Field::Title;
    p.description_scroll = 0;
    p.status.clear();
    p.status_error = false;
    p.done_id = 0;
    p.needs_legal = false;
    p.credit_key.clear();
    // publish_poll reads these fields as the outcome of the current publish, so what an earlier
    // one left is cleared, but not while the client still reports one under way.
    if (!ws_publish_busy()) {
        ugc_publish_free();
        Ugc_Pub& u = ws_client.pub;
        u.state = Ugc_Pub_State::Idle;
        u.item = 0;
        u.created = u.legal = false;
        u.result = 0;
        u.failed_step = 0;
        u.update_status = 0;
        u.bytes_done = u.bytes_total = 0;
    }
    // Passed on as the request's id by publish_start: nonzero updates that item, 0 makes a new
    // one.
    p.prior_id = pub_record_id(name, for_mod);
    return true;
}

namespace {

// The map's part of a request: false (with the status said) when it cannot go.
bool map_request(Ugc_Publish* req, const std::string& work) {
    Publish_State& p = publish_state;
    const std::string map_path = mymaps_map_path(p.name), cmp_path = mymaps_cmp_path(p.name);
    Osm_Map map;
    // status_key returns nothing, so the comma expression sets the message and then yields false.
    if (!editor_map_name_ok(p.name) || !cache_read(map_path, false, &map).ok) return status_key("publish.no_map", true), false;
    // Maps whose path does not start with "maps/" have duplicate buildings dropped in memory. The
    // count in the metadata and the preview follow from that, while the staged file is a plain
    // copy of the one on disk.
    if (map_path.rfind("maps/", 0) != 0) osm_dedupe_buildings(&map);
    if (map.buildings.empty()) return status_key("publish.no_buildings", true), false;
    std::string cmp;
    if (!file_read_all(cmp_path, &cmp, CAMPAIGN_FILE_MAX)) return status_key("publish.no_map", true), false;
    const i64 stages = (i64)campaign_parse(cmp).stages.size();
    const std::string root = work + "/" + PUB_UPLOAD_DIR;
    req->content = root + "/" + p.name;
    // Sources below MAP_SOURCE_NONE must ship with the licence files; for the others neither the
    // check nor the copying takes place.
    const bool licences = map.source < MAP_SOURCE_NONE;
    if (licences) {
        // Said apart from a failed copy: a build without the licence package
        // plays, but cannot publish open data.
        std::string missing;
        for (const char* n : publish_licence_names())
            if (!path_is_file(config.osm_maps_dir + "/" + n)) missing += (missing.empty() ? "" : ", ") + std::string(n);
        if (!missing.empty()) {
            publish_status_set(lang_fill("publish.no_licences", {{"files", missing}}), true);
            return false;
        }
    }
    if (!publish_stage_map(req->content, map_path, cmp_path, licences))
        return status_key("publish.folder_failed", true), false;
    // The picture goes beside the content folder, not into it, so it is not among the staged
    // files. If it cannot be made, the publish goes on without one.
    req->preview = root + "/" + p.name + "-preview.png";
    if (!workshop_preview(map, req->preview)) req->preview.clear();
    // Three stages, 120 buildings and a size of 1999.6 by 1500.2 give the lines stages=3,
    // buildings=120, size=2000x1500 and format=1.
    req->metadata = "stages=" + std::to_string(stages) + "\nbuildings=" + std::to_string(map.buildings.size()) +
                    "\nsize=" + std::to_string((i64)std::lround(map.size[0])) + "x" +
                    std::to_string((i64)std::lround(map.size[1])) + "\nformat=1\n";
    req->tags = {"Map", stages >= 2 ? "Campaign" : "Scenario"};
    p.credit_key = map.source == MAP_SOURCE_GEODATA ? "credit.custom" : map.source == MAP_SOURCE_OSM ? "credit.osm" : "";
    req->description = publish_description(p.description, p.credit_key);
    return true;
}

// The mod's part of a request, as map_request.
bool mod_request(Ugc_Publish* req, const std::string& work) {
    Publish_State& p = publish_state;
    const i64 at = mod_index_of(Mod_Source::Own, p.name, 0);
    if (at < 0 || mods_state.mods[(size_t)at].state != Mod_State::Ok) return status_key("publish.mod_missing", true), false;
    Mod& m = mods_state.mods[(size_t)at];
    // The mod is read and settled again so that the line statuses counted below are current. This
    // can change its state, which is why the state is tested a second time.
    mod_read(m);
    mods_settle(mods_state);
    const Mod& mod = mods_state.mods[(size_t)at];
    if (mod.state != Mod_State::Ok) return status_key("publish.mod_missing", true), false;
    i64 usable = 0, ignored = 0;
    // Overridden lines count as usable next to applied ones and are listed in the description too;
    // every other status counts as ignored.
    for (const Mod_Line& l : mod.lines)
        (l.status == Mod_Line_Status::Applied || l.status == Mod_Line_Status::Overridden ? usable : ignored)++;
    if (usable == 0) return status_key("publish.mod_empty", true), false;
    // Ignored lines need the player's consent first. The false returned here is not an error and
    // sets no status: publish_confirm_yes sets confirmed and runs publish_start from the top,
    // which then passes this point.
    if (ignored > 0 && !p.confirmed) {
        std::string body;
        mods_warn_ignored(body, mod);
        body += "\n\n";
        body += lang_get("publish.mod_ignored_hint");
        mods_state.warn_body = body;
        confirm_open(lang_fill("publish.mod_ignored_title", {{"n", std::to_string(ignored)}}), body, publish_confirm_yes,
                     Bind::None);
        return false;
    }
    const std::string leaf = "mod-" + p.name;
    req->content = work + "/" + PUB_UPLOAD_DIR + "/" + leaf;
    const std::string file = p.name + ".ini";
    if (!stage_folder_fresh(work, leaf) || !copy_into(mod.path, req->content, file, MOD_FILE_MAX) ||
        !folder_holds_only(req->content, std::span<const std::string>(&file, 1)))
        return status_key("publish.folder_failed", true), false;
    const std::string preview = work + "/" + MODS_OWN_DIR + "/" + p.name + ".png";
    // The picture is optional and is used from the mods folder directly, without a staged copy; a
    // link is passed over.
    if (path_is_file(preview) && !path_is_link(preview)) req->preview = preview;
    std::string d = trimmed(p.description);
    d += "\n\n";
    d += lang_get("publish.mod_changes");
    d += "\n";
    for (const Mod_Line& l : mod.lines) {
        if (l.status != Mod_Line_Status::Applied && l.status != Mod_Line_Status::Overridden) continue;
        const std::string line = l.key + " = " + l.value + " (" +
                                 std::string(lang_fill("publish.mod_game_value", {{"value", mod_key_default(l.key)}})) +
                                 ")\n";
        // A line is added only if the text stays below the limit. With 30 bytes left, a line of 29
        // is kept, while one of 30 is replaced by "..." and ends the list.
        if (d.size() + line.size() >= PUB_MOD_DESCRIPTION_STOP) {
            d += "...\n";
            break;
        }
        d += line;
    }
    req->description = std::move(d);
    req->metadata = "kind=mod\nsettings=" + std::to_string(usable) + "\nformat=1\n";
    req->tags = {"Mod"};
    return true;
}

}  // namespace

void publish_start() {
    Publish_State& p = publish_state;
    // The cheap checks come before any staging, so a refused start leaves the staging folder as it
    // was.
    if (p.busy || ws_publish_busy()) return status_key("publish.busy", true);
    if (!ws_ready()) return status_key("workshop.no_steam", true);
    const std::string title = trimmed(p.title);
    if (title.empty()) {
        p.field = Publish_Field::Title;
        return status_key("publish.need_title", true);
    }
    std::string work;
    if (!work_folder(&work)) return status_key("publish.folder_failed", true);
    Ugc_Publish req;
    // On false the request function has already set a status or opened the question, so nothing is
    // added here.
    if (!(p.for_mod ? mod_request(&req, work) : map_request(&req, work))) return;
    req.id = p.prior_id;
    // Texts are converted to UTF-8 here, after the description has been put together, so the
    // limits apply to the final bytes.
    req.title = pub_utf8(title, PUB_TITLE_MAX);
    req.description = pub_utf8(req.description, PUB_STEAM_TEXT_MAX);
    req.note = pub_utf8(trimmed(p.note), PUB_STEAM_TEXT_MAX);
    // busy is set only once the client has accepted the request; until then publish_poll does
    // nothing and the dialog can be started again.
    if (ws_publish(req)) {
        p.busy = true;
        p.status.clear();
        p.status_error = false;
    } else {
        status_key(ws_publish_busy() ? "publish.busy" : "workshop.no_steam", true);
    }
}

void publish_confirm_yes() {
    // The consent stays in place for retries of the same item; pub_begin clears it for the next
    // one.
    publish_state.confirmed = true;
    publish_start();
}

// ---------------------------------------------------------------------------
// Following a publish

void publish_poll() {
    Publish_State& p = publish_state;
    if (!p.busy) return;
    Ugc_Pub& u = ws_client.pub;
    ws_publish_progress();
    // A new item is recorded as soon as it exists, so that a retry after a
    // failed upload updates it instead of making another.
    bool unrecorded = false;
    // Setting prior_id makes this run once per new item. It comes before the failure branch, so an
    // upload that fails after the item was created still leaves its id for the retry.
    if (u.created && u.item != 0 && p.prior_id == 0) {
        p.prior_id = u.item;
        unrecorded = !pub_record_write(u.item);
    }
    if (u.state == Ugc_Pub_State::Failed) {
        p.busy = false;
        // An update that fails with result 9 is reported as the item being gone. The id is then
        // dropped from the file, from unwritten_records and from prior_id, as any one left would
        // make a later publish name the same item again.
        if (!u.created && p.prior_id != 0 && u.result == 9) {
            const std::string path = record_path(p.name, p.for_mod);
            if (!path.empty()) file_delete(path);
            unwritten_records.erase(record_key(p.name, p.for_mod));
            p.prior_id = 0;
            return status_key("publish.item_gone", true);
        }
        const std::string code = std::to_string(u.result);
        return publish_status_set(lang_fill(u.failed_step == 1 ? "publish.failed_create" : "publish.failed",
                                            {{"why", lang_get(ugc_result_key(u.result))}, {"code", code}}),
                                  true);
    }
    if (u.state == Ugc_Pub_State::Done) {
        p.busy = false;
        p.done_id = u.item;
        p.needs_legal = u.legal;
        // Written on every success, updates included, which gives an earlier failed write another
        // chance. If it fails again, the publish still counts as done, with done_id set, but the
        // status names the record that could not be written.
        if (!pub_record_write(u.item)) {
            publish_status_set(lang_fill("publish.done_unrecorded", {{"path", record_path(p.name, p.for_mod)}}), true);
        } else {
            status_key(u.legal ? "publish.done_legal" : "publish.done", false);
        }
        sfx_play(Sfx::Unit_Place);
        return;
    }
    // Reached only while the upload is still running; the failed and finished branches return
    // earlier with texts of their own.
    if (unrecorded)
        publish_status_set(lang_fill("publish.record_failed", {{"path", record_path(p.name, p.for_mod)}}), true);
}
