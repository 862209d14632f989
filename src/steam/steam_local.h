// The local Steam backend's files: this machine's own achievements and
// leaderboards, kept in one folder per user that every game folder of the user
// shares (BRINDLEMARK_STEAM_DIR; else $XDG_DATA_HOME/brindlemark/steam, else
// ~/.local/share/brindlemark/steam), made readable by its owner alone.
//   achievements.txt     "brindlemark achievements 1", "count N", N API names
//   boards/<hash>.txt    "brindlemark board 1", "name <name>", "sort S",
//                        "display D", "count N", N lines "<user id> <score>"
//   workshop/            the local Workshop (steam/workshop_store.h)
//   lobbies/<id>.txt     "brindlemark lobby 1", "owner <member id>", "count N",
//                        N lines "<key> <value>" (the lobby's data: a hosted
//                        lobby's direct link, "address", "port" and "code");
//                        written by the game that owns the lobby, removed
//                        when it leaves, read by the games that join it
// Files are read with size caps and their counts checked; a broken file is
// reported on the console, set aside and replaced (a lobby's is only reported:
// it is its owner's). Writes are atomic.
// Entry points: steam_local_dir, the parsers and writers below (also the fuzz
// target's), steam_local_user, steam_text_lines, steam_local_set_aside,
// steam_local_write, steam_local_news.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "steam/steam.h"

constexpr size_t STEAM_LOCAL_ACH_MAX_BYTES = 64 * 1024;
constexpr size_t STEAM_LOCAL_ACH_MAX = 256;          // achievements in the file
constexpr size_t STEAM_LOCAL_BOARD_MAX_BYTES = 1 << 20;
constexpr size_t STEAM_LOCAL_BOARD_MAX_ENTRIES = 20000;
constexpr size_t STEAM_LOCAL_NAME_MAX = 128;         // a board's name, in bytes

constexpr size_t STEAM_LOCAL_LOBBY_MAX_BYTES = 4096;
constexpr size_t STEAM_LOCAL_LOBBY_MAX_KEYS = 16;
constexpr size_t STEAM_LOCAL_LOBBY_KEY_MAX = 32;     // a key's bytes: a-z, 0-9, _
constexpr size_t STEAM_LOCAL_LOBBY_VALUE_MAX = 255;  // a value's bytes: printable, no line break

struct Steam_Local_Lobby {
    Steam_Id owner = 0;
    std::vector<std::pair<std::string, std::string>> data;  // key, value; each key once
};

struct Steam_Local_Board {
    std::string name;
    i32 sort = STEAM_SORT_DESCENDING;
    i32 display = STEAM_DISPLAY_NUMERIC;
    std::vector<Steam_Entry> entries;  // in rank order (rank filled), one per user
};

// The folder's text files: lines (false when the last line is not ended) and
// "key value" lines.
bool steam_text_lines(std::string_view text, std::vector<std::string_view>* out);
bool steam_text_field(std::string_view line, std::string_view key, std::string_view* value);
// A broken file of the folder, said on the console and set aside (kept beside
// under a new name) so that it is started afresh without losing its bytes.
// read: how its read ended (Ok: it read but did not parse); max_bytes: the
// cap it was read with.
void steam_local_set_aside(const std::string& path, const std::string& why, File_Read read = File_Read::Ok,
                           size_t max_bytes = 0);
// Writes one of the folder's files atomically; a failure is said on the
// console and kept as news. False when nothing was written.
bool steam_local_write(const std::string& path, std::string_view text);

// The folder's files are the player's saves as much as the game's own: what
// befell them this run waits here for the game's save notices to take it up
// (and empty the lists).
struct Steam_Local_Aside {
    std::string path, aside;         // where it was, where it is now
    File_Read read = File_Read::Ok;  // Ok: read whole but broken
    size_t max_bytes = 0;            // the cap it was read with
};
struct Steam_Local_News {
    std::vector<Steam_Local_Aside> set_aside;
    std::vector<std::string> failed;  // writes that did not reach the disk
};
extern Steam_Local_News steam_local_news;

// The folder, from the environment.
std::string steam_local_dir();
// A board's file inside the folder: "boards/<hash of the name>.txt".
std::string steam_local_board_file(std::string_view board_name);
// The one local user: the login account's name and an id made from its uid.
Steam_Id steam_local_user_id();
// This running game among lobby members: the user's id with the process in
// its instance field, so that two games of one login meet in a lobby.
Steam_Id steam_local_member_id();
// A lobby's file inside the folder: "lobbies/<16 hex digits>.txt".
std::string steam_local_lobby_file(u64 lobby);
std::string steam_local_user_name();

// False with *why when the text is not a whole, well-formed file.
bool steam_local_achievements_parse(std::string_view text, std::vector<std::string>* names, std::string* why);
std::string steam_local_achievements_text(const std::vector<std::string>& names);
bool steam_local_board_parse(std::string_view text, Steam_Local_Board* out, std::string* why);
std::string steam_local_board_text(const Steam_Local_Board& b);
bool steam_local_lobby_parse(std::string_view text, Steam_Local_Lobby* out, std::string* why);
std::string steam_local_lobby_text(const Steam_Local_Lobby& l);
// Puts the entries in rank order (by the board's sort; ties by user id) and
// numbers their ranks from 1.
void steam_local_board_rank(Steam_Local_Board* b);
// Keep-best (or forced) upload of the user's score into the board.
Steam_Score_Uploaded steam_local_board_upload(Steam_Local_Board* b, Steam_Id user, i32 method, i32 score);
// The entries a download returns.
std::vector<Steam_Entry> steam_local_board_download(const Steam_Local_Board& b, Steam_Id user,
                                                    Steam_Board_Request request, i32 start, i32 end);
