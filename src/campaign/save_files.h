// The player's save files, kept whatever happens to them. Every kind of save
// file (settings, progress, plan, unlocks, flags) has one size cap that its
// reader and its save's look at the old file both use. A file that is there
// but cannot be read, or that a newer game wrote, is never written over: it
// is renamed beside itself ("NAME.unreadable-<UTC>", see file_set_aside in
// platform/files.h) and the player is told which file and why. A save that
// does not reach the disk is said to the player too. What happens at one
// moment is told together, so that three files failing at once are all named
// (the menu's status line on the menu screens, the flash elsewhere; news that
// comes before the language is loaded waits for save_notices_frame).
// Entry points: Save_Kind, save_read, save_clear_way, save_write, save_failed,
// save_notices_frame, save_notices (what happened this run, for reports).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"

// Why a save file that is there was not taken.
// Link: a folder of saves that was a link, set aside by the folder-make
// (dir_make_all) so that nothing is written through it.
enum class Save_Fault : u8 { None, Too_Big, Not_File, No_Access, Read_Error, Newer, Damaged, Link };

struct Save_Kind {
    size_t max_bytes = 0;  // the most bytes the reader takes, and the save's check with it
    // Judges bytes read whole: Newer when a newer game wrote them, Damaged when
    // they cannot be taken at all, else None. Null: any bytes are taken.
    Save_Fault (*judge)(std::string_view bytes) = nullptr;
};

// The judge of a save written as text lines: Damaged when the file holds
// something (a line neither blank nor a "#" or ";" comment) and no line that
// known takes (random bytes, another kind of file), else None. A blank file
// holds nothing to lose and is taken as empty. Lines are cut at "\n" and
// trimmed of ASCII white space before known sees them.
Save_Fault save_judge_lines(std::string_view bytes, bool (*known)(std::string_view line));

// Reads a save file of the kind. True with its bytes when it is there and
// taken. False with nothing when it is not there, or when it is there and is
// not taken: then it is moved aside (or, when it cannot be moved, left as it
// is and marked not to be written over) and the player is told.
bool save_read(const Save_Kind& kind, const std::string& path, std::string* out);
// The save's look at the old file before it is replaced or deleted: true when
// the path may be written (nothing there, a file the reader takes, or one now
// moved aside); false when a file that cannot be read could not be moved
// aside (the player has been told).
bool save_clear_way(const Save_Kind& kind, const std::string& path);
// Writes a save file whole: the way cleared first, the parent folders made,
// the write atomic (a failure keeps the old file). False, with the player
// told, when nothing was written.
bool save_write(const Save_Kind& kind, const std::string& path, std::string_view data);
// A save that did not reach the disk (full disk, unwritable folder): a
// console line with the system's reason (errno as the failed call left it)
// and the player told; the file it would have replaced is untouched.
void save_failed(std::string_view path);

struct Save_Set_Aside {
    std::string path;             // where the file was
    std::string aside;            // where it is now; empty when it could not be moved
    Save_Fault why = Save_Fault::None;
    size_t max_bytes = 0;         // its kind's cap (for Too_Big)
};

struct Save_Notices {
    std::vector<Save_Set_Aside> set_aside;  // this run's files not taken, oldest first
    std::vector<std::string> failed;        // this run's saves that failed (paths), oldest first
    size_t told_aside = 0, told_failed = 0; // how many of each the player has been told
    size_t group_aside = 0, group_failed = 0;  // the first of each in the text now shown
    std::string shown;                      // that text, as the status line or flash holds it
};
extern Save_Notices save_notices;

// Takes up the news that lower floors keep (the Steam folder's,
// steam_local_news, and the linked folders the files layer set aside) into
// save_notices.
void save_notices_gather();
// Gathers, then tells the player what is not told yet, once the language is
// loaded (the frame calls it; the procedures above call it at once).
void save_notices_frame();
// The text that names the notices from the group's first on (tests, reports).
std::string save_notices_text(const Save_Notices& n);
