// The co-op log never writes through a linked logs/: it goes to the game
// folder's own logs-local/ and says so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "coop/coop_log.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace {

// Makes logs a symlink to an empty folder, logs one line, then checks three places: the link's
// target, the log file and the captured stdout.
TEST(CoopLog, LinkedLogsFolderIsNotWrittenThrough) {
    Temp_Cwd t;
    coop_log_reset();
    ASSERT_TRUE(dir_make("elsewhere"));
    ASSERT_EQ(symlink("elsewhere", "logs"), 0);
    // Capturing must start before coop_log, which prints the notice during that call.
    testing::internal::CaptureStdout();
    coop_log("a line");
    std::string said = testing::internal::GetCapturedStdout();
    std::string path = coop_log_path();
    coop_log_reset();
    EXPECT_EQ(path.rfind("logs-local/coop-", 0), 0u) << path;
    std::vector<Dir_Entry> there;
    ASSERT_TRUE(dir_list("elsewhere", &there));
    EXPECT_TRUE(there.empty());
    std::string text;
    ASSERT_TRUE(file_read_all(path, &text));
    // The leading newline in the searched text requires the notice to begin a line of its own,
    // after at least one earlier line.
    EXPECT_NE(text.find("\nlogs/ is a link and is not written through: this log is in logs-local/ instead\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("a line"), std::string::npos);
    EXPECT_NE(said.find("the log goes to logs-local/"), std::string::npos) << said;
}

}  // namespace
