#pragma once
// The order in which a run reads its files, for packing them into the data
// store (whose lookup only walks forward, so it must list the files in the
// order the player asks for them).
//
// While a ReadList made with PLAYER_READ_LIST naming a file lives, every
// file the run reads whole (from the disk or the store) is appended to that
// file as its name, exactly as requested, one a line, in the order of the
// reads; a name read again is listed again (`datatool pack --list` says
// which such reads a store cannot serve). Without the variable (or with it
// empty) it does nothing. A list that cannot be opened for writing is
// reported in one line and refused() is true: the run must not go on
// unrecorded. The list is written beside its name and put in place by
// keep(), which a run calls when it has played (replacing a link under the
// name, never writing through it); a run that ends otherwise leaves what was
// there under that name. What runs that were killed left beside the name
// goes when the list is opened (see FileTools::removeLeftParts). A line that
// cannot be written (a full disk, a file-size limit) ends the list: keep()
// names the list with that write's reason.
//
// One at a time (it installs FileTools' read hook). Main thread only.
class ReadList {
public:
    ReadList();
    ~ReadList();
    ReadList(ReadList const&) = delete;
    ReadList& operator=(ReadList const&) = delete;

    bool recording() const { return owner; }
    bool refused() const { return failed; }
    // Puts the list in place; false (said in one line) when it cannot be.
    bool keep();

private:
    bool owner = false;
    bool failed = false;
};
