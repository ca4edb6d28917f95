#pragma once
// File-name patterns in the Amiga style the file requester's tag lists use,
// matched without regard to letter case as that file system did:
//   ?        any one character          #p     zero or more of p
//   (a|b|c)  one of the alternatives    [a-z]  one of a class ([~..] none of)
//   %        the empty text             'c     the character c itself
//   ~p       (the whole pattern) any name p does not match
// Any other character stands for itself; "#?" matches every name. A class
// range between two letters is a range of letters whatever their case
// ([A-m] is a to m); other ranges are ranges of character codes.
// A pattern that cannot be read (an unclosed group or class, brackets nested
// deeper than maxNesting) matches nothing.
// Matching keeps the set of name positions reached rather than trying
// alternatives one by one, so its time is bounded by the pattern's length
// times the name's length squared whatever the pattern. Any thread.

#include <array>
#include <string>
#include <vector>

class FilePattern {
public:
    static constexpr int maxNesting = 64;

    explicit FilePattern(std::string const& pattern);
    bool matches(std::string const& name) const;
    bool valid() const { return readable; }

private:
    struct Node {
        enum Kind { Sequence, Either, Repeat, AnyCharacter, Character, Class, Nothing };
        Kind kind = Nothing;
        char character = 0;
        bool negatedClass = false;
        std::array<bool, 256> members{};
        std::vector<Node> parts;
    };
    using Positions = std::vector<char>;

    class Parser;
    Positions step(Node const& node, Positions const& from, std::string const& name) const;

    Node root;
    bool readable = false;
    bool negated = false;
};
