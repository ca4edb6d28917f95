#pragma once
// A cache that cannot be written (a read-only or shared data folder, a cache
// folder missing) is no reason to stop: the run goes on with what it read,
// held in memory. The user is told once per folder and run, in one line:
// per file or per load, a read-only data folder would fill the terminal.
// Where the folder itself can be written, the entry is at fault (a folder in
// its place, a file-size limit it would pass): that entry is named instead,
// once a run.
// Main thread only.

class UnwritableCacheFolder {
public:
    // Names the folder of cacheFile (the text before its last '/', "."
    // without one) and why (error, an errno value) on stderr, unless that
    // folder was named before in this run. When the folder, as the system
    // says now, is a folder this process may write on a disk that is not
    // full, it names cacheFile itself instead, unless named before. True
    // when it printed.
    static bool report(const char* cacheFile, int error);
    // Forgets the folders and entries named so far (tests).
    static void forget();
};
