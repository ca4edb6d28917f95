/*
 * Parses an Amiga-style pattern once, in the constructor, into a tree of Nodes, then matches names
 * by walking that tree over sets of name positions. Parser reads the text left to right with one
 * cursor and clears ok on an unreadable pattern, which makes matches() return false for every
 * name. step() maps the positions reachable before a node to those reachable after it. matches()
 * starts from position 0, asks whether the end of the name is reached, and inverts the answer for
 * a leading '~'.
 */
#include "FilePattern.h"

#include <cctype>

namespace {
unsigned char lower(char c)
{
    // tolower must get an unsigned char value; a plain char above 127 would be negative.
    return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
}

bool letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
}  // namespace

// Recursive descent; the depth follows the pattern's brackets and '#'
// chains and is bounded by maxNesting.
class FilePattern::Parser {
public:
    explicit Parser(std::string const& pattern) : p(pattern) {}

    bool all(Node& out)
    {
        out = sequence(0);
        // A stray ')' or '|' becomes a literal and the following sequence's parts are appended, so
        // "a)b" reads as the characters a, ) and b.
        while (ok && at < p.size()) {
            // A ')' or '|' outside any group stands for itself.
            Node stray;
            stray.kind = Node::Character;
            stray.character = p[at++];
            out.parts.push_back(stray);
            Node more = sequence(0);
            for (Node& n : more.parts)
                out.parts.push_back(std::move(n));
        }
        return ok;
    }

private:
    bool deeper(int depth)
    {
        // Once ok is false every loop stops, and item() returns a Nothing node.
        if (depth > maxNesting)
            ok = false;
        return ok;
    }

    Node sequence(int depth)
    {
        Node out;
        out.kind = Node::Sequence;
        // Stops at ')' or '|' so that the enclosing group, or all(), handles them.
        while (ok && at < p.size() && p[at] != ')' && p[at] != '|')
            out.parts.push_back(item(depth));
        return out;
    }

    Node item(int depth)
    {
        if (!deeper(depth))
            return {};
        // '#' repeats only when something repeatable follows; at the end, or before ')' or '|', it
        // falls to atom() as a literal '#'. Each '#' in a chain such as "##a" adds one level of
        // depth.
        if (p[at] == '#' && at + 1 < p.size() && p[at + 1] != ')' && p[at + 1] != '|') {
            ++at;
            Node out;
            out.kind = Node::Repeat;
            out.parts.push_back(item(depth + 1));
            return out;
        }
        return atom(depth);
    }

    Node atom(int depth)
    {
        Node out;
        const char c = p[at++];
        switch (c) {
        case '?':
            out.kind = Node::AnyCharacter;
            return out;
        // A Nothing node, which step() passes positions through unchanged.
        case '%':
            return out;
        case '\'':
            out.kind = Node::Character;
            // A quote at the end of the pattern stands for the quote itself.
            out.character = at < p.size() ? p[at++] : '\'';
            return out;
        case '(':
            out.kind = Node::Either;
            out.parts.push_back(sequence(depth + 1));
            while (ok && at < p.size() && p[at] == '|') {
                ++at;
                out.parts.push_back(sequence(depth + 1));
            }
            // An unclosed group clears ok; the cursor still moves on, past the end if need be,
            // which every loop's at < p.size() test tolerates.
            if (at >= p.size() || p[at] != ')')
                ok = false;
            ++at;
            return out;
        case '[':
            return characterClass();
        default:
            out.kind = Node::Character;
            out.character = c;
            return out;
        }
    }

    Node characterClass()
    {
        Node out;
        out.kind = Node::Class;
        if (at < p.size() && p[at] == '~') {
            out.negatedClass = true;
            ++at;
        }
        // The first member is read even when it is ']', so "[]a]" holds ']' and 'a'.
        bool first = true;
        while (at < p.size() && (p[at] != ']' || first)) {
            char from = p[at++];
            if (from == '\'' && at < p.size())
                from = p[at++];
            char to = from;
            // '-' makes a range only when a character other than ']' follows it, so "[a-]" holds
            // 'a' and '-'.
            if (at + 1 < p.size() && p[at] == '-' && p[at + 1] != ']') {
                to = p[at + 1];
                at += 2;
            }
            // Letters have no case here, so neither have a range's letter
            // bounds: [a-M] and [A-m] are both a to m.
            if (letter(from) && letter(to)) {
                from = static_cast<char>(lower(from));
                to = static_cast<char>(lower(to));
            }
            // A reversed range such as [z-a] adds nothing; every code is stored lowercased, which
            // is what step() looks up.
            for (int c = static_cast<unsigned char>(from); c <= static_cast<unsigned char>(to); ++c)
                out.members[lower(static_cast<char>(c))] = true;
            first = false;
        }
        // An unclosed class clears ok.
        if (at >= p.size())
            ok = false;
        ++at;
        return out;
    }

    std::string const& p;
    size_t at = 0;
    bool ok = true;
};

FilePattern::FilePattern(std::string const& pattern)
{
    std::string text = pattern;
    // The leading '~' is removed before parsing, so an unreadable pattern still makes matches()
    // false rather than true.
    if (!text.empty() && text[0] == '~') {
        negated = true;
        text.erase(0, 1);
    }
    readable = Parser(text).all(root);
}

// The name positions reachable after node from any position in `from`.
FilePattern::Positions FilePattern::step(Node const& node, Positions const& from, std::string const& name) const
{
    const size_t n = name.size();
    // One flag per place between characters, from 0 to n; to starts with none reached.
    Positions to(n + 1, 0);
    switch (node.kind) {
    case Node::Nothing:
        return from;
    case Node::AnyCharacter:
    case Node::Character:
    case Node::Class:
        // Each reached position i moves to i + 1 when name[i] fits; position n has no character
        // after it, so it goes no further.
        for (size_t i = 0; i < n; ++i) {
            if (!from[i])
                continue;
            const unsigned char c = lower(name[i]);
            bool fits = true;
            if (node.kind == Node::Character)
                fits = c == lower(node.character);
            else if (node.kind == Node::Class)
                fits = node.members[c] != node.negatedClass;
            to[i + 1] = fits;
        }
        return to;
    case Node::Sequence: {
        Positions at = from;
        for (Node const& part : node.parts)
            at = step(part, at, name);
        return at;
    }
    case Node::Either:
        // Alternatives start from the same positions and their results are joined.
        for (Node const& part : node.parts) {
            const Positions one = step(part, from, name);
            for (size_t i = 0; i <= n; ++i)
                to[i] |= one[i];
        }
        return to;
    case Node::Repeat: {
        // Grows until no new position is reached: at most n + 1 rounds.
        to = from;
        Positions frontier = from;
        for (;;) {
            const Positions next = step(node.parts[0], frontier, name);
            bool grew = false;
            for (size_t i = 0; i <= n; ++i) {
                frontier[i] = next[i] && !to[i];
                grew |= frontier[i] != 0;
                to[i] |= next[i];
            }
            if (!grew)
                return to;
        }
    }
    }
    return to;
}

bool FilePattern::matches(std::string const& name) const
{
    if (!readable)
        return false;
    Positions start(name.size() + 1, 0);
    start[0] = 1;
    // For example, "~#?.info" on "a.info" reaches the end, so the result is false.
    return (step(root, start, name)[name.size()] != 0) != negated;
}
