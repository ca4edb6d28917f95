// The datatool executable's `tables` and `sample`: a word past what they
// take is named, exactly, and nothing is written; a file or folder they
// cannot write stops them in one line naming it with the system's reason.
#include <gtest/gtest.h>

#include "ExternalTool.h"
#include "PlayerRunKit.h"
#include "ScratchDir.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string const usage =
    " (usage: datatool tables [dataDir] | sample [dataDir] | pack file... | pack --list list... | display)\n";

// Every entry below folder, as relative names: what a refused command must
// leave as it found it.
std::vector<std::string> entriesBelow(std::string const& folder)
{
    std::vector<std::string> names;
    for (auto const& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DatatoolWritesTest, AWordPastWhatACommandTakesIsNamed)
{
    struct Case {
        char const* arguments;
        char const* word;
    } const cases[] = {
        {"tables data extra", "extra"},
        {"sample data extra", "extra"},
        {"tables data extra more", "extra"},
        {"sample data 'two words' more", "two words"},
        {"display extra", "extra"},
        {"nosuch data", "nosuch"},
        {"Tables data", "Tables"},
    };
    for (Case const& c : cases) {
        ScratchDir dir;
        RunOutcome const run = runIn(dir.path(), std::string("'" DATATOOL_EXECUTABLE "' ") + c.arguments);
        EXPECT_EQ(run.status, 1) << c.arguments;
        EXPECT_EQ(run.err, std::string("datatool: word not taken: ") + c.word + usage) << c.arguments;
        EXPECT_FALSE(dir.exists("data")) << c.arguments;
    }
}

// As a user other than root where the test runs as root (root writes into
// any folder); as the user running it elsewhere.
TEST(DatatoolWritesTest, AFileThatCannotBeWrittenIsNamedWithTheSystemsReason)
{
    bool const root = geteuid() == 0;
    if (root && ExternalTool::find("setpriv").empty()) {
        if (std::getenv("CI") != nullptr)
            ADD_FAILURE() << "needs setpriv under CI";
        GTEST_SKIP() << "needs setpriv to run the tool as another user";
    }
    ScratchDir dir;
    std::string const tool = dir.path() + "/datatool";
    fs::copy_file(DATATOOL_EXECUTABLE, tool);
    dir.makeDir("open");
    dir.makeDir("readonly");
    dir.makeDir("locked");
    ASSERT_EQ(runIn(dir.path(), "chmod -R a+rX . && chmod 777 open && chmod 555 readonly locked").status, 0);
    std::string const user = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    struct Case {
        char const* command;
        char const* line;
    } const cases[] = {
        // The shell's blocks are of 512 or 1024 bytes: the settings files
        // fit, the tables (144,005 bytes each) do not.
        {"ulimit -f 100 && exec TOOL tables open/data", "datatool: cannot write open/data/cos.bin (File too large)\n"},
        {"ulimit -f 100 && exec TOOL sample open/data",
         "datatool: cannot write open/data/cos.bin (File too large)\n"},
        {"exec TOOL tables readonly", "datatool: cannot write readonly/cos.bin (Permission denied)\n"},
        {"exec TOOL sample readonly", "datatool: cannot write readonly/scene.txt (Permission denied)\n"},
        {"exec TOOL tables locked/data", "datatool: cannot make the folder locked/data (Permission denied)\n"},
        {"exec TOOL sample locked/data", "datatool: cannot make the folder locked/data (Permission denied)\n"},
    };
    for (Case const& c : cases) {
        std::string command = c.command;
        command.replace(command.find("TOOL"), 4, user + "'" + tool + "'");
        fs::remove_all(dir.path() + "/open/data");
        RunOutcome const run = runIn(dir.path(), command);
        EXPECT_EQ(run.status, 1) << c.command;
        EXPECT_EQ(run.err, c.line) << c.command;
        EXPECT_TRUE(entriesBelow(dir.path() + "/readonly").empty()) << c.command;
        EXPECT_TRUE(entriesBelow(dir.path() + "/locked").empty()) << c.command;
        // No part of the file that did not fit is left.
        for (std::string const& name : entriesBelow(dir.path() + "/open"))
            EXPECT_EQ(name.find(".part"), std::string::npos) << c.command << ": " << name;
    }
}

}  // namespace
