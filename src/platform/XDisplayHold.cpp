#include "XDisplayHold.h"

#include "SignalAction.h"
#include "StopSignal.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Where a DISPLAY value leads: a local socket (no host, or "unix") or a TCP
// port (6000 + the display number).
struct Target {
    bool local = false;
    int number = 0;
    std::string host;
    std::string shown;  // the socket's path, or "HOST port N"
};

bool parse(std::string const& display, Target* target)
{
    size_t const colon = display.rfind(':');
    if (colon == std::string::npos || colon + 1 >= display.size())
        return false;
    std::string host = display.substr(0, colon);
    if (!host.empty() && host.back() == ':')  // DECnet ("host::0") is not served here
        return false;
    long number = 0;
    size_t at = colon + 1;
    for (; at < display.size() && display[at] >= '0' && display[at] <= '9'; ++at) {
        number = number * 10 + (display[at] - '0');
        if (number > 65535 - 6000)
            return false;
    }
    if (at == colon + 1 || (at < display.size() && display[at] != '.'))
        return false;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    target->number = static_cast<int>(number);
    target->local = host.empty() || host == "unix";
    target->host = host;
    target->shown = target->local ? "/tmp/.X11-unix/X" + std::to_string(number)
                                  : host + " port " + std::to_string(6000 + number);
    return true;
}

// The process holding the display's lock file, where it is alive; 0 when
// there is none. X servers write it before they listen and remove it when
// they end.
pid_t liveLockHolder(Target const& target)
{
    if (!target.local)
        return 0;
    std::string const path = "/tmp/.X" + std::to_string(target.number) + "-lock";
    int const fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return 0;
    char text[32] = {};
    ssize_t const n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0)
        return 0;
    long pid = 0;
    if (std::sscanf(text, "%ld", &pid) != 1 || pid <= 0 || pid > 0x7fffffff)
        return 0;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM ? static_cast<pid_t>(pid) : 0;
}

int msLeft(Clock::time_point deadline)
{
    // Rounded up: the bound is never cut short by a part of a millisecond.
    auto const left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// poll() on one descriptor until an event or the deadline, obeying a stop
// signal meanwhile; the events, 0 at the deadline.
short waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        StopSignal::obey();
        pollfd one{fd, events, 0};
        int const slice = std::min(msLeft(deadline), 50);
        int const ready = poll(&one, 1, slice);
        if (ready > 0)
            return one.revents;
        if (ready < 0 && errno != EINTR)
            return POLLERR;
        if (slice == 0 || (ready == 0 && msLeft(deadline) == 0))
            return 0;
    }
}

using Answer = XDisplayHold::Answer;

struct Probe {
    Answer answer = Answer::NoListener;
    std::string reason;
    int fd = -1;  // open after Accepted: the server counts it as a client
};

// A non-blocking connect to the local socket (the abstract name first, as
// Xlib does) or the TCP port; -1 with errno when nothing listens.
int connectTo(Target const& target, Clock::time_point deadline)
{
    if (target.local) {
        int error = ENOENT;
        for (bool abstract : {true, false}) {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            size_t const offset = abstract ? 1 : 0;
            std::memcpy(address.sun_path + offset, target.shown.c_str(), target.shown.size());
            socklen_t const length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + target.shown.size() + (abstract ? 0 : 1));
            int const fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return -1;
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 || errno == EAGAIN ||
                errno == EINPROGRESS)
                return fd;
            close(fd);
            // The file's reason is the one a user can look at.
            if (!abstract || (errno != ENOENT && errno != ECONNREFUSED))
                error = errno;
        }
        errno = error;
        return -1;
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string const port = std::to_string(6000 + target.number);
    int const looked = getaddrinfo(target.host.c_str(), port.c_str(), &hints, &found);
    if (looked != 0) {
        errno = looked == EAI_SYSTEM ? errno : EHOSTUNREACH;
        return -1;
    }
    int fd = -1;
    int error = ECONNREFUSED;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            error = errno;
            close(fd);
            fd = -1;
            continue;
        }
        short const ready = waitFor(fd, POLLOUT, deadline);
        int result = 0;
        socklen_t size = sizeof result;
        if (ready == 0) {
            error = ETIMEDOUT;
        } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &size) == 0 && result == 0) {
            break;
        } else {
            error = result != 0 ? result : errno;
        }
        close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    if (fd < 0)
        errno = error;
    return fd;
}

// Reads exactly n bytes by the deadline: n, 0 when the peer closed or
// failed first, -1 at the deadline.
int readAll(int fd, unsigned char* into, size_t n, Clock::time_point deadline)
{
    size_t got = 0;
    while (got < n) {
        short const ready = waitFor(fd, POLLIN, deadline);
        if (ready == 0)
            return -1;
        ssize_t const r = recv(fd, into + got, n - got, MSG_DONTWAIT);
        if (r > 0)
            got += static_cast<size_t>(r);
        else if (r == 0 || (errno != EAGAIN && errno != EINTR))
            return 0;
    }
    return static_cast<int>(n);
}

// A connection set-up without authorisation: whatever the server answers,
// a refusal leaves no client behind it (only one that was accepted counts).
Probe probe(Target const& target, Clock::time_point deadline)
{
    Probe p;
    int const fd = connectTo(target, deadline);
    if (fd < 0) {
        p.reason = "connecting to " + target.shown + ": " + std::strerror(errno);
        return p;
    }
    // Little-endian ('l'), protocol 11.0, no authorisation.
    unsigned char const request[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    bool sent = false;
    if (waitFor(fd, POLLOUT, deadline) & POLLOUT)
        sent = send(fd, request, sizeof request, MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(sizeof request);
    p.answer = sent ? XDisplayHold::readSetupReply(fd, deadline, &p.reason)
                    : msLeft(deadline) == 0 ? Answer::Silent : Answer::Dropped;
    if (p.answer == Answer::NotX)
        p.reason = target.shown + " answered, but not as an X server";
    if (p.answer == Answer::Accepted)
        p.fd = fd;
    else
        close(fd);
    return p;
}

Display* heldDisplay = nullptr;
std::string heldName;
// Connections found closed: never touched again (an Xlib call on one ends
// the process), kept so that nothing counts them as leaked.
std::vector<Display*> closedDisplays;

// A connection the server has closed reads as the end of its stream.
bool stillOpen(Display* display)
{
    pollfd one{ConnectionNumber(display), POLLIN, 0};
    if (poll(&one, 1, 0) <= 0)
        return true;
    if (one.revents & (POLLHUP | POLLERR))
        return false;
    char byte = 0;
    ssize_t const n = recv(one.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR));
}

// Xlib's open with SIGPIPE ignored: a connection a resetting server drops
// makes the first write of the handshake fail instead of ending the process.
// What Xlib writes on the error stream (a server's refusal) is taken into
// *said, for the one line that names the display.
Display* openWithXlib(std::string const& name, std::string* said)
{
    SignalAction::Ignored const pipe(SIGPIPE);
    int ends[2] = {-1, -1};
    int const saved = pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0 ? fcntl(2, F_DUPFD_CLOEXEC, 3) : -1;
    if (saved >= 0)
        dup2(ends[1], 2);
    Display* const display = XOpenDisplay(name.c_str());
    if (saved >= 0) {
        dup2(saved, 2);
        close(saved);
    }
    if (ends[1] >= 0)
        close(ends[1]);
    said->clear();
    char text[512];
    for (ssize_t n; ends[0] >= 0 && (n = read(ends[0], text, sizeof text)) > 0;)
        said->append(text, static_cast<size_t>(n));
    if (ends[0] >= 0)
        close(ends[0]);
    // Anything Xlib says beside an open that worked is not ours to hide.
    if (display != nullptr && !said->empty())
        (void)!write(2, said->data(), said->size());
    while (!said->empty() && (said->back() == '\n' || said->back() == '\r'))
        said->pop_back();
    for (char& c : *said)
        if (c == '\n' || c == '\r')
            c = ' ';
    *said = XDisplayHold::printable(*said);
    return display;
}

void keep(Display* display, std::string const& name)
{
    heldDisplay = display;
    heldName = name;
}

}  // namespace

XDisplayHold::Answer XDisplayHold::readSetupReply(int fd, Clock::time_point deadline, std::string* reason)
{
    reason->clear();
    unsigned char head[8] = {};
    int const got = readAll(fd, head, sizeof head, deadline);
    if (got <= 0)
        return got < 0 ? Answer::Silent : Answer::Dropped;
    // Status 0 refused, 1 accepted, 2 asks for more authentication; the
    // first two carry the protocol's major version.
    int const major = head[2] | head[3] << 8;
    if (head[0] > 2 || (head[0] != 2 && major != 11))
        return Answer::NotX;
    if (head[0] == 1)
        return Answer::Accepted;
    if (head[0] == 0) {
        unsigned char text[256] = {};
        size_t const length = head[1];
        if (length > 0 && readAll(fd, text, length, deadline) == static_cast<int>(length)) {
            std::string said(reinterpret_cast<char*>(text), length);
            while (!said.empty() && (said.back() == '\n' || said.back() == '\0'))
                said.pop_back();
            *reason = printable(said);
        }
    }
    return Answer::Refused;
}

std::string XDisplayHold::printable(std::string const& text)
{
    std::string shown;
    for (char const c : text) {
        unsigned char const byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || byte == '\\') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

bool XDisplayHold::held()
{
    return heldDisplay != nullptr && stillOpen(heldDisplay);
}

void XDisplayHold::release()
{
    if (heldDisplay == nullptr)
        return;
    if (stillOpen(heldDisplay))
        XCloseDisplay(heldDisplay);
    else
        closedDisplays.push_back(heldDisplay);
    heldDisplay = nullptr;
    heldName.clear();
}

bool XDisplayHold::hold(std::string const& display, std::string* why, Bounds bounds)
{
    if (heldDisplay != nullptr && heldName == display && stillOpen(heldDisplay))
        return true;
    if (heldDisplay != nullptr) {
        closedDisplays.push_back(heldDisplay);
        heldDisplay = nullptr;
    }
    Target target;
    if (!parse(display, &target)) {
        // A form this check does not know: Xlib alone decides, at once.
        std::string said;
        if (Display* const opened = openWithXlib(display, &said)) {
            keep(opened, display);
            return true;
        }
        *why = said.empty() ? "Xlib cannot open it" : said;
        return false;
    }
    auto const begin = Clock::now();
    bool xlibFailed = false;
    bool dropped = false;  // a connection closed unanswered (the last try may be cut by the bound)
    std::string said;
    for (;;) {
        pid_t const server = liveLockHolder(target);
        int const boundMs = server != 0 ? bounds.resetMs : bounds.answerMs;
        auto const deadline = begin + std::chrono::milliseconds(boundMs);
        Probe const p = probe(target, deadline);
        if (p.answer == Answer::NoListener && server == 0) {
            *why = "no X server there: " + p.reason;
            return false;
        }
        if (p.answer == Answer::NotX) {
            *why = p.reason;
            return false;
        }
        if (p.answer == Answer::Refused || p.answer == Answer::Accepted) {
            // Answered before the open that failed and again after it: the
            // server is up and refuses this program.
            if (xlibFailed) {
                if (p.fd >= 0)
                    close(p.fd);
                std::string const reason = said.empty() ? p.reason : said;
                *why = "the X server refused the connection" + (reason.empty() ? "" : ": " + reason);
                return false;
            }
            Display* const opened = openWithXlib(display, &said);
            // An accepted probe is a client: closed only once Xlib's is one.
            if (p.fd >= 0)
                close(p.fd);
            if (opened != nullptr) {
                keep(opened, display);
                return true;
            }
            xlibFailed = true;
            continue;
        }
        xlibFailed = false;
        dropped = dropped || p.answer == Answer::Dropped;
        if (msLeft(deadline) == 0) {
            int const seconds = (boundMs + 999) / 1000;
            if (server != 0)
                *why = "its X server (process " + std::to_string(server) + ") did not answer in " +
                       std::to_string(seconds) + " s";
            else if (!dropped)
                *why = target.shown + " took the connection but did not answer in " + std::to_string(seconds) + " s";
            else
                *why = target.shown + " closed every connection without answering for " + std::to_string(seconds) +
                       " s";
            return false;
        }
        StopSignal::obey();
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}
