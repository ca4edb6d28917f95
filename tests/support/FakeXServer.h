#pragma once
// A display of a test's own at which something other than a working X
// server answers: nothing, a listener that never answers or drops every
// connection, one that answers junk, or one that refuses every client as an
// X server refuses one without authorisation. A local display's number is
// taken as X servers take theirs, by making its lock file (/tmp/.XN-lock)
// with O_EXCL, so no server and no other test takes it meanwhile; the lock
// names lockHolder (a live process: the display counts as held by a server;
// 0: a process that has ended). A TCP display is a port of 127.0.0.1 bound
// here (6000 + its number). Everything is removed again by the destructor.
#include <atomic>
#include <string>
#include <sys/types.h>
#include <thread>

class FakeXServer {
public:
    enum class Where { Local, Tcp };
    // Nothing: nothing listens (a TCP port is bound but refuses). Silent: the
    // connection is taken and never answered. AnswersOnce: the first
    // connection is refused as Refuses does, every later one is Silent.
    enum class Behaviour { Nothing, Silent, Drops, Junk, Refuses, AnswersOnce };

    FakeXServer(Where where, Behaviour behaviour, pid_t lockHolder = 0);
    ~FakeXServer();
    FakeXServer(FakeXServer const&) = delete;
    FakeXServer& operator=(FakeXServer const&) = delete;

    bool ready() const { return failure.empty(); }
    std::string const& error() const { return failure; }
    // The DISPLAY value (":N" or "127.0.0.1:N").
    std::string const& display() const { return name; }
    // The socket's path, or "127.0.0.1 port P".
    std::string const& shown() const { return where; }
    // Connections taken so far.
    int connections() const { return taken.load(); }
    // Puts a link to another server's socket in the local socket's place
    // (with Behaviour::Nothing): the display starts answering.
    bool linkSocketTo(std::string const& socketPath);

private:
    void serve(Behaviour behaviour);

    std::string name;
    std::string where;
    std::string lockPath;
    std::string socketPath;
    std::string failure;
    int listener = -1;
    std::atomic<int> taken{0};
    std::atomic<bool> stopping{false};
    std::thread server;
};
