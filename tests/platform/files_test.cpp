#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/files.h"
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
