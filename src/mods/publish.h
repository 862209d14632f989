// Publishing a player's own map or own mod to the Workshop: the publish
// dialog's record, the checks, the staging folder under cache/workshop_upload,
// the preview picture, the request's texts, tags and metadata, following the
// publish once a frame, and the Workshop record that makes the next publish
// an update of the same item. The dialog itself (menus/publish_dialog.h)
// opens a publish with pub_begin and starts it with publish_start.
// Entry points: publish_state, pub_begin, publish_start, publish_confirm_yes,
// publish_poll, pub_record_write, publish_stage_map, publish_description,
// pub_utf8, folder_holds_only, publish_status_set.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/base.h"

enum class Publish_Field : u8 { Title = 0, Description = 1, Note = 2 };

constexpr size_t PUB_TITLE_MAX = 128;
constexpr size_t PUB_DESCRIPTION_MAX = 1500;
constexpr size_t PUB_NOTE_MAX = 200;
constexpr size_t PUB_STATUS_MAX = 240;
constexpr size_t PUB_STEAM_TEXT_MAX = 7999;       // description and note as sent
constexpr size_t PUB_MOD_DESCRIPTION_STOP = 7992;  // a mod's listing stops short of this
constexpr const char* PUB_UPLOAD_DIR = "cache/workshop_upload";
// The line of licence links under a map's credit line: the Open Database
// License and the attribution terms of the Overture Maps data.
constexpr const char* PUB_CREDIT_LINKS =
    "https://opendatacommons.org/licenses/odbl/1-0/ https://docs.overturemaps.org/attribution/";

struct Publish_State {
    bool open = false;       // the dialog is shown
    bool for_mod = false;    // a mod (else a map)
    bool confirmed = false;  // the player accepted this mod publish's ignored-settings warning
    std::string name;        // the map's name or the mod's stem
    std::string title;       // at most PUB_TITLE_MAX bytes
    std::string description; // at most PUB_DESCRIPTION_MAX bytes
    i64 description_scroll = 0;  // rows scrolled back
    std::string note;        // at most PUB_NOTE_MAX bytes
    u64 prior_id = 0;        // the recorded item; 0: publish a new one
    Publish_Field field = Publish_Field::Title;
    bool busy = false;       // a publish is in flight
    std::string status;      // at most PUB_STATUS_MAX bytes; empty: none
    bool status_error = false;
    u64 done_id = 0;         // the item of the last successful publish
    bool needs_legal = false;
    std::string credit_key;  // "credit.osm", "credit.custom" or empty
};
extern Publish_State publish_state;

// The status line: the language text of the key (cut to 240 bytes).
void publish_status_set(std::string_view text, bool error);

// Opens a publish of a map name or mod stem. False while one is in flight
// (the dialog is only shown again).
bool pub_begin(std::string_view name, bool for_mod);
// Checks, stages and hands the dialog's publish to Steam.
void publish_start();
// The yes of the ignored-settings warning.
void publish_confirm_yes();
// Once a frame: follows the publish in flight.
void publish_poll();
// Writes the record of what the dialog publishes. A record that cannot be
// written is remembered for the rest of the run, so a retry still updates
// the item; false when the file was not written.
bool pub_record_write(u64 id);
// The item recorded for a map or mod: its record file, else what this run
// remembers of a record it could not write; 0 when none.
u64 pub_record_id(std::string_view name, bool for_mod);

// Makes `folder` (which must lie directly inside the work folder's
// cache/workshop_upload, named by a player map's name) afresh with exactly the
// map and campaign files, named "<name>.map" and "<name>.cmp", and with
// licences the map data's licence texts from the game's maps folder.
bool publish_stage_map(const std::string& folder, const std::string& map_path, const std::string& cmp_path,
                       bool licences);
// The names of the licence texts a map from open map data carries.
std::span<const char* const> publish_licence_names();
// The map description as sent: the text with the credit block at its end.
std::string publish_description(std::string_view text, std::string_view credit_key);
// The text as UTF-8 within limit bytes, whole characters only.
std::string pub_utf8(std::string_view text, size_t limit);
// The folder can be listed and holds exactly the named regular files.
bool folder_holds_only(const std::string& folder, std::span<const std::string> names);
