// The browser's made-up items for the console: five cards that show how the
// screen lays out without Steam, with pictures drawn from shipped maps.
#include <string>
#include <string_view>

#include "campaign/player_maps.h"
#include "map/osm.h"
#include "menus/workshop_browser.h"
#include "mods/publish.h"
#include "mods/workshop_preview.h"
#include "platform/files.h"
#include "steam/workshop.h"

namespace {

struct Sample_Row {
    u64 id;
    const char* title;
    const char* metadata;
    const char* map;  // a shipped map's stem; "" for none
    u32 up, down;
    u64 subscriptions;
    const char* text;
};

constexpr Sample_Row SAMPLE_ROWS[] = {
    {9000, "Manhattan Siege", "stages=5", "ny", 412, 18, 2950,
     "Five stages up the island, from the Battery to Harlem."},
    {9001, "Chicago Loop Lockdown", "stages=3", "chicago_il", 133, 9, 1204, ""},
    {9002, "Glass Cannon Mod", "kind=mod\nsettings=14", "", 61, 12, 640,
     "Every gun hits twice as hard; every wall is half as strong."},
    {9003, "Venice Floodgates", "stages=3", "venice_italy", 7, 3, 88,
     "Hold the bridges over the Grand Canal while the water rises. Three stages, each one a district further "
     "from the lagoon."},
    {9004, "Brand New Map", "stages=2", "seattle_wa", 0, 0, 3, "Published an hour ago."},
};

constexpr const char* SAMPLE_DIR = "cache/workshop_sample";

// The picture folder, made when missing; false when it or its parent is
// anything but a plain folder.
bool sample_dir_ready() {
    for (const std::string d : {"cache", SAMPLE_DIR}) {
        if (path_is_link(d) || (path_exists(d) && !path_is_dir(d))) return false;
        if (!dir_make(d)) return false;
    }
    return true;
}

// The row's picture bytes: drawn from maps/<map>.map the first time, then
// read back. Empty when the map is not shipped or either step fails.
std::string sample_picture(std::string_view map) {
    // The stem names a file inside maps/ and the picture folder, nothing else.
    if (!editor_map_name_ok(map)) return {};
    const std::string name = std::string(map) + ".png";
    const std::string path = std::string(SAMPLE_DIR) + "/" + name;
    if (!path_exists(path) && !path_is_link(path)) {
        Osm_Map m;
        if (!cache_read("maps/" + std::string(map) + ".map", false, &m).ok) return {};
        if (!sample_dir_ready() || !workshop_preview(m, path)) return {};
    }
    if (!sample_dir_ready()) return {};  // never read through a linked folder
    std::string bytes;
    if (file_read_under(SAMPLE_DIR, name, &bytes, WS_PREVIEW_MAX) != File_Read::Ok) return {};
    return bytes;
}

}  // namespace

void workshop_sample_rows() {
    for (const Sample_Row& r : SAMPLE_ROWS) {
        Ws_Item it;
        it.id = r.id;
        it.owner = 1;
        it.votes_up = r.up;
        it.votes_down = r.down;
        it.subscriptions = r.subscriptions;
        ws_utf8_copy(r.title, it.title, sizeof it.title);
        ws_utf8_copy(r.metadata, it.metadata, sizeof it.metadata);
        // Maps carry the data credit as published maps do.
        const std::string text = r.map[0] ? publish_description(r.text, "credit.osm") : std::string(r.text);
        ws_utf8_copy(text, it.description, sizeof it.description);
        ws_client.results.push_back(it);
    }
}

void ws_sample_preview() {
    for (const Sample_Row& r : SAMPLE_ROWS) {
        if (!r.map[0]) continue;
        std::string bytes = sample_picture(r.map);
        if (bytes.empty()) continue;
        Ws_Thumb t;
        t.state = Ws_Thumb_State::Waiting;
        t.png.assign(bytes.begin(), bytes.end());
        ws_screen.thumbs[r.id] = std::move(t);
    }
}

void admin_workshop_sample(const Admin_Args& args) {
    admin_open_workshop(args);
    ws_client.results.clear();
    ws_thumbs_clear();
    workshop_sample_rows();
    ws_sample_preview();
    // The opening's query, still in flight, is made stale: its answer would
    // put the real list back over the made-up rows.
    ws_client.serial++;
    ws_client.query_state = Ws_Query_State::Done;
    ws_client.total = (u32)ws_client.results.size();
    ws_screen.status.clear();
}
