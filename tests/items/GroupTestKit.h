#pragma once
// Object files for the group tests: a small LWO2 object written with the
// test writer beside the cache folders the reader needs.
#include "LwoWriter.h"
#include "ScratchDir.h"

#include <string>

inline std::string boxObject() { return LwoWriter::square("Box"); }

// folder/name.lwo with folder/vertex, folder/vertexe and folder/vertbin.
inline void writeObject(ScratchDir const& dir, std::string const& folder, std::string const& name)
{
    dir.write(folder + "/" + name + ".lwo", boxObject());
    dir.makeDir(folder + "/vertex");
    dir.makeDir(folder + "/vertexe");
    dir.makeDir(folder + "/vertbin");
}

// Removes every cache the reader wrote, so a second read would have to find
// the object file again.
inline void removeObject(ScratchDir const& dir, std::string const& folder, std::string const& name)
{
    for (std::string path : {folder + "/" + name + ".lwo", folder + "/vertex/" + name + ".vertex",
                             folder + "/vertexe/" + name + ".vertexe", folder + "/vertbin/" + name + ".vertbin",
                             folder + "/vertbin/" + name + ".vertbin2"})
        std::remove((dir.path() + "/" + path).c_str());
}
