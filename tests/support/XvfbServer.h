#pragma once
// An X server of a test's own. Xvfb takes the first free display number
// itself (-displayfd) and reports it, so nothing races for a number with
// another test or with any other program starting servers at the same time.
// The constructor returns once the server answers an X connection request,
// or has failed (running() false, error() says why); the destructor stops
// the server and reaps it. Should the test process die first, the server is
// sent SIGTERM by the kernel (parent-death signal), so none is left behind.
// Local connections need no authorisation: DISPLAY=display() is enough.
// Create and destroy it on the same thread (the parent-death signal follows
// the thread that started the server).
#include <string>
#include <sys/types.h>

class XvfbServer {
public:
    // screen: Xvfb's "-screen 0" geometry, WxHxD. resets: the server resets
    // when its last client leaves, as xvfb-run's does (else -noreset).
    explicit XvfbServer(std::string const& screen = "640x480x24", bool resets = false);
    ~XvfbServer();
    XvfbServer(XvfbServer const&) = delete;
    XvfbServer& operator=(XvfbServer const&) = delete;

    bool running() const { return pid > 0; }
    // ":N", empty when not running.
    std::string const& display() const { return name; }
    std::string const& error() const { return failure; }
    // The server's process id, -1 when not running.
    pid_t process() const { return pid; }

    // Whether an X server answers on display number n: it accepts a
    // connection and replies to the connection set-up with success.
    static bool answers(int number);

private:
    void stop();

    pid_t pid = -1;
    std::string name;
    std::string failure;
    std::string logPath;  // the server's own output, shown when it fails
};
