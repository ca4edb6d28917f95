#pragma once
// A connection of the process's own to the X display DISPLAY names, held
// from the first start of SDL's video to the end of the process.
//
// An X server started without -noreset (as xvfb-run starts it) resets when
// its last client leaves. SDL's X11 driver opens the display, closes it and
// opens it again, and the player starts SDL's video more than once (the
// dialogue's window, the display): each close of its own would make the
// server reset, and the next open race the reset. While this connection is
// held the server always has a client, so no close of the program's own
// resets it.
//
// What is left of waiting is for a server that was resetting before the
// program came (an earlier program, such as play.sh's probe, left it): the
// wait ends when the server answers a connection set-up, not at a set time.
// Before it, a raw set-up request (no authorisation, so the server never
// counts it as a client) tells what is there:
//  - no listener and no live process holding the display's lock file: no
//    server, said at once;
//  - a listener that does not answer, or drops the connection: a local
//    server whose lock-file process is alive is resetting, waited for up to
//    resetMs; anything else (a forwarded display that is broken) gets
//    answerMs;
//  - an answer that is not an X server's: said at once;
//  - an X server's answer: the display is opened with Xlib (authorised),
//    and held. An Xlib open that fails while the server answers both before
//    and after it is a refusal, said at once with the server's reason.
// Main thread only.
#include <chrono>
#include <string>

class XDisplayHold {
public:
    enum class Answer { NoListener, Silent, Dropped, NotX, Refused, Accepted };
    static constexpr int answerMs = 5000;
    static constexpr int resetMs = 60000;
    static constexpr int pauseMs = 20;

    struct Bounds {
        int answerMs = XDisplayHold::answerMs;
        int resetMs = XDisplayHold::resetMs;
    };

    // Holds a connection to display (a DISPLAY value) unless one is held to
    // it already and still open. True when held; otherwise false and *why
    // says why in words that follow "DISPLAY=NAME could not be opened (".
    // A stop signal is obeyed while it waits.
    static bool hold(std::string const& display, std::string* why, Bounds bounds);
    static bool hold(std::string const& display, std::string* why) { return hold(display, why, Bounds{}); }
    // Whether the held connection is still open (the server has not closed
    // it, as a reset does).
    static bool held();
    // Closes the held connection (tests).
    static void release();

    // The reader of a server's answer to the connection set-up, on fd by
    // the deadline: Silent at the deadline, Dropped when the peer closed
    // first, NotX, Refused (*reason the server's words, if any, shown as
    // printable() shows them) or Accepted. The probe's own, public for its
    // fuzz target.
    static Answer readSetupReply(int fd, std::chrono::steady_clock::time_point deadline, std::string* reason);
    // text with its control bytes and backslashes as \xHH, for a line.
    static std::string printable(std::string const& text);
};
