// Writes the rotation tables, the sample data set, and packs data files into
// the data store.
//   datatool tables [dataDir]   writes dataDir/sin.bin and dataDir/cos.bin ("data" by default)
//   datatool sample [dataDir]   writes the sample data set into dataDir ("data" by default);
//                               the player then runs in dataDir's parent folder
//                               (both stop at the first file that cannot be written,
//                               named with the system's reason)
//   datatool pack file...       packs the files, in the order given, into
//                               data/data.bin + data/bIndex.bin (run where "data/" lies);
//                               a pack that fails leaves the old store as it was
//   datatool pack --list list...  packs the files the lists name (one a line, as the
//                               player's PLAYER_READ_LIST writes them) in an order
//                               that keeps the order of each list; a list that
//                               names no file is refused
//   datatool display            status 0 when SDL's video reaches a display the
//                               player would take (its driver's name on the output),
//                               else 1 and the reason (scripts/play.sh asks this)
// Words it does not take are named in one line with the usage, status 1.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DataFileWriter.h"
#include "DataStorePacker.h"
#include "FileSizeLimit.h"
#include "PackOrder.h"
#include "PrintableName.h"
#include "SampleDataSet.h"
#include "SdlVideoDriver.h"
#include "SinCosTables.h"
#include "WorkingFiles.h"

namespace {

// One line, as every program of the project says what it does not take.
int usage(const std::string& what) {
    std::fprintf(stderr,
                 "datatool: %s (usage: datatool tables [dataDir] | sample [dataDir] | pack file... | "
                 "pack --list list... | display)\n",
                 what.c_str());
    return 1;
}

// Packs the files, the store put in place only when all were packed (and
// install holds); false when it was not.
bool pack(std::vector<std::string> const& names, bool install) {
    std::string writeError;
    std::vector<std::string> reasons;
    const std::vector<std::string> failed =
        packDataStore(names, install, &writeError, &reasons,
                      [](std::string const& line) { std::fprintf(stderr, "datatool: %s\n", line.c_str()); });
    for (size_t i = 0; i < failed.size(); ++i)
        std::fprintf(stderr, "datatool: not packed: %s (%s)\n", PrintableName::of(failed[i]).c_str(), reasons[i].c_str());
    if (!writeError.empty()) std::fprintf(stderr, "datatool: %s\n", writeError.c_str());
    return failed.empty() && writeError.empty();
}

// Packs what the read lists name; status 1 when a list cannot be read, a
// file cannot be packed or some read would not be served.
int packLists(std::vector<std::string> const& listFiles) {
    std::vector<std::vector<std::string>> lists;
    for (const std::string& file : listFiles) {
        lists.emplace_back();
        std::string why;
        if (!PackOrder::readList(file, &lists.back(), &why)) {
            std::fprintf(stderr, "datatool: cannot read the list %s (%s)\n", file.c_str(), why.c_str());
            return 1;
        }
        // Packed, it would leave a store that serves none of that run's reads.
        if (lists.back().empty()) {
            std::fprintf(stderr, "datatool: the list %s names no file; nothing is packed\n", file.c_str());
            return 1;
        }
    }
    const PackOrder order = PackOrder::of(lists);
    for (const std::string& problem : order.problems) std::fprintf(stderr, "datatool: %s\n", problem.c_str());
    return pack(order.names, order.problems.empty()) && order.problems.empty() ? 0 : 1;
}

// Starts SDL's video as the player does, without opening a window.
int display() {
    int status = 1;
    if (SdlVideoDriver::start()) {
        char name[32] = {};
        std::printf("%s\n", SDL_VideoDriverName(name, sizeof name) ? name : "?");
        status = 0;
    }
    SDL_Quit();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    FileSizeLimit::failWrites();
    if (argc < 2) return usage("no command");
    if (std::strcmp(argv[1], "tables") == 0 && argc <= 3) {
        const std::string dir = argc == 3 ? argv[2] : "data";
        if (writeSinCosTables(dir)) return 0;
        std::fprintf(stderr, "datatool: %s\n", DataFileWriter::lastFailure().c_str());
        return 1;
    }
    if (std::strcmp(argv[1], "sample") == 0 && argc <= 3) {
        const std::string failure = SampleDataSet::write(argc == 3 ? argv[2] : "data");
        if (failure.empty()) return 0;
        std::fprintf(stderr, "datatool: %s\n", failure.c_str());
        return 1;
    }
    if (std::strcmp(argv[1], "pack") == 0) {
        WorkingFiles::catchStops();
        const bool listed = argc >= 3 && std::strcmp(argv[2], "--list") == 0;
        if (argc == 2) return usage("no file to pack");
        if (listed && argc == 3) return usage("no list after --list");
        if (listed) return packLists(std::vector<std::string>(argv + 3, argv + argc));
        return pack(std::vector<std::string>(argv + 2, argv + argc), true) ? 0 : 1;
    }
    if (std::strcmp(argv[1], "display") == 0 && argc == 2) return display();
    // The first word past what its command takes, or the command itself.
    int word = 1;
    if (std::strcmp(argv[1], "display") == 0)
        word = 2;
    else if (std::strcmp(argv[1], "tables") == 0 || std::strcmp(argv[1], "sample") == 0)
        word = 3;
    return usage("word not taken: " + PrintableName::of(argv[word]));
}
