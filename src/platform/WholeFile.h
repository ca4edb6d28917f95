#pragma once
// Whole-file reads for the music players, through the case-insensitive path
// resolution of the file layer. Any thread.

#include <cstdint>
#include <string>
#include <vector>

class WholeFile {
public:
    // NotRegular: a FIFO, a device or a socket, refused unread (see
    // RegularFile).
    enum class Status { Read, Missing, Directory, NotRegular, CannotOpen, ShortRead };

    // Reads the file at path into bytes (emptied first).
    static Status read(const std::string& path, std::vector<uint8_t>& bytes);
};
