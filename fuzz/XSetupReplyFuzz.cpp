// What stands at a display answers the player's connection set-up with any
// bytes (a junk listener, a broken forwarded display, a server's refusal):
// the answer read from a socket whose peer sent the input and closed. Aborts
// when a refusal's words would reach the line with a control byte.
#include "FuzzTarget.h"

#include "XDisplayHold.h"

#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // More than the reader ever takes (8 bytes and a 255-byte reason), and
    // within what a socket holds unread.
    if (size > 4096)
        size = 4096;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return 0;
    if (size > 0 && write(ends[1], data, size) != static_cast<ssize_t>(size))
        std::abort();
    close(ends[1]);
    std::string reason;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    XDisplayHold::Answer const answer = XDisplayHold::readSetupReply(ends[0], deadline, &reason);
    close(ends[0]);
    // The peer closed: no input can leave the reader waiting for the deadline.
    if (answer == XDisplayHold::Answer::Silent)
        std::abort();
    for (char const c : reason)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            std::abort();
    fuzz::keep(static_cast<unsigned long long>(answer) * 257 + reason.size());
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    std::string const refusal = std::string("\0\x16\x0b\0\0\0\x06\0", 8) + "No protocol specified\n" + std::string(2, '\0');
    return {refusal,
            std::string("\x01\0\x0b\0\0\0\0\0", 8),
            std::string("\x02\0\0\0\0\0\x01\0abcd", 12),
            "HTTP/1.0 400 Bad Request\r\n\r\n",
            std::string("\0\x10\x0b\0\0\0\x04\0bad\x1b[2Jreason\x07\n", 24),
            std::string("\0\xff\x0b\0", 4)};
}
