/*
 * Reports each refused file once: nothing prints for a null name, without a recorded read fault,
 * or while the store serves reads, and the static set skips names already printed.
 */
#include "UnreadableSetting.h"

#include "FileTools.h"
#include "PrintableName.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

std::set<std::string>& named()
{
    static std::set<std::string> files;
    return files;
}

}  // namespace

bool UnreadableSetting::sayAfterRead(char const* name, char const* outcome)
{
    std::string const fault = FileTools::lastReadFault();
    if (name == nullptr || fault.empty() || FileTools::storeServesReads() || !named().insert(name).second)
        return false;
    std::fprintf(stderr, "%s cannot be read (%s); %s\n", PrintableName::of(name).c_str(), fault.c_str(), outcome);
    return true;
}
