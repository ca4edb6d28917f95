#pragma once
// The original file system ignored letter case; data sets name their files
// with whatever case the author typed. resolve() returns the path to use:
// the path itself when it exists, else the path with each component replaced
// by the unique entry of its folder that matches it ignoring ASCII case.
// A component with no match (or several) is kept as given, so the caller's
// open then fails (or, for a write, creates the file under that name).
// Stateless; safe from any thread.

#include <string>

class CaseInsensitivePath {
public:
    static std::string resolve(const std::string& path);
};
