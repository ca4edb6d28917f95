/*
 * Starts a private Xvfb child that picks its own display number and writes it to a pipe. The
 * constructor then retries an X connection set-up on that display's Unix socket until the server
 * answers, the child exits or the start limit passes. The child's output goes to a temporary log
 * file, whose tail becomes the failure text. stop sends SIGTERM, falls back to SIGKILL after
 * stopLimit and reaps the child; the destructor stops the server and deletes the log.
 */
#include "XvfbServer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
// A loaded machine can take seconds to start a server.
constexpr auto startLimit = std::chrono::seconds(60);
// How long stop waits after SIGTERM before it sends SIGKILL.
constexpr auto stopLimit = std::chrono::seconds(10);

// Turns a deadline into a poll timeout, clamped at zero so an overdue deadline gives an immediate
// check rather than a negative value, which poll treats as waiting forever.
int millisecondsLeft(Clock::time_point deadline)
{
    auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::string lastPartOf(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only the last 600 bytes are kept, which keeps the failure text short and holds the server's
    // latest output.
    return text.size() > 600 ? text.substr(text.size() - 600) : text;
}

// The connection set-up of the X protocol (little-endian, 11.0, no
// authorisation); the reply's first byte is 1 on success.
bool setUpConnection(int fd)
{
    // Byte order 'l', one pad byte, major version 11 and minor 0 as 16-bit values, then zero
    // lengths for the authorisation name and data, and two pad bytes.
    unsigned char const request[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // MSG_NOSIGNAL makes a socket the server has already closed return an error instead of raising
    // SIGPIPE in the test process.
    if (send(fd, request, sizeof request, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof request))
        return false;
    pollfd p{fd, POLLIN, 0};
    unsigned char status = 0;
    // Waits at most 5 s for the reply, and one byte is enough because the rest is discarded when
    // the socket is closed.
    return poll(&p, 1, 5000) == 1 && read(fd, &status, 1) == 1 && status == 1;
}

}  // namespace

bool XvfbServer::answers(int number)
{
    int const fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The local socket of display n; for example, 3 gives /tmp/.X11-unix/X3.
    std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", number);
    bool const ok =
        connect(fd, reinterpret_cast<sockaddr const*>(&address), sizeof address) == 0 && setUpConnection(fd);
    close(fd);
    return ok;
}

XvfbServer::XvfbServer(std::string const& screen, bool resets)
{
    char logTemplate[] = "/tmp/xvfb-log-XXXXXX";
    // O_CLOEXEC keeps the log descriptor out of the exec'd server except through its dup2 copies
    // on stdout and stderr.
    int const log = mkostemp(logTemplate, O_CLOEXEC);
    int pipeEnds[2];
    if (log < 0 || pipe2(pipeEnds, O_CLOEXEC) != 0) {
        failure = "no log file or pipe for Xvfb";
        if (log >= 0) {
            close(log);
            unlink(logTemplate);
        }
        return;
    }
    logPath = logTemplate;
    // Everything the child needs is made before the fork: between fork and
    // exec only async-signal-safe calls.
    std::string const reportFd = std::to_string(pipeEnds[1]);
    // With resets true the "-noreset" slot holds nullptr, which ends argv there; otherwise the
    // final nullptr ends it.
    char const* const argv[] = {"Xvfb", "-displayfd", reportFd.c_str(), "-screen", "0", screen.c_str(),
                                "-nolisten", "tcp", resets ? nullptr : "-noreset", nullptr};
    pid_t const parent = getpid();
    pid_t const child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no death signal would ever come, so the
        // child exits instead of starting an orphan server.
        if (getppid() != parent)
            _exit(127);
        int const nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0)
            dup2(nothing, 0);
        dup2(log, 1);
        dup2(log, 2);
        // Only the write end loses close-on-exec: Xvfb receives that descriptor number through
        // -displayfd, while the read end still closes at exec.
        fcntl(pipeEnds[1], F_SETFD, 0);
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    // With the parent's write end closed, the child's exit or close gives end-of-file at once
    // instead of a wait for the whole start limit.
    close(pipeEnds[1]);
    close(log);
    if (child < 0) {
        close(pipeEnds[0]);
        failure = "fork failed";
        return;
    }
    pid = child;

    // The server writes its display number once it accepts connections.
    auto const deadline = Clock::now() + startLimit;
    std::string reported;
    for (;;) {
        pollfd p{pipeEnds[0], POLLIN, 0};
        if (poll(&p, 1, millisecondsLeft(deadline)) != 1)
            break;
        char c = 0;
        if (read(pipeEnds[0], &c, 1) != 1 || c == '\n')
            break;
        reported += c;
    }
    close(pipeEnds[0]);
    int number = -1;
    // Only all-digit text is accepted, so "12" gives 12, while empty or mixed text leaves number
    // at -1.
    if (!reported.empty() && reported.find_first_not_of("0123456789") == std::string::npos)
        number = std::stoi(reported);
    // The number can be written before the socket accepts, so the check is retried every 20 ms. A
    // child that has already exited is reaped here and pid set to -1, so stop never signals a
    // reaped id.
    while (number >= 0 && !answers(number)) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            break;
        }
        if (millisecondsLeft(deadline) == 0) {
            number = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (number < 0 || pid < 0) {
        stop();
        failure = "Xvfb gave no answering display (reported \"" + reported + "\"): " + lastPartOf(logPath);
        return;
    }
    name = ":" + std::to_string(number);
}

XvfbServer::~XvfbServer()
{
    stop();
    if (!logPath.empty())
        unlink(logPath.c_str());
}

void XvfbServer::stop()
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    auto const deadline = Clock::now() + stopLimit;
    // waitpid returns 0 while the child still runs, and either its pid or an error ends the wait.
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (millisecondsLeft(deadline) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid = -1;
    name.clear();
}
