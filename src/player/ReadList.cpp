#include "ReadList.h"

#include "FileTools.h"
#include "PlayerEnvironment.h"
#include "PrintableName.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::FILE* list = nullptr;

void heard(const char* name)
{
    if (!list)
        return;
    if (std::strpbrk(name, "\r\n")) {
        // One name a line: such a name cannot be listed.
        std::fprintf(stderr, "PLAYER_READ_LIST: a name holding a line end is not listed\n");
        return;
    }
    // Flushed at once: a run that ends abruptly keeps what it read.
    std::fprintf(list, "%s\n", name);
    std::fflush(list);
}

}  // namespace

ReadList::ReadList()
{
    char const* path = PlayerEnvironment::readList();
    if (!path || list)
        return;
    list = std::fopen(path, "w");
    if (!list) {
        std::fprintf(stderr, "PLAYER_READ_LIST: cannot write %s: %s\n", PrintableName::of(path).c_str(),
                     std::strerror(errno));
        failed = true;
        return;
    }
    owner = true;
    FileTools::setReadHook(&heard);
}

ReadList::~ReadList()
{
    if (!owner)
        return;
    FileTools::setReadHook(nullptr);
    std::fclose(list);
    list = nullptr;
}
