#pragma once
// The packed store's pair as a pack swaps it, and as whoever comes next puts
// it right when the pack died inside the swap (SIGKILL, a crash, a power cut).
//
// The pack of process PID sets the old pair aside (asideName: NAME.oldPID)
// index first, puts its new blob in, then its new index (from
// NAME.partPID), and removes the old pair last. A pack that died meanwhile
// (its id no process's now) left NAME.oldPID behind. Where the new pair is
// in whole (both files there), the old pair goes; otherwise it goes back in
// place, the blob before the index, and a new blob that got in without its
// index goes, so that no index lies beside a blob it was not packed with.
// The dead pack's parts go too. A user's own files near these names (no id,
// or a live process's id) and folders stay.
//
// Each line says what was done and names the files in the order it was
// done ("Old packed store put back (a pack stopped before its new one was
// in): data/data.bin.old123 data/bIndex.bin.old123"), or what could not be
// done and why, and then nothing more is done for that pack. Main thread
// only.
#include <string>
#include <vector>

class StoreSwap {
public:
    // The folder of the store's pair, which the pack lock is taken on.
    static constexpr const char* Folder = "data";

    // The name the pack of process pid sets path aside under.
    static std::string asideName(const char* path, long pid);

    // Puts right what each dead pack left: for the pack itself, holding the
    // pack lock (or where the file system has none). One line a pack.
    static std::vector<std::string> putRight();
    // For a run that reads the store: as putRight, with the pack lock taken
    // for the moment, when there is anything to put right; nothing while a
    // pack holds the lock (that pack puts it right itself).
    static std::vector<std::string> putRightUnlessPacking();
};
