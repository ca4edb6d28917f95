/*
 * Sets up the fake display in the constructor and answers its connections on a background thread
 * until the destructor stops it. The constructor claims a display number (a lock file, or a free
 * loopback port), binds a socket and, unless nothing is to listen, starts serve with the chosen
 * behaviour. serve updates taken, which connections() reads from the test's thread. The destructor
 * stops and joins the thread before it closes the listener and removes the socket and lock file,
 * so serve never polls a closed descriptor.
 */
#include "FakeXServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The id of a process that has ended: the lock file of a server that died.
pid_t endedProcess()
{
    // The child exits at once and waitpid reaps it, so the returned id is that of an ended process
    // and the lock reads as left by a dead server.
    pid_t const child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

}  // namespace

FakeXServer::FakeXServer(Where place, Behaviour behaviour, pid_t lockHolder)
{
    if (place == Where::Local) {
        mkdir("/tmp/.X11-unix", 01777);
        pid_t const holder = lockHolder != 0 ? lockHolder : endedProcess();
        // O_EXCL makes each claim atomic: a number whose lock file exists is skipped, and the loop
        // stops at the first file it creates.
        for (int n = 31000; n < 32000 && lockPath.empty(); ++n) {
            std::string const lock = "/tmp/.X" + std::to_string(n) + "-lock";
            int const fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
            if (fd < 0)
                continue;
            char text[16];
            // The pid is right-aligned in ten characters and ends with a newline, eleven bytes in
            // all.
            int const length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(holder));
            bool const written = write(fd, text, static_cast<size_t>(length)) == length;
            close(fd);
            // Set before the write is checked, so the destructor removes the file even when the
            // write failed.
            lockPath = lock;
            if (!written) {
                failure = "cannot write " + lock;
                return;
            }
            name = ":" + std::to_string(n);
            socketPath = "/tmp/.X11-unix/X" + std::to_string(n);
            where = socketPath;
        }
        if (lockPath.empty()) {
            failure = "no free display number from 31000 to 31999";
            return;
        }
        // A socket left by a server that died is the lock holder's to remove.
        unlink(socketPath.c_str());
        // With Nothing no socket exists at the path, so a client's connect fails until
        // linkSocketTo puts a link there.
        if (behaviour == Behaviour::Nothing)
            return;
        listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            failure = "cannot listen at " + socketPath + ": " + std::strerror(errno);
            return;
        }
    } else {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        for (int n = 31000; n < 32000 && listener >= 0 && name.empty(); ++n) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(6000 + n));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                name = "127.0.0.1:" + std::to_string(n);
                where = "127.0.0.1 port " + std::to_string(6000 + n);
            }
        }
        if (name.empty()) {
            failure = "no free port from 37000 to 37999";
            return;
        }
        // Bound but not listening: a connection is refused.
        if (behaviour == Behaviour::Nothing)
            return;
    }
    if (listen(listener, 16) != 0) {
        failure = std::string("cannot listen: ") + std::strerror(errno);
        return;
    }
    server = std::thread(&FakeXServer::serve, this, behaviour);
}

void FakeXServer::serve(Behaviour const asked)
{
    std::vector<int> kept;
    while (!stopping.load()) {
        pollfd p{listener, POLLIN, 0};
        // The 20 ms timeout makes the loop check stopping regularly, so the destructor's join
        // returns.
        if (poll(&p, 1, 20) <= 0)
            continue;
        int const fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // AnswersOnce refuses only the first connection taken; taken counts every accepted
        // connection, whatever its behaviour.
        Behaviour const behaviour =
            asked != Behaviour::AnswersOnce ? asked : taken == 0 ? Behaviour::Refuses : Behaviour::Silent;
        ++taken;
        if (behaviour == Behaviour::Junk) {
            char const junk[] = "HTTP/1.0 400 Bad Request\r\n\r\n";
            (void)!send(fd, junk, sizeof junk - 1, MSG_NOSIGNAL);
        } else if (behaviour == Behaviour::Refuses) {
            // The set-up request's fixed part, then a refusal (status 0,
            // protocol 11.0, the reason padded to 4 bytes).
            unsigned char request[12];
            pollfd in{fd, POLLIN, 0};
            // MSG_WAITALL waits for all 12 bytes of the fixed part; a client that sends less
            // within 5 s gets no reply and is closed.
            if (poll(&in, 1, 5000) == 1 && recv(fd, request, sizeof request, MSG_WAITALL) == 12) {
                char const reason[] = "No protocol specified\n";
                size_t const length = sizeof reason - 1;
                // Example: the 22-byte reason pads to 24, so the reply is 32 bytes and byte 6
                // holds 6, the added length in 4-byte units.
                size_t const padded = (length + 3) / 4 * 4;
                std::vector<unsigned char> reply(8 + padded, 0);
                reply[1] = static_cast<unsigned char>(length);
                reply[2] = 11;
                reply[6] = static_cast<unsigned char>(padded / 4);
                std::memcpy(reply.data() + 8, reason, length);
                (void)!send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
        }
        // Silent connections stay open and unanswered until serve returns; Drops, Junk and Refuses
        // close theirs once handled.
        if (behaviour == Behaviour::Silent)
            kept.push_back(fd);
        else
            close(fd);
    }
    for (int fd : kept)
        close(fd);
}

bool FakeXServer::linkSocketTo(std::string const& target)
{
    // symlink fails when anything already sits at the path, so this succeeds only where no socket
    // was bound, as with Behaviour::Nothing.
    return !socketPath.empty() && symlink(target.c_str(), socketPath.c_str()) == 0;
}

FakeXServer::~FakeXServer()
{
    stopping = true;
    if (server.joinable())
        server.join();
    if (listener >= 0)
        close(listener);
    // unlink removes a link made by linkSocketTo, not the socket it points to.
    if (!socketPath.empty())
        unlink(socketPath.c_str());
    if (!lockPath.empty())
        unlink(lockPath.c_str());
}
