// The tests' own X servers: each takes a free display itself, answers as
// soon as it is handed out, and is gone once released.
#include <gtest/gtest.h>

#include "ExternalTool.h"
#include "XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <string>

TEST(XvfbServerTest, ServersStartedTogetherGetDisplaysOfTheirOwnAndAreGoneWhenReleased)
{
    REQUIRE_EXTERNAL_TOOL("Xvfb");
    pid_t processes[2] = {-1, -1};
    {
        XvfbServer a, b;
        PLAYER_REQUIRE_COMPONENT(a.running(), a.error());
        ASSERT_TRUE(b.running()) << b.error();
        EXPECT_NE(a.display(), b.display());
        for (XvfbServer const* s : {&a, &b})
            EXPECT_TRUE(XvfbServer::answers(std::stoi(s->display().substr(1)))) << s->display();
        processes[0] = a.process();
        processes[1] = b.process();
    }
    // Reaped, not merely signalled. (Their numbers may already serve
    // another test's server.)
    for (pid_t p : processes) {
        errno = 0;
        EXPECT_EQ(kill(p, 0), -1);
        EXPECT_EQ(errno, ESRCH);
    }
}
