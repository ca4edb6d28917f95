#include "DataStorePacker.h"

#include <cstdio>

#include "FileTools.h"
#include "M.h"

std::vector<std::string> packDataStore(const std::vector<std::string>& names) {
    std::remove("data/data.bin");
    std::remove("data/bIndex.bin");
    // With no store files the first read finds no index, so every file below
    // is read from the disk.
    FileTools::resetStore();
    std::vector<std::string> failed;
    for (const std::string& name : names) {
        FileTools tools;
        int size = 0;
        int memoryId = -1;
        const int packedBefore = FileTools::fileIndex;
        if (tools.readStringFile(name.c_str(), &size, &memoryId) == 1) {
            int packedSize = 0;
            tools.createBinChunk(name.c_str(), &packedSize, size, 1);
        }
        M::freex(tools.buffer, memoryId);
        if (FileTools::fileIndex == packedBefore) failed.push_back(name);
    }
    FileTools::resetStore();
    return failed;
}
