#pragma once
// Builds the packed data store ("data/data.bin" + "data/bIndex.bin", relative
// to the current directory) from files read one by one, in the order given:
// the store's lookup only walks forward, so the order of packing must be the
// order in which the player requests the files. Any old store files are
// removed first and the process-wide store state is reset before and after.
// Returns the names that could not be packed (missing or empty files,
// duplicates, the store's own files).
#include <string>
#include <vector>

std::vector<std::string> packDataStore(const std::vector<std::string>& names);
