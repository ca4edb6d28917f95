#pragma once
// A cache that cannot be written (a read-only or shared data folder, a cache
// folder missing) is no reason to stop: the run goes on with what it read,
// held in memory. The user is told once per folder and run, in one line:
// per file or per load, a read-only data folder would fill the terminal.
// Main thread only.

class UnwritableCacheFolder {
public:
    // Names the folder of cacheFile (the text before its last '/', "."
    // without one) and why (error, an errno value) on stderr, unless that
    // folder was named before in this run. True when it printed.
    static bool report(const char* cacheFile, int error);
    // Forgets the folders named so far (tests).
    static void forget();
};
