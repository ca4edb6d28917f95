// The version tag in the player program's data, where a version query finds
// it: the text and its NUL in the bytes of the executable users run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

TEST(PlayerVersionTag, IsInThePlayerExecutable)
{
    // Put together here: this test's own program must not be what is read.
    const std::string tag = std::string("$VER: ") + "TUVEK 1.0 " + "(23.03.2008)";
    std::ifstream player(PLAYER_EXECUTABLE, std::ios::binary);
    ASSERT_TRUE(player) << PLAYER_EXECUTABLE;
    std::ostringstream bytes;
    bytes << player.rdbuf();
    EXPECT_NE(bytes.str().find(tag + '\0'), std::string::npos);
}
