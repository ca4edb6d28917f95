#pragma once
// File-name patterns in the Amiga style the file requester's tag lists use,
// matched without regard to letter case as that file system did:
//   ?        any one character          #p     zero or more of p
//   (a|b|c)  one of the alternatives    [a-z]  one of a class ([~..] none of)
//   %        the empty text             'c     the character c itself
//   ~p       (the whole pattern) any name p does not match
// Any other character stands for itself; "#?" matches every name.
// A pattern that cannot be read (an unclosed group or class) matches
// nothing. Any thread.

#include <regex>
#include <string>

class FilePattern {
public:
    explicit FilePattern(std::string const& pattern);
    bool matches(std::string const& name) const;
    bool valid() const { return readable; }

    // The pattern as an ECMAScript regular expression; false when unreadable.
    static bool toRegex(std::string const& pattern, std::string& regex);

private:
    std::regex expression;
    bool readable = false;
    bool negated = false;
};
