#pragma once
// One generated file written whole: its folders made first, the bytes
// written beside the final name and renamed over it once all are there, so
// a write that fails (a full disk, a folder in the way) leaves what was
// there and no part of the new file. The name is taken as it is (no case
// matching: a fixture may name a file apart from one that differs in case).
#include <string>

class DataFileWriter {
public:
    // True when the whole file is in place.
    static bool write(std::string const& path, std::string const& bytes);
    // Why this thread's last write that failed did ("cannot write data/cos.bin
    // (File too large)", "cannot make the folder data/Scene (Permission
    // denied)"): the file or folder at fault and the system's reason.
    static std::string lastFailure();
};
