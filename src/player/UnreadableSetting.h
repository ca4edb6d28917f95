#pragma once
// A settings or list file that is there but cannot be opened is named in one
// line, with the system's reason, once a run: what it would have set is
// otherwise lost without a word. A missing file says nothing (the player's
// defaults stand in for it), and while the packed store serves the reads
// the store names its own faults. Main thread only.

class UnreadableSetting {
public:
    // Called right after the read of name that found nothing: when the file
    // was there but refused, says "NAME cannot be read (REASON); OUTCOME".
    // True when it printed.
    static bool sayAfterRead(char const* name, char const* outcome);
};
