/*
 * Tests for network and synchronisation classes whose methods do no real work. Receivers return
 * null or 0, sends and close report 1, and the socket never connects. SessionElement keeps its own
 * copy of the name it was given.
 */
#include <gtest/gtest.h>

#include "NetWorkTools.h"
#include "Semafor.h"
#include "SessionElement.h"
#include "Socket.h"
#include "String.h"

namespace {

// The header and size outputs start as 7 and 9; only the null return values are checked.
TEST(NetworkStubsTest, ReceiversDeliverNothingAndSendsSucceed)
{
    NetWorkTools tools;
    int header = 7;
    int size = 9;
    EXPECT_EQ(tools.recieveData(1, 4096, 10), nullptr);
    EXPECT_EQ(tools.recieveHttpData(1, 4, 2000, &header, &size), nullptr);
    EXPECT_EQ(tools.recieveClientHttpData(1, 2, 4096, &header, &size), nullptr);
    EXPECT_EQ(tools.sendData(1, nullptr, 0, 0), 1);
    // A size of 1 is what C++ gives a class with no data members.
    EXPECT_EQ(sizeof(NetWorkTools), 1u);
}

// setupWSA is called first, as a caller would; every later call still reports 0 apart from
// closeConnection's 1.
TEST(NetworkStubsTest, SocketNeverConnects)
{
    Socket socket;
    socket.setupWSA();
    EXPECT_EQ(socket.setUpListener(80), 0);
    EXPECT_EQ(socket.makeConnection(), 0);
    EXPECT_EQ(socket.recieveData(10), 0);
    EXPECT_EQ(socket.closeConnection(), 1);
    EXPECT_EQ(socket.getInternBuffer(), nullptr);
    Semafor semafor;
    EXPECT_EQ(semafor.semset(3), 0);
}

// The source String is changed after construction, and the element still reports the original text
// and value.
TEST(NetworkStubsTest, SessionElementOwnsACopyOfItsName)
{
    String name("session");
    SessionElement element(name, 42L);
    name.setString("other", 5);
    EXPECT_STREQ(element.getName()->getString(), "session");
    EXPECT_EQ(element.getValue(), 42L);
}

}  // namespace
