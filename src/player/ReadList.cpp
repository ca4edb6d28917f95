#include "ReadList.h"

#include "FileTools.h"
#include "PlayerEnvironment.h"
#include "PrintableName.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::FILE* list = nullptr;
std::string finalName;
std::string partName;
// errno of the first line that could not be written (a full disk, a
// file-size limit): kept for the one line keep() says, as the later
// closing would only report that the stream failed.
int writeError = 0;

void heard(const char* name)
{
    if (!list)
        return;
    if (std::strpbrk(name, "\r\n")) {
        // One name a line: such a name cannot be listed.
        std::fprintf(stderr, "PLAYER_READ_LIST: a name holding a line end is not listed\n");
        return;
    }
    if (writeError != 0)
        return;
    // Flushed at once: a run that ends abruptly keeps what it read.
    errno = 0;
    if (std::fprintf(list, "%s\n", name) < 0 || std::fflush(list) != 0)
        writeError = errno != 0 ? errno : EIO;
}

}  // namespace

ReadList::ReadList()
{
    char const* path = PlayerEnvironment::readList();
    if (!path || list)
        return;
    // Written beside its name and put in place by keep(): a run that fails
    // or is cut short leaves the list that was there. A link under the name
    // is replaced: it may lead to a file the programs read.
    finalName = path;
    partName = FileTools::besideName(finalName);
    FileTools::removeLeftParts(finalName);
    writeError = 0;
    list = std::fopen(partName.c_str(), "w");
    if (!list) {
        std::fprintf(stderr, "PLAYER_READ_LIST: cannot write %s: %s\n", PrintableName::of(path).c_str(),
                     std::strerror(errno));
        failed = true;
        return;
    }
    owner = true;
    FileTools::setReadHook(&heard);
}

bool ReadList::keep()
{
    if (!owner || !list)
        return true;
    FileTools::setReadHook(nullptr);
    errno = 0;
    if (std::fclose(list) != 0 && writeError == 0)
        writeError = errno != 0 ? errno : EIO;
    list = nullptr;
    if (writeError == 0 && std::rename(partName.c_str(), finalName.c_str()) == 0)
        return true;
    if (writeError == 0)
        writeError = errno;
    std::fprintf(stderr, "PLAYER_READ_LIST: cannot write %s: %s\n", PrintableName::of(finalName).c_str(),
                 std::strerror(writeError));
    std::remove(partName.c_str());
    return false;
}

ReadList::~ReadList()
{
    if (!owner || !list)
        return;
    FileTools::setReadHook(nullptr);
    std::fclose(list);
    list = nullptr;
    std::remove(partName.c_str());
}
