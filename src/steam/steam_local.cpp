// The local backend: this machine's own achievements and leaderboards, one
// user (the login account), friends = that user, no overlay. Calls finish at
// once and are announced at the next frame's dispatch.
#include "steam/steam_local.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

#include "core/hash.h"
#include "core/numparse.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/net.h"
#include "steam/steam_backend.h"
#include "steam/workshop_backend.h"

// ---------------------------------------------------------------------------
// Files

std::string steam_local_dir() {
    // An explicit folder is used exactly as given, with nothing appended. An empty value counts as
    // unset here, and likewise for the other variables below.
    const char* dir = getenv("BRINDLEMARK_STEAM_DIR");
    if (dir && *dir) return dir;
    const char* data = getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over and HOME decides instead. With /data the folder is
    // /data/brindlemark/steam.
    if (data && *data == '/') return std::string(data) + "/brindlemark/steam";
    const char* home = getenv("HOME");
    if (!home || !*home) {
        // The passwd record lives in the C library's storage, so pw_dir must be copied into the
        // returned string before another lookup can overwrite it.
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    // With no home folder at all the path becomes relative, so it then depends on the working
    // directory.
    return std::string(home && *home ? home : ".") + "/.local/share/brindlemark/steam";
}

Steam_Local_News steam_local_news;

// Tells the console in both cases, but queues news only when the file could be moved aside. The
// read result and the size cap travel with the news entry.
void steam_local_set_aside(const std::string& path, const std::string& why, File_Read read, size_t max_bytes) {
    std::string aside;
    if (file_set_aside(path, (i64)time(nullptr), &aside)) {
        printf("Steam (local): %s is broken (%s); kept as %s and started afresh\n", path.c_str(), why.c_str(), aside.c_str());
        steam_local_news.set_aside.push_back({path, aside, read, max_bytes});
    } else {
        // Not news for the player: the notices' words for a file left where
        // it was promise it is not saved over, and this one will be.
        printf("Steam (local): %s is broken (%s); it will be replaced\n", path.c_str(), why.c_str());
    }
}

bool steam_local_write(const std::string& path, std::string_view text) {
    if (write_file_atomic(path, text)) return true;
    // Saved before printf, which may change errno itself. A failure that left errno at 0 is
    // reported as EIO, so the message still names an error.
    int err = errno;
    printf("Steam (local): could not write %s: %s\n", path.c_str(), strerror(err ? err : EIO));
    steam_local_news.failed.push_back(path);
    return false;
}

// The name is hashed, so whatever characters a board name has, the file name is 16 hex digits; hex
// holds those and the NUL. Two names can share a hash, which is why board_load compares the name
// stored in the file.
std::string steam_local_board_file(std::string_view board_name) {
    char hex[17];
    snprintf(hex, sizeof hex, "%016" PRIx64, hash_bytes(board_name.data(), board_name.size(), HASH_SEED_FILES));
    return std::string("boards/") + hex + ".txt";
}

// For uid 1000 (0x3E8) the id is 0x01100001000003E8.
Steam_Id steam_local_user_id() {
    // An individual account's id in the public universe: the uid is the account number.
    return 0x0110000100000000ull | (u64)(u32)getuid();
}

// Replaces the 20 instance bits (32 to 51) of the user id with a number from the process id, so
// two games of one login differ as lobby members while the account bits stay the same. The modulo
// keeps the instance between 1 and 0xFFFFE, so it does not spill into the bits above. Uid 1000 and
// pid 4242 give instance 0x1093 and the id 0x01101093000003E8.
Steam_Id steam_local_member_id() {
    const u64 instance = 1 + (u64)(u32)getpid() % 0xFFFFEu;
    return (steam_local_user_id() & ~0x000FFFFF00000000ull) | instance << 32;
}

std::string steam_local_lobby_file(u64 lobby) {
    char hex[17];
    snprintf(hex, sizeof hex, "%016" PRIx64, lobby);
    return std::string("lobbies/") + hex + ".txt";
}

// The account database comes first, then USER, then a fixed word, so the name is not empty.
std::string steam_local_user_name() {
    const passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    const char* user = getenv("USER");
    return user && *user ? user : "player";
}

// Splits text into lines and demands a newline after the last one, which is how a file cut in
// mid-line is noticed: "a\nb" yields "a" and false. Empty text is true with no lines, so callers
// check the line count themselves. The views point into text, which must outlive them.
bool steam_text_lines(std::string_view text, std::vector<std::string_view>* out) {
    out->clear();
    while (!text.empty()) {
        size_t nl = text.find('\n');
        if (nl == std::string_view::npos) return false;
        out->push_back(text.substr(0, nl));
        text.remove_prefix(nl + 1);
    }
    return true;
}

// The character after the key must be a space, so "counter 3" does not match the key "count". The
// value may be empty ("name " matches), but a bare "name" does not match. On failure *value is
// left alone.
bool steam_text_field(std::string_view line, std::string_view key, std::string_view* value) {
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ' ') return false;
    *value = line.substr(key.size() + 1);
    return true;
}

// The cap is applied before the count is used, so the additions and the reserve in the parsers
// work with a bounded number.
static bool count_field(std::string_view line, size_t max, size_t* n) {
    std::string_view v;
    u64 x = 0;
    if (!steam_text_field(line, "count", &v) || !parse_u64_whole(v, &x) || x > max) return false;
    *n = (size_t)x;
    return true;
}

// These characters exclude spaces and newlines, so a name takes exactly one line of the file. Both
// the parser and the achievement calls apply this test, so a name accepted in memory can be read
// back.
static bool api_name_ok(std::string_view s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Accepts a header line, a count line and one name per line. On failure names is empty and *why
// holds the reason, which the caller prints when it sets the file aside.
bool steam_local_achievements_parse(std::string_view text, std::vector<std::string>* names, std::string* why) {
    names->clear();
    std::vector<std::string_view> lines;
    size_t n = 0;
    if (text.size() > STEAM_LOCAL_ACH_MAX_BYTES) return *why = "too large", false;
    if (!steam_text_lines(text, &lines)) return *why = "cut short", false;
    if (lines.size() < 2 || lines[0] != "brindlemark achievements 1") return *why = "not an achievements file", false;
    if (!count_field(lines[1], STEAM_LOCAL_ACH_MAX, &n)) return *why = "bad count", false;
    // Catches a file cut exactly at a line end, which the newline check lets through: "count 3"
    // followed by two names makes 4 lines, not 5.
    if (lines.size() != n + 2) return *why = "the count does not match the lines", false;
    for (size_t i = 0; i < n; i++) {
        std::string_view s = lines[i + 2];
        if (!api_name_ok(s)) return names->clear(), *why = "bad achievement name", false;
        if (std::find(names->begin(), names->end(), s) != names->end()) return names->clear(), *why = "repeated achievement", false;
        names->emplace_back(s);
    }
    return true;
}

// The counterpart of the parser. An empty list still gives the header and "count 0", which parses
// as a valid file without achievements.
std::string steam_local_achievements_text(const std::vector<std::string>& names) {
    std::string t = "brindlemark achievements 1\ncount " + std::to_string(names.size()) + "\n";
    for (const std::string& s : names) t += s + "\n";
    return t;
}

// A key must not contain a space, because the first space on a data line separates the key from
// its value.
static bool lobby_key_ok(std::string_view k) {
    if (k.empty() || k.size() > STEAM_LOCAL_LOBBY_KEY_MAX) return false;
    for (char c : k)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// An empty value and spaces are fine. Control characters are refused because a newline would split
// the line and break the count. The cast matters where char is signed: without it the bytes of
// UTF-8 text from 128 up would be negative and fail the test.
static bool lobby_value_ok(std::string_view v) {
    if (v.size() > STEAM_LOCAL_LOBBY_VALUE_MAX) return false;
    for (char c : v)
        if ((unsigned char)c < 32 || c == 127) return false;
    return true;
}

// The owner is stored in *out only once the whole file has passed, so after a failure the owner is
// 0 and the data are empty.
bool steam_local_lobby_parse(std::string_view text, Steam_Local_Lobby* out, std::string* why) {
    *out = Steam_Local_Lobby{};
    std::vector<std::string_view> lines;
    std::string_view v;
    u64 owner = 0;
    size_t n = 0;
    if (text.size() > STEAM_LOCAL_LOBBY_MAX_BYTES) return *why = "too large", false;
    if (!steam_text_lines(text, &lines)) return *why = "cut short", false;
    if (lines.size() < 3 || lines[0] != "brindlemark lobby 1") return *why = "not a lobby file", false;
    if (!steam_text_field(lines[1], "owner", &v) || !parse_u64_whole(v, &owner) || owner == 0) return *why = "bad owner", false;
    if (!count_field(lines[2], STEAM_LOCAL_LOBBY_MAX_KEYS, &n)) return *why = "bad count", false;
    if (lines.size() != n + 3) return *why = "the count does not match the lines", false;
    for (size_t i = 0; i < n; i++) {
        std::string_view line = lines[i + 3];
        const size_t sp = line.find(' ');
        // Splits at the first space only: "link a b" is the key "link" with the value "a b".
        // Without a space, substr takes the whole line as the key, and the test below rejects it.
        const std::string_view key = line.substr(0, sp);
        const std::string_view value = sp == std::string_view::npos ? std::string_view{} : line.substr(sp + 1);
        if (sp == std::string_view::npos || !lobby_key_ok(key) || !lobby_value_ok(value))
            return out->data.clear(), *why = "bad data line", false;
        // Keys must be unique because lobby_data and lobby_data_set stop at the first match.
        for (const auto& kv : out->data)
            if (kv.first == key) return out->data.clear(), *why = "a key twice", false;
        out->data.emplace_back(key, value);
    }
    out->owner = owner;
    return true;
}

// Writes keys and values without checking them; they must already have passed lobby_key_ok and
// lobby_value_ok, or the file will not parse again.
std::string steam_local_lobby_text(const Steam_Local_Lobby& l) {
    std::string t = "brindlemark lobby 1\nowner " + std::to_string(l.owner) + "\ncount " + std::to_string(l.data.size()) + "\n";
    for (const auto& [k, v] : l.data) t += k + " " + v + "\n";
    return t;
}

// Sorts best first and numbers the entries from 1 without shared ranks. Equal scores go by the
// lower user id, since std::sort promises no order for equals and ranks could otherwise shift
// between calls. On a descending board, user 7 with 50, user 9 with 90 and user 3 with 50 rank as
// 9, 3, 7.
void steam_local_board_rank(Steam_Local_Board* b) {
    const bool asc = b->sort == STEAM_SORT_ASCENDING;
    std::sort(b->entries.begin(), b->entries.end(), [asc](const Steam_Entry& x, const Steam_Entry& y) {
        if (x.score != y.score) return asc ? x.score < y.score : x.score > y.score;
        return x.user < y.user;
    });
    for (size_t i = 0; i < b->entries.size(); i++) b->entries[i].rank = (i32)(i + 1);
}

// Five header lines, then one "user score" line per entry. Ranks are not in the file: they are
// worked out at the end, so the order of the lines does not matter. On failure the entries are
// empty, but header fields read so far may remain in *out.
bool steam_local_board_parse(std::string_view text, Steam_Local_Board* out, std::string* why) {
    *out = Steam_Local_Board{};
    std::vector<std::string_view> lines;
    std::string_view v;
    i64 x = 0;
    size_t n = 0;
    if (text.size() > STEAM_LOCAL_BOARD_MAX_BYTES) return *why = "too large", false;
    if (!steam_text_lines(text, &lines)) return *why = "cut short", false;
    if (lines.size() < 5 || lines[0] != "brindlemark board 1") return *why = "not a board file", false;
    if (!steam_text_field(lines[1], "name", &v) || v.size() > STEAM_LOCAL_NAME_MAX) return *why = "bad name", false;
    out->name = v;
    if (!steam_text_field(lines[2], "sort", &v) || !parse_i64_whole(v, &x) ||
        (x != STEAM_SORT_ASCENDING && x != STEAM_SORT_DESCENDING))
        return *why = "bad sort", false;
    out->sort = (i32)x;
    if (!steam_text_field(lines[3], "display", &v) || !parse_i64_whole(v, &x) || x < 0 || x > 3)
        return *why = "bad display", false;
    out->display = (i32)x;
    if (!count_field(lines[4], STEAM_LOCAL_BOARD_MAX_ENTRIES, &n)) return *why = "bad count", false;
    if (lines.size() != n + 5) return *why = "the count does not match the lines", false;
    out->entries.reserve(n);
    for (size_t i = 0; i < n; i++) {
        std::string_view line = lines[i + 5];
        size_t sp = line.find(' ');
        u64 user = 0;
        i64 score = 0;
        // The score is parsed as 64 bits and checked against the 32-bit range first, so the
        // narrowing below cannot change its value.
        if (sp == std::string_view::npos || !parse_u64_whole(line.substr(0, sp), &user) || user == 0 ||
            !parse_i64_whole(line.substr(sp + 1), &score) || score < INT32_MIN || score > INT32_MAX)
            return out->entries.clear(), *why = "bad entry", false;
        out->entries.push_back(Steam_Entry{user, 0, (i32)score});
    }
    // Sorts a copy of the ids so that duplicates become neighbours. One entry per user is a rule
    // the board code relies on: rank_of and the upload look no further than the first match.
    std::vector<u64> users;
    for (const Steam_Entry& e : out->entries) users.push_back(e.user);
    std::sort(users.begin(), users.end());
    if (std::adjacent_find(users.begin(), users.end()) != users.end()) return out->entries.clear(), *why = "a user twice", false;
    steam_local_board_rank(out);
    return true;
}

// Ranks are left out because the parser computes them again. The name is written as it stands, so
// it must fit on one line.
std::string steam_local_board_text(const Steam_Local_Board& b) {
    std::string t = "brindlemark board 1\nname " + b.name + "\nsort " + std::to_string(b.sort) + "\ndisplay " +
                    std::to_string(b.display) + "\ncount " + std::to_string(b.entries.size()) + "\n";
    for (const Steam_Entry& e : b.entries) t += std::to_string(e.user) + " " + std::to_string(e.score) + "\n";
    return t;
}

// Ranks start at 1, which leaves 0 free to mean that the user has no entry. It reads the stored
// ranks, so the board must have been ranked since its last change.
static i32 rank_of(const Steam_Local_Board& b, Steam_Id user) {
    for (const Steam_Entry& e : b.entries)
        if (e.user == user) return e.rank;
    return 0;
}

// Applies a score to the board in memory; saving it and filling in r.board are the caller's part.
// A score that does not beat the old one still counts as a success, with changed left false.
Steam_Score_Uploaded steam_local_board_upload(Steam_Local_Board* b, Steam_Id user, i32 method, i32 score) {
    Steam_Score_Uploaded r;
    r.success = true;
    r.score = score;
    // Has to be read before the entries change, since ranking the board again overwrites it.
    r.previous_rank = rank_of(*b, user);
    auto it = std::find_if(b->entries.begin(), b->entries.end(), [user](const Steam_Entry& e) { return e.user == user; });
    // Keeping the best follows the sort: on a descending board holding 100, an upload of 80
    // changes nothing and 120 replaces it, while an ascending board does the reverse. A forced
    // upload replaces whatever score differs, and an equal one is no change.
    const bool asc = b->sort == STEAM_SORT_ASCENDING;
    if (it == b->entries.end()) {
        b->entries.push_back(Steam_Entry{user, 0, score});
        r.changed = true;
    } else if (method == STEAM_UPLOAD_FORCE ? it->score != score : (asc ? score < it->score : score > it->score)) {
        it->score = score;
        r.changed = true;
    }
    // A new entry was appended with rank 0 and gets its place here, before new_rank is read.
    steam_local_board_rank(b);
    r.new_rank = rank_of(*b, user);
    return r;
}

std::vector<Steam_Entry> steam_local_board_download(const Steam_Local_Board& b, Steam_Id user, Steam_Board_Request request,
                                                    i32 start, i32 end) {
    std::vector<Steam_Entry> out;
    // The window is computed in 64 bits, so extreme start and end values cannot overflow when the
    // rank is added.
    const i64 n = (i64)b.entries.size();
    i64 first = 0, last = -1;  // indices into the ranked entries
    if (request == Steam_Board_Request::Friends) {
        // The one local user is the only friend there is.
        for (const Steam_Entry& e : b.entries)
            if (e.user == user) out.push_back(e);
        return out;
    }
    if (request == Steam_Board_Request::Global) {
        // Ranks from 1 become indices from 0: a request for 1 to 10 reads indices 0 to 9. A start
        // below 1 is taken as 1.
        first = std::max<i64>(start, 1) - 1;
        last = (i64)end - 1;
    } else {
        const i32 rank = rank_of(b, user);
        if (rank == 0) return out;  // around a user who has no entry: nothing
        // With 20 entries and the range -4 to 5, rank 2 gives indices -3 to 6, which slide to 0 to
        // 9; rank 19 gives 14 to 23, which slide to 10 to 19. Ten rows come back each time. With
        // only 3 entries both ends are cut and the whole board is returned.
        first = (i64)rank - 1 + start;
        last = (i64)rank - 1 + end;
        // A window that runs off either end slides back in, as far as the board allows.
        if (first < 0) last -= first, first = 0;
        if (last >= n) first -= last - (n - 1), last = n - 1;
        first = std::max<i64>(first, 0);
    }
    // Cuts a global request at the last entry. A range that starts past the end, or ends before it
    // starts, leaves the loop with nothing to do.
    last = std::min(last, n - 1);
    for (i64 i = first; i <= last; i++) out.push_back(b.entries[(size_t)i]);
    return out;
}

// ---------------------------------------------------------------------------
// The backend

namespace {

// How many downloads stay readable through board_entry before the oldest is dropped.
constexpr size_t DOWNLOADS_KEPT = 32;

struct Steam_Local final : Steam_Ws_Backend {
    std::string dir;
    Steam_Id user = 0;
    std::string user_name;
    // Runs ahead of stored between achievement_set and stats_store; comparing the two decides
    // whether the file needs writing.
    std::vector<std::string> unlocked;  // as Steam keeps them
    std::vector<std::string> stored;    // as the file holds them
    // Names are only appended while the backend runs, so a handle keeps its meaning until shutdown
    // clears the list.
    std::vector<std::string> board_names;  // handle - 1
    std::map<Steam_Entries, std::vector<Steam_Entry>> downloads;
    // Not reset by shutdown, so an entries handle from before a restart finds nothing instead of
    // another download's rows.
    Steam_Entries last_download = 0;

    const char* name() const override { return "local"; }

    // Called just before achievements or a board are written, not at init.
    bool folder_ready() {
        // Made for the owner alone, and kept so when it was there already.
        if (!dir_make_all(dir + "/boards")) {
            printf("Steam (local): cannot make the folder %s\n", dir.c_str());
            return false;
        }
        chmod(dir.c_str(), 0700);
        return true;
    }

    // Reads a file of the folder; a broken one is reported and set aside, and
    // the caller starts it afresh. False when there is no file (or it was broken).
    bool read_checked(const std::string& path, size_t cap, std::string* text) {
        // A missing file is the ordinary first-run case and is not reported.
        if (!path_is_file(path)) return false;
        File_Read r = file_read_why(path, text, cap);
        if (r == File_Read::Ok) return true;
        // A failed read may have left part of the file in text, which must not be taken for its
        // content.
        text->clear();
        steam_local_set_aside(path, "too large or unreadable", r, cap);
        return false;
    }
    // For a file that was read in full but whose content did not parse.
    void broken(const std::string& path, const std::string& why) { steam_local_set_aside(path, why); }

    std::string ach_path() const { return dir + "/achievements.txt"; }
    std::string board_path(std::string_view board_name) const { return dir + "/" + steam_local_board_file(board_name); }

    // Always succeeds: a broken achievements file is set aside and the list starts empty, so code
    // and error stay untouched.
    bool init(i32* code, std::string* error) override {
        dir = steam_local_dir();
        user = steam_local_user_id();
        user_name = steam_local_user_name();
        unlocked.clear();
        std::string text, why;
        if (read_checked(ach_path(), STEAM_LOCAL_ACH_MAX_BYTES, &text)) {
            if (!steam_local_achievements_parse(text, &unlocked, &why)) {
                broken(ach_path(), why);
                unlocked.clear();
            }
        }
        // Makes the two lists equal, so stats_store writes nothing until an achievement changes,
        // even after a broken file was dropped.
        stored = unlocked;
        // Needs dir, so it comes after the folder has been chosen.
        ws_reload();
        (void)code;
        (void)error;
        return true;
    }
    void shutdown() override {
        // Lobbies this game still owns go with it.
        while (!owned.empty()) lobby_leave(owned.back());
        // Drops calls not yet announced and restarts the call handles from 1. Achievements set but
        // not stored are not written by the shutdown; the next init reads the file again.
        calls.clear();
        store = Steam_Ws_Store{};
        created.clear();
        updates.clear();
        downloads.clear();
        board_names.clear();
    }
    void run_frame() override { calls.run_frame(); }
    bool next_callback(Steam_Callback* out) override { return calls.next_callback(out); }
    void free_last_callback() override { calls.free_last_callback(); }
    bool call_result(Steam_Call call, i32 kind, void* out, size_t size, bool* io_failure) override {
        return calls.result(call, kind, out, size, io_failure);
    }

    // False means a malformed name. A well-formed name that was never unlocked is a successful
    // call with *is_unlocked false.
    bool achievement_get(std::string_view api_name, bool* is_unlocked) override {
        if (!api_name_ok(api_name)) return false;
        *is_unlocked = std::find(unlocked.begin(), unlocked.end(), api_name) != unlocked.end();
        return true;
    }
    // Changes memory only; stats_store makes it last. The search comes before the limit, so
    // setting an achievement again succeeds even when the list is full.
    bool achievement_set(std::string_view api_name) override {
        if (!api_name_ok(api_name)) return false;
        if (std::find(unlocked.begin(), unlocked.end(), api_name) != unlocked.end()) return true;
        if (unlocked.size() >= STEAM_LOCAL_ACH_MAX) return false;
        unlocked.emplace_back(api_name);
        return true;
    }
    bool stats_store() override {
        if (unlocked == stored) return true;
        if (!folder_ready() || !steam_local_write(ach_path(), steam_local_achievements_text(unlocked))) return false;
        // Reached only after a successful write. After a failure the lists still differ, so the
        // next call tries again.
        stored = unlocked;
        return true;
    }
    // This backend keeps no stats apart from achievements, so a reset without them has nothing to
    // do. With them, the emptied list is written at once.
    bool stats_reset_all(bool achievements_too) override {
        if (!achievements_too) return true;
        unlocked.clear();
        return stats_store();
    }

    // The board's file, read afresh (another game folder may have written it).
    // False when there is none, or it was broken (then reported and set aside).
    bool board_load(const std::string& board_name, Steam_Local_Board* b) {
        std::string text, why;
        const std::string path = board_path(board_name);
        if (!read_checked(path, STEAM_LOCAL_BOARD_MAX_BYTES, &text)) return false;
        if (!steam_local_board_parse(text, b, &why)) {
            broken(path, why);
            return false;
        }
        if (b->name != board_name) {
            // Two names sharing one hash: the first keeps the file.
            return false;
        }
        return true;
    }
    bool board_save(const Steam_Local_Board& b) {
        return folder_ready() && steam_local_write(board_path(b.name), steam_local_board_text(b));
    }
    // Handles are positions counted from 1, so 0 and numbers past the end give nullptr. The
    // pointer is good only until board_names changes.
    const std::string* board_name_of(Steam_Board board) const {
        return board >= 1 && board <= board_names.size() ? &board_names[(size_t)board - 1] : nullptr;
    }

    Steam_Call board_find(std::string_view wanted, bool create, i32 sort, i32 display) override {
        // A name outside the limits is refused with handle 0. A board that does not exist is
        // different: the call completes and its result has found false.
        if (wanted.empty() || wanted.size() > STEAM_LOCAL_NAME_MAX) return 0;
        const std::string board_name(wanted);
        Steam_Board_Found r;
        Steam_Local_Board b;
        bool have = board_load(board_name, &b);
        if (!have && create) {
            b = Steam_Local_Board{board_name, sort == STEAM_SORT_ASCENDING ? sort : STEAM_SORT_DESCENDING, display, {}};
            // Made on its first upload in effect: an empty board needs no file
            // until then, unless one was there (broken) to be replaced.
            have = !path_exists(board_path(board_name)) || board_save(b);
        }
        if (have) {
            // Finding the same name again returns the same handle; a new name gets the next one,
            // starting at 1.
            auto it = std::find(board_names.begin(), board_names.end(), board_name);
            if (it == board_names.end()) it = board_names.insert(board_names.end(), board_name);
            r.board = (Steam_Board)(it - board_names.begin()) + 1;
            r.found = true;
        }
        return calls.push(STEAM_RESULT_BOARD_FOUND, r);
    }
    Steam_Call board_upload(Steam_Board board, i32 method, i32 score) override {
        const std::string* board_name = board_name_of(board);
        if (!board_name) return 0;
        Steam_Local_Board b;
        if (!board_load(*board_name, &b)) b = Steam_Local_Board{*board_name, STEAM_SORT_DESCENDING, STEAM_DISPLAY_NUMERIC, {}};
        Steam_Score_Uploaded r = steam_local_board_upload(&b, user, method, score);
        r.board = board;
        // When the save fails, the computed ranks are dropped and an empty record goes out as an
        // I/O failure, so the caller is not told of a score the file does not hold. An unchanged
        // score skips the write.
        if (r.changed && !board_save(b)) return calls.push(STEAM_RESULT_SCORE_UPLOADED, Steam_Score_Uploaded{}, true);
        return calls.push(STEAM_RESULT_SCORE_UPLOADED, r);
    }
    Steam_Call board_download(Steam_Board board, Steam_Board_Request request, i32 start, i32 end) override {
        const std::string* board_name = board_name_of(board);
        if (!board_name) return 0;
        Steam_Local_Board b;
        if (!board_load(*board_name, &b)) b.name = *board_name;
        std::vector<Steam_Entry> got = steam_local_board_download(b, user, request, start, end);
        // The count and the handle go into the result now; the rows stay here for board_entry.
        // They are a copy, so later uploads do not alter them.
        Steam_Entries_Downloaded r{board, ++last_download, (i32)got.size()};
        // Handles grow, so the first key of the map is the oldest download: when handle 33 joins 1
        // to 32, handle 1 is dropped. The new one has the largest key and stays.
        downloads[r.entries] = std::move(got);
        while (downloads.size() > DOWNLOADS_KEPT) downloads.erase(downloads.begin());
        return calls.push(STEAM_RESULT_ENTRIES_DOWNLOADED, r);
    }
    bool board_entry(Steam_Entries entries, i32 index, Steam_Entry* out) override {
        auto it = downloads.find(entries);
        // Also covers a download already dropped to make room, so rows should be read soon after
        // the result arrives.
        if (it == downloads.end() || index < 0 || (size_t)index >= it->second.size()) return false;
        *out = it->second[(size_t)index];
        return true;
    }
    // Reads the file on each call. An unknown handle and a missing board both count as 0.
    i32 board_entry_count(Steam_Board board) override {
        const std::string* board_name = board_name_of(board);
        Steam_Local_Board b;
        return board_name && board_load(*board_name, &b) ? (i32)b.entries.size() : 0;
    }
    Steam_Id user_id() override { return user; }

    // Lobbies: one file each, shared by the user's running games.
    std::vector<u64> owned;  // lobbies this game created and has not left
    std::string lobby_path(u64 lobby) const { return dir + "/" + steam_local_lobby_file(lobby); }
    // False when there is no such lobby; a broken file is reported (it is its
    // owner's to replace) and counts as none.
    bool lobby_load(u64 lobby, Steam_Local_Lobby* l) {
        std::string text, why;
        const std::string path = lobby_path(lobby);
        // Games poll lobbies that may have closed, so a missing file is no error and prints
        // nothing.
        if (lobby == 0 || !path_is_file(path)) return false;
        if (!file_read_all(path, &text, STEAM_LOCAL_LOBBY_MAX_BYTES)) {
            printf("Steam (local): the lobby file %s is too large or unreadable\n", path.c_str());
            return false;
        }
        if (!steam_local_lobby_parse(text, l, &why)) {
            printf("Steam (local): the lobby file %s is broken (%s)\n", path.c_str(), why.c_str());
            return false;
        }
        return true;
    }
    bool lobby_owned(u64 lobby) const { return std::find(owned.begin(), owned.end(), lobby) != owned.end(); }
    // The member limit is not used. Failure does not show in the returned handle: it arrives as
    // result 2 in the call result, with lobby 0.
    Steam_Call lobby_create(i32) override {
        u64 lobby = 0;
        // A chat-universe id with random account bits; a clash with a lobby
        // file already there takes another.
        for (int tries = 0; tries < 8 && lobby == 0; tries++) {
            u64 raw = 0;
            // Without system randomness the id is hashed from the attempt number, the clock and
            // the process id, so one attempt does not simply repeat the last.
            if (!net_random_bytes(&raw, sizeof raw)) raw = hash_bytes(&tries, sizeof tries, (u64)clock_steady_ns() ^ (u64)getpid());
            const u64 id = 0x0186000000000000ull | (raw & 0xFFFFFFFFull);
            // Zero account bits are skipped. Low bits 0x1234ABCD give the lobby
            // 0x018600001234ABCD. If all eight attempts fail, lobby stays 0 and the creation is
            // reported as failed.
            if ((raw & 0xFFFFFFFFull) != 0 && !path_exists(lobby_path(id))) lobby = id;
        }
        Steam_Lobby_Created r;
        // The owner is the member id and not the user id, so that another game of the same login
        // is not taken for the owner.
        Steam_Local_Lobby l{steam_local_member_id(), {}};
        if (lobby != 0 && dir_make_all(dir + "/lobbies") && write_file_atomic(lobby_path(lobby), steam_local_lobby_text(l))) {
            chmod(dir.c_str(), 0700);
            // Entered only once the file exists, because ownership is what lets this game write
            // the lobby's data and delete its file.
            owned.push_back(lobby);
            r = {1, lobby};
        } else {
            printf("Steam (local): cannot write a lobby file in %s/lobbies\n", dir.c_str());
            r = {2, 0};
        }
        return calls.push(STEAM_CB_LOBBY_CREATED, r);
    }
    // Joining only checks that the lobby's file can be read. It writes nothing and does not add
    // the lobby to owned, so a joining game cannot set its data and its lobby_leave does nothing.
    Steam_Call lobby_join(u64 lobby) override {
        Steam_Local_Lobby l;
        Steam_Callback cb;
        cb.kind = STEAM_CB_LOBBY_ENTER;
        cb.lobby = lobby;
        cb.result = lobby_load(lobby, &l) ? 1 : 2;  // 2: no such lobby
        calls.post(cb);
        // Takes a handle from the queue's counter so the caller sees a call that was accepted. No
        // finished call is queued for it: the answer is the posted callback, also when the lobby
        // is missing.
        return ++calls.last;
    }
    void lobby_leave(u64 lobby) override {
        if (!lobby_owned(lobby)) return;
        // Taken off the list before the file is touched, so the loop in shutdown ends even when
        // the file is gone or cannot be deleted.
        owned.erase(std::find(owned.begin(), owned.end(), lobby));
        Steam_Local_Lobby l;
        // Only this game's own file goes (another may have taken the name since).
        if (lobby_load(lobby, &l) && l.owner == steam_local_member_id()) file_delete(lobby_path(lobby));
    }
    Steam_Id lobby_owner(u64 lobby) override {
        Steam_Local_Lobby l;
        return lobby_load(lobby, &l) ? l.owner : 0;
    }
    // The file records no members besides the owner, so an existing lobby counts 1. The parser
    // refuses owner 0, which makes 0 a clear sign of no lobby.
    i32 lobby_member_count(u64 lobby) override { return lobby_owner(lobby) != 0 ? 1 : 0; }
    Steam_Id lobby_member(u64 lobby, i32 index) override { return index == 0 ? lobby_owner(lobby) : 0; }
    bool lobby_data_set(u64 lobby, std::string_view key, std::string_view value) override {
        Steam_Local_Lobby l;
        // Only the game that created the lobby may change its data. The file is loaded again here,
        // changed and written back whole.
        if (!lobby_owned(lobby) || !lobby_key_ok(key) || !lobby_value_ok(value) || !lobby_load(lobby, &l)) return false;
        auto it = std::find_if(l.data.begin(), l.data.end(), [&](const auto& kv) { return kv.first == key; });
        // Replacing a value works even at the key limit; only a new key needs room.
        if (it != l.data.end()) it->second = value;
        else if (l.data.size() < STEAM_LOCAL_LOBBY_MAX_KEYS) l.data.emplace_back(key, value);
        else return false;
        return write_file_atomic(lobby_path(lobby), steam_local_lobby_text(l));
    }
    // An empty answer can mean no lobby, no such key or an empty value.
    std::string lobby_data(u64 lobby, std::string_view key) override {
        Steam_Local_Lobby l;
        if (!lobby_load(lobby, &l)) return {};
        for (const auto& [k, v] : l.data)
            if (k == key) return v;
        return {};
    }
    Steam_Id lobby_self() override { return steam_local_member_id(); }

    bool user_info_request(Steam_Id, bool) override { return false; }  // every name is known at once
    std::string persona_name(Steam_Id who) override { return who == user ? user_name : "[unknown]"; }
    bool open_url(const std::string&) override { return false; }  // no overlay

    // The Workshop lives in the folder: read afresh before each query, since
    // another game folder (or the seeding script) may have changed it.
    void ws_reload() override {
        // Open queries and their counter are held aside while the store is loaded, then put back.
        // Handles already given out therefore stay usable, and the counter goes on from where it
        // was.
        std::map<u64, Steam_Ws_Query> open = std::move(store.queries);
        const u64 last = store.last_query;
        steam_ws_load(dir, &store);
        store.queries = std::move(open);
        store.last_query = last;
    }
    bool ws_keep() override {
        if (steam_ws_save_player(dir, store)) return true;
        printf("Steam (local): cannot write the Workshop subscriptions and votes under %s\n", dir.c_str());
        return false;
    }
    u64 ws_new_id() override {
        // Named with its class on purpose: a plain call would come back to this override and
        // recurse without end.
        u64 id = Steam_Ws_Backend::ws_new_id();
        while (steam_ws_item_folder_exists(dir, id)) id++;  // a broken item's folder keeps its id
        return id;
    }
    i32 ws_upload(const Steam_Ws_Record& r, const std::string& content, const std::string& preview) override {
        return steam_ws_item_put(dir, r, content, preview);
    }
    bool preview_size(u64 handle, i64* size) override {
        // A preview counts only when its item is in the store and the path is a regular file, not
        // a symbolic link. An empty file is treated as no preview.
        const std::string path = steam_ws_preview_path(dir, handle);
        if (!store.item(handle) || !path_is_file(path) || path_is_link(path)) return false;
        *size = file_size(path);
        return *size > 0;
    }
    i32 preview_read(u64 handle, void* out, i32 size, u32 offset) override {
        i64 have = 0;
        // Reading at or past the end gives 0 bytes, which ends a caller's loop. Near the end the
        // read is short: 400 bytes asked at offset 800 of a 1000-byte file return 200.
        if (!preview_size(handle, &have) || (i64)offset >= have) return 0;
        FILE* f = fopen(steam_ws_preview_path(dir, handle).c_str(), "rb");
        if (!f) return 0;
        size_t got = 0;
        // A failed seek leaves got at 0 and still reaches fclose.
        if (fseek(f, (long)offset, SEEK_SET) == 0) got = fread(out, 1, (size_t)size, f);
        fclose(f);
        return (i32)got;
    }
};

}  // namespace

Steam_Backend* steam_backend_local() {
    // Built on the first call and shared from then on; the caller gets a pointer it must not
    // delete.
    static Steam_Local local;
    return &local;
}

// ---------------------------------------------------------------------------
// The call queue

void Steam_Call_Queue::run_frame() {
    // Replaces the last frame's list, so a result not read by now is gone. Calls made while this
    // frame is being dispatched go into made and wait for the next frame, so the dispatch cannot
    // keep feeding itself.
    ready = std::move(made);
    made.clear();
    next = 0;
    posted_ready = std::move(posted);
    posted.clear();
    posted_next = 0;
}

bool Steam_Call_Queue::next_callback(Steam_Callback* out) {
    // Finished calls go out first, and posted callbacks follow once none is left.
    if (next >= ready.size()) {
        if (posted_next >= posted_ready.size()) return false;
        *out = posted_ready[posted_next++];
        return true;
    }
    // Advancing next is also what makes this call's result readable, since result() looks only
    // below next.
    const Steam_Finished& f = ready[next++];
    *out = Steam_Callback{};
    out->kind = STEAM_CB_CALL_COMPLETED;
    out->call = f.call;
    out->call_kind = f.kind;
    out->io_failure = f.io_failure;
    return true;
}

// Nothing to release: callbacks are handed out as copies, and the records stay in ready until the
// next run_frame.
void Steam_Call_Queue::free_last_callback() {}

bool Steam_Call_Queue::result(Steam_Call call, i32 kind, void* out, size_t size, bool* io_failure) const {
    // Searches announced calls only: with next at 2, ready[0] and ready[1] can be read, and a
    // later one is not found yet.
    for (size_t i = 0; i < next && i < ready.size(); i++) {
        const Steam_Finished& f = ready[i];
        if (f.call != call) continue;
        // Both the kind and the exact record size must match what was pushed, or the copy could
        // overrun the caller's record. On false, neither out nor *io_failure is written.
        if (f.kind != kind || f.bytes.size() != size) return false;
        __builtin_memcpy(out, f.bytes.data(), size);
        *io_failure = f.io_failure;
        // True means the record was found, not that the call worked; the caller must look at
        // *io_failure as well.
        return true;
    }
    return false;
}

// Resets the handle counter too, so handles from before a clear can be given out again.
void Steam_Call_Queue::clear() { *this = Steam_Call_Queue{}; }
