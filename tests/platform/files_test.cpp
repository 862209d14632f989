#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/files.h"
#include "platform/logs_folder.h"
#include "support/temp_dir.h"

namespace {

TEST(Files, AtomicWriteWhoseRenameFailsLeavesNoHalfFile) {
    Temp_Dir t;
    // A folder (not empty) stands where the file should go: the rename fails.
    std::string p = t.path + "/report.txt";
    ASSERT_TRUE(dir_make(p));
    ASSERT_TRUE(file_write_all(p + "/keep", "x"));
    EXPECT_FALSE(write_file_atomic(p, std::string(100000, 'a')));
    std::vector<Dir_Entry> left;
    ASSERT_TRUE(dir_list(t.path, &left));
    ASSERT_EQ(left.size(), 1u);  // only the folder: no temporary file, no half file
    EXPECT_TRUE(left[0].is_dir);
}

TEST(Files, FreeStemCountsOnFromTwoOverEveryEnding) {
    Temp_Dir t;
    const std::string stem = t.path + "/20261218-080000-oslo";
    EXPECT_EQ(path_free_stem(stem, {".state", ".txt"}), stem);
    ASSERT_TRUE(file_write_all(stem + ".txt", "x"));  // either ending being taken takes the stem
    EXPECT_EQ(path_free_stem(stem, {".state", ".txt"}), stem + "-2");
    ASSERT_TRUE(file_write_all(stem + "-2.state", "x"));
    EXPECT_EQ(path_free_stem(stem, {".state", ".txt"}), stem + "-3");
    EXPECT_EQ(path_free_stem(stem, {".jsonl"}), stem);
}

TEST(Files, AtomicWriteReplacesAndLeavesNoTemp) {
    Temp_Dir t;
    std::string p = t.path + "/a.txt";
    ASSERT_TRUE(write_file_atomic(p, "one"));
    ASSERT_TRUE(write_file_atomic(p, "two"));
    std::string got;
    ASSERT_TRUE(file_read_all(p, &got));
    EXPECT_EQ(got, "two");
    std::vector<Dir_Entry> left;
    ASSERT_TRUE(dir_list(t.path, &left));
    EXPECT_EQ(left.size(), 1u);  // no temporary file stays behind
    EXPECT_GT(file_mtime_ns(p), 0);
    EXPECT_EQ(file_mtime_ns(t.path + "/missing"), 0);
}

TEST(Files, AtomicWriteIntoMissingFolderFailsAndKeepsNothing) {
    Temp_Dir t;
    EXPECT_FALSE(write_file_atomic(t.path + "/no/such/a.txt", "x"));
    EXPECT_TRUE(dir_make_parent(t.path + "/no/such/a.txt"));
    EXPECT_TRUE(path_is_dir(t.path + "/no/such"));
}

TEST(Files, AtomicWriteNeverTouchesWhatLiesAtATemporaryName) {
    Temp_Cwd t;
    // An empty path fails before anything is made or removed.
    put_file(".tmp", "someone else's");
    EXPECT_FALSE(write_file_atomic("", "x"));
    EXPECT_FALSE(write_file_atomic("folder/", "x"));
    std::string got;
    ASSERT_TRUE(file_read_all(".tmp", &got));
    EXPECT_EQ(got, "someone else's");
    // A link planted where a temporary file could go is never written through.
    put_file("target", "kept");
    ASSERT_EQ(symlink("target", "a.txt.tmp"), 0);
    ASSERT_TRUE(write_file_atomic("a.txt", "new"));
    ASSERT_TRUE(file_read_all("target", &got));
    EXPECT_EQ(got, "kept");
    ASSERT_TRUE(file_read_all("a.txt", &got));
    EXPECT_EQ(got, "new");
}

TEST(Files, FailedAtomicWriteLeavesTheOldFileByteIdentical) {
    Temp_Dir t;
    std::string p = t.path + "/save.bin";
    std::string old("old\0bytes\xff", 10);
    ASSERT_TRUE(write_file_atomic(p, old));
    // A child limited to 16-byte files: the write of the new text fails part way.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = {16, 16};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(2);
        _exit(write_file_atomic(p, std::string(4096, 'n')) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
    std::string got;
    ASSERT_TRUE(file_read_all(p, &got));
    EXPECT_EQ(got, old);
    std::vector<Dir_Entry> left;
    ASSERT_TRUE(dir_list(t.path, &left));
    EXPECT_EQ(left.size(), 1u);
}

// A read that is refused says why, and only nothing at all counts as missing.
TEST(Files, ReadTellsWhyAFileWasNotTaken) {
    Temp_Cwd t;
    ASSERT_TRUE(file_write_all("ten", "0123456789"));
    ASSERT_TRUE(dir_make("folder"));
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    ASSERT_EQ(symlink("nowhere", "dangling"), 0);
    ASSERT_TRUE(file_write_all("locked", "x"));
    ASSERT_EQ(chmod("locked", 0), 0);
    struct Case {
        const char* path;
        size_t cap;
        File_Read want;
    } cases[] = {
        {"ten", 10, File_Read::Ok},
        {"ten", 9, File_Read::Too_Big},
        {"missing", 10, File_Read::Missing},
        {"dangling", 10, File_Read::Missing},
        {"ten/below", 10, File_Read::Missing},
        {"folder", 10, File_Read::Not_File},
        {"fifo", 10, File_Read::Not_File},
        {"/dev/zero", 10, File_Read::Not_File},
        {"/proc/self/status", 64, File_Read::Too_Big},  // reports no size: cut off at the cap
        // The permissions do not hold for root.
        {"locked", 10, geteuid() == 0 ? File_Read::Ok : File_Read::No_Access},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string got = "stale";
        EXPECT_EQ(file_read_why(c.path, &got, c.cap), c.want);
        if (c.want != File_Read::Ok) {
            EXPECT_TRUE(got.empty());
        }
    }
}

// A file moved aside keeps its bytes (it is the same file, renamed in its
// folder) and never takes the place of anything already there.
TEST(Files, SetAsideRenamesBesideAndNeverReplaces) {
    Temp_Cwd t;
    const i64 when = 1797528780;  // 2026-12-17 17:33:00 UTC
    EXPECT_EQ(utc_stamp(when), "20261217T173300Z");
    put_file("saves/settings.ini", "mine");
    struct stat before;
    ASSERT_EQ(stat("saves/settings.ini", &before), 0);
    std::string aside, err;
    ASSERT_TRUE(file_set_aside("saves/settings.ini", when, &aside, &err)) << err;
    EXPECT_EQ(aside, "saves/settings.ini.unreadable-20261217T173300Z");
    EXPECT_FALSE(path_exists("saves/settings.ini"));
    struct stat after;
    ASSERT_EQ(stat(aside.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    // A second one in the same second, and a folder or a FIFO under the name.
    put_file("saves/settings.ini", "second");
    ASSERT_TRUE(file_set_aside("saves/settings.ini", when, &aside));
    EXPECT_EQ(aside, "saves/settings.ini.unreadable-20261217T173300Z-2");
    ASSERT_TRUE(dir_make("saves/settings.ini"));
    ASSERT_TRUE(file_set_aside("saves/settings.ini", when, &aside));
    EXPECT_EQ(aside, "saves/settings.ini.unreadable-20261217T173300Z-3");
    EXPECT_TRUE(path_is_dir(aside));
    std::string got;
    ASSERT_TRUE(file_read_all("saves/settings.ini.unreadable-20261217T173300Z", &got));
    EXPECT_EQ(got, "mine");
    ASSERT_TRUE(file_read_all("saves/settings.ini.unreadable-20261217T173300Z-2", &got));
    EXPECT_EQ(got, "second");

    // Nothing to move: false with the reason, and no name given.
    EXPECT_FALSE(file_set_aside("saves/none", when, &aside, &err));
    EXPECT_TRUE(aside.empty());
    EXPECT_FALSE(err.empty());
}

TEST(Files, ReadsRegularFilesOnlyAndWithinTheCap) {
    Temp_Dir t;
    std::string got = "stale";
    EXPECT_FALSE(file_read_all(t.path, &got));  // a folder
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(file_read_all("/dev/zero", &got));  // would never end
    // A FIFO is refused at once, not waited on for a writer.
    ASSERT_EQ(mkfifo((t.path + "/config.ini").c_str(), 0644), 0);
    EXPECT_FALSE(file_read_all(t.path + "/config.ini", &got));
    ASSERT_TRUE(file_write_all(t.path + "/ten", "0123456789"));
    EXPECT_TRUE(file_read_all(t.path + "/ten", &got, 10));
    EXPECT_EQ(got, "0123456789");
    EXPECT_FALSE(file_read_all(t.path + "/ten", &got, 9));
    EXPECT_TRUE(got.empty());
    // A file that reports no size is cut off at the cap too.
    EXPECT_FALSE(file_read_all("/proc/self/status", &got, 64));
}

TEST(Files, ListingTellsFilesFoldersAndLinksApart) {
    Temp_Dir t;
    put_file(t.path + "/f", "x");
    dir_make(t.path + "/d");
    ASSERT_EQ(mkfifo((t.path + "/p").c_str(), 0644), 0);
    ASSERT_EQ(symlink("f", (t.path + "/lf").c_str()), 0);
    ASSERT_EQ(symlink("d", (t.path + "/ld").c_str()), 0);
    std::vector<Dir_Entry> list;
    ASSERT_TRUE(dir_list(t.path, &list));
    std::sort(list.begin(), list.end(), [](const Dir_Entry& a, const Dir_Entry& b) { return a.name < b.name; });
    ASSERT_EQ(list.size(), 5u);
    struct Want {
        const char* name;
        bool dir, file, link;
    } want[] = {{"d", true, false, false}, {"f", false, true, false}, {"ld", true, false, true},
                {"lf", false, true, true}, {"p", false, false, false}};
    for (size_t i = 0; i < 5; i++) {
        EXPECT_EQ(list[i].name, want[i].name);
        EXPECT_EQ(list[i].is_dir, want[i].dir) << want[i].name;
        EXPECT_EQ(list[i].is_file, want[i].file) << want[i].name;
        EXPECT_EQ(list[i].is_link, want[i].link) << want[i].name;
    }
    EXPECT_TRUE(path_is_link(t.path + "/lf"));
    EXPECT_FALSE(path_is_link(t.path + "/f"));
}

}  // namespace

namespace {

TEST(Files, ReadsFilesLongerThanTheirReportedSize) {
    std::string text;
    ASSERT_TRUE(file_read_all("/proc/self/status", &text));  // reports a length of 0
    EXPECT_NE(text.find("Name:"), std::string::npos);
    Temp_Dir t;
    std::string big(300000, 'q');
    ASSERT_TRUE(file_write_all(t.path + "/big", big));
    ASSERT_TRUE(file_read_all(t.path + "/big", &text));
    EXPECT_EQ(text, big);
}

}  // namespace

namespace {

// Everything below a folder, as "name" or "folder/name", links not followed.
std::vector<std::string> tree_of(const std::string& dir, const std::string& prefix = "") {
    std::vector<Dir_Entry> list;
    std::vector<std::string> out;
    dir_list(dir, &list);
    for (const Dir_Entry& e : list) {
        out.push_back(prefix + e.name);
        if (e.is_dir && !e.is_link)
            for (const std::string& s : tree_of(dir + "/" + e.name, prefix + e.name + "/")) out.push_back(s);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A game folder in which `link` is a link to the folder "outside", beside it.
struct Linked_Folder {
    Temp_Cwd cwd;
    explicit Linked_Folder(const std::string& link) {
        std::string target = "outside";
        for (char ch : link)
            if (ch == '/') target = "../" + target;
        if (!dir_make("outside") || !dir_make_parent(link) || symlink(target.c_str(), link.c_str()) != 0) abort();
        links_set_aside_take();
    }
};

TEST(Files, NoWriteGoesThroughALinkedFolder) {
    struct Case {
        const char* what;
        const char* path;  // below the link "logs"
        bool (*write)(const std::string& path);
    };
    const Case cases[] = {
        {"atomic write", "logs/a.txt", [](const std::string& p) { return write_file_atomic(p, "x"); }},
        {"whole write", "logs/a.txt", [](const std::string& p) { return file_write_all(p, "x"); }},
        {"new file", "logs/a.txt",
         [](const std::string& p) {
             int fd = file_create_new(p);
             if (fd >= 0) close(fd);
             return fd >= 0;
         }},
        {"rename into", "logs/a.txt",
         [](const std::string& p) {
             put_file("mine", "m");
             return file_rename("mine", p);
         }},
        {"folder", "logs/sub", [](const std::string& p) { return dir_make(p); }},
        {"folders", "logs/sub/deeper", [](const std::string& p) { return dir_make_all(p); }},
        {"folder of a file", "logs/sub/a.txt", [](const std::string& p) { return dir_make_parent(p); }},
    };
    for (const Case& c : cases) {
        Linked_Folder g("logs");
        EXPECT_FALSE(c.write(c.path)) << c.what;
        EXPECT_TRUE(tree_of("outside").empty()) << c.what;
        EXPECT_TRUE(path_is_link("logs")) << c.what;  // outside the player's saves: left as it is
    }
    // Nor is anything deleted or set aside through one.
    Linked_Folder g("logs");
    put_file("outside/theirs", "t");
    EXPECT_FALSE(file_delete("logs/theirs"));
    std::string aside, err;
    EXPECT_FALSE(file_set_aside("logs/theirs", 0, &aside, &err));
    EXPECT_TRUE(aside.empty());
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(tree_of("outside"), std::vector<std::string>{"theirs"});
    ASSERT_TRUE(dir_make("outside/empty"));
    put_file("outside/sub/f", "f");
    EXPECT_FALSE(dir_remove("logs/empty"));
    EXPECT_FALSE(dir_remove_tree("logs/sub"));
    EXPECT_EQ(tree_of("outside"), (std::vector<std::string>{"empty", "sub", "sub/f", "theirs"}));
    // A path from the root is taken as it stands.
    char buf[4096];
    ASSERT_TRUE(getcwd(buf, sizeof buf));
    EXPECT_TRUE(write_file_atomic(std::string(buf) + "/logs/abs.txt", "a"));
    EXPECT_TRUE(path_is_file("outside/abs.txt"));
    EXPECT_TRUE(dir_make(std::string(buf) + "/logs"));
    EXPECT_TRUE(dir_make_all(std::string(buf) + "/logs"));
    EXPECT_TRUE(dir_make(std::string(buf) + "/logs/abs-sub"));
    EXPECT_TRUE(path_is_dir("outside/abs-sub"));
    EXPECT_TRUE(path_is_link("logs"));
}

TEST(Files, RemovingATreeRemovesTheLinksInItNotWhatTheyLeadTo) {
    Temp_Cwd t;
    put_file("theirs/keep", "k");
    put_file("cache/tmp/a/b.txt", "b");
    ASSERT_EQ(symlink("../../../theirs", "cache/tmp/a/folder-link"), 0);
    ASSERT_EQ(symlink("../../../theirs/keep", "cache/tmp/a/file-link"), 0);
    EXPECT_TRUE(dir_remove_tree("cache/tmp/"));
    EXPECT_FALSE(path_exists("cache/tmp"));
    EXPECT_TRUE(path_is_dir("cache"));
    EXPECT_EQ(tree_of("theirs"), std::vector<std::string>{"keep"});
    // A lone file, an empty folder, and nothing at all.
    put_file("cache/f", "f");
    EXPECT_TRUE(dir_remove_tree("cache/f"));
    ASSERT_TRUE(dir_make("cache/empty"));
    put_file("cache/full/f", "f");
    EXPECT_FALSE(dir_remove("cache/full"));
    EXPECT_TRUE(dir_remove("cache/empty"));
    EXPECT_FALSE(dir_remove_tree("cache/none"));
    EXPECT_EQ(tree_of("cache"), (std::vector<std::string>{"full", "full/f"}));
}

TEST(Files, ALinkAtTheFilesOwnNameIsReplacedNotFollowed) {
    for (bool atomic : {true, false}) {
        Temp_Cwd t;
        put_file("theirs.txt", "theirs");
        ASSERT_EQ(symlink("theirs.txt", "mine.txt"), 0);
        EXPECT_TRUE(atomic ? write_file_atomic("mine.txt", "mine") : file_write_all("mine.txt", "mine")) << atomic;
        std::string got;
        ASSERT_TRUE(file_read_all("theirs.txt", &got));
        EXPECT_EQ(got, "theirs") << atomic;
        EXPECT_FALSE(path_is_link("mine.txt")) << atomic;
        ASSERT_TRUE(file_read_all("mine.txt", &got));
        EXPECT_EQ(got, "mine") << atomic;
    }
}

TEST(Files, ALinkedFolderOfThePlayersIsSetAsideAndMadeAfresh) {
    struct Case {
        const char* link;  // the linked folder
        const char* make;  // the folder made
    };
    const Case cases[] = {
        {"steam_cloud/plans", "steam_cloud/plans"},
        {"steam_cloud/plans", "steam_cloud/plans/deeper"},
        {"steam_cloud", "steam_cloud/progress"},
        {"cache/geo", "cache/geo/v2/tiles"},
        {"steam_cloud/sandbox", "./steam_cloud/sandbox/plans"},
    };
    for (const Case& c : cases) {
        Linked_Folder g(c.link);
        ASSERT_TRUE(dir_make_all(c.make)) << c.make;
        ASSERT_TRUE(write_file_atomic(std::string(c.make) + "/a.prep", "plan")) << c.make;
        EXPECT_TRUE(tree_of("outside").empty()) << c.make;
        EXPECT_TRUE(path_is_dir(c.link) && !path_is_link(c.link)) << c.make;
        std::vector<Link_Aside> told = links_set_aside_take();
        ASSERT_EQ(told.size(), 1u) << c.make;
        EXPECT_EQ(told[0].path, c.link);
        EXPECT_EQ(told[0].aside.rfind(std::string(c.link) + ".unreadable-", 0), 0u) << told[0].aside;
        EXPECT_TRUE(path_is_link(told[0].aside)) << told[0].aside;  // kept, pointing where it did
        EXPECT_TRUE(links_set_aside_take().empty());
    }
    // A single folder-make does the same.
    Linked_Folder g("steam_cloud/plans");
    EXPECT_TRUE(dir_make("steam_cloud/plans"));
    EXPECT_FALSE(path_is_link("steam_cloud/plans"));
    EXPECT_EQ(links_set_aside_take().size(), 1u);
}

TEST(LogsFolder, NewLogFilesNeverGoThroughALinkOrOverAFile) {
    {
        // A real logs/: made when missing; a taken name, or a link planted
        // under it, is passed over.
        Temp_Cwd t;
        put_file("theirs", "t");
        ASSERT_TRUE(dir_make("logs"));
        ASSERT_EQ(symlink("../theirs", "logs/report-1.txt"), 0);
        std::string a, b;
        ASSERT_TRUE(logs_file_write("report-1", ".txt", "one", &a));
        ASSERT_TRUE(logs_file_write("report-1", ".txt", "two", &b));
        EXPECT_EQ(a, "logs/report-1-2.txt");
        EXPECT_EQ(b, "logs/report-1-3.txt");
        EXPECT_FALSE(logs_path_is_fallback(a));
        std::string got;
        ASSERT_TRUE(file_read_all("theirs", &got));
        EXPECT_EQ(got, "t");
    }
    // A linked logs/: the game folder's own logs-local/ instead.
    Linked_Folder g("logs");
    std::string path;
    int fd = logs_file_create("report-1", ".txt", &path);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(path, "logs-local/report-1.txt");
    EXPECT_TRUE(logs_path_is_fallback(path));
    EXPECT_TRUE(tree_of("outside").empty());
}

}  // namespace
