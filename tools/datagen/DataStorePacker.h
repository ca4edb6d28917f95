#pragma once
// Builds the packed data store ("data/data.bin" + "data/bIndex.bin", relative
// to the current directory) from files read one by one from the disk, in the
// order given: the store's lookup only walks forward, so the order of packing
// must be the order in which the player requests the files.
//
// The pair is written beside the old one (data/data.bin.partPID and
// data/bIndex.bin.partPID, PID this process's id) and put in place only when
// every file was packed and both were written whole; otherwise the folder is
// left as it was. The old pair is set aside (NAME.oldPID) index first and
// the new index put in place last, so a player starting meanwhile finds
// either the old pair, no index (it reads the disk) or the new pair, never an
// index over another blob; the old pair goes once the new one is in.
//
// One pack at a time: the pack lock on "data" (PackLock) is taken first and
// held to the end; a pack that finds it held waits for it. Then what a pack
// that died left is put right: its pair set aside (StoreSwap), its parts
// (its id no process's now). What this one is writing goes by a stop signal
// (WorkingFiles). The process-wide store state is reset before and after.
//
// Returns the names that could not be packed (missing or empty files,
// duplicates, the store's own files), and in *reasons (when given) why, one
// a name, in the same order; the store is then not written. With
// install false nothing is written in any case but what a dead pack left is
// put right. When there is nothing to pack, or writing or putting the pair
// in place fails, *writeError (when given) says why in one line. say (when
// given) hears, as they come, the lines that go before the outcome: a wait
// for another pack, a lock the folder does not take, a dead pack's pair put
// right.
#include <functional>
#include <string>
#include <vector>

std::vector<std::string> packDataStore(const std::vector<std::string>& names, bool install = true,
                                       std::string* writeError = nullptr,
                                       std::vector<std::string>* reasons = nullptr,
                                       std::function<void(std::string const&)> const& say = nullptr);
