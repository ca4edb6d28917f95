#include "FilePattern.h"

#include <cstring>

namespace {

// A recursive-descent translation; nesting follows the pattern's brackets,
// and patterns are short texts of the program or typed by the user.
class Translation {
public:
    explicit Translation(std::string const& pattern) : p(pattern) {}

    // False when the pattern is unreadable.
    bool all(std::string& out)
    {
        out = sequence();
        while (ok && at < p.size()) {
            // A ')' or '|' outside any group stands for itself.
            out += literal(p[at++]);
            out += sequence();
        }
        return ok;
    }

private:
    static std::string literal(char c)
    {
        if (std::strchr("\\^$.|?*+()[]{}/", c) != nullptr && c != '\0')
            return std::string("\\") + c;
        return std::string(1, c);
    }

    std::string sequence()
    {
        std::string out;
        while (ok && at < p.size() && p[at] != ')' && p[at] != '|')
            out += item();
        return out;
    }

    std::string item()
    {
        if (p[at] == '#') {
            ++at;
            if (at >= p.size() || p[at] == ')' || p[at] == '|')
                return literal('#');
            return "(?:" + item() + ")*";
        }
        return atom();
    }

    std::string atom()
    {
        const char c = p[at++];
        switch (c) {
        case '?':
            return "[\\s\\S]";
        case '%':
            return "";
        case '\'':
            return at < p.size() ? literal(p[at++]) : literal('\'');
        case '(': {
            std::string out = "(?:" + sequence();
            while (ok && at < p.size() && p[at] == '|') {
                ++at;
                out += "|" + sequence();
            }
            if (at >= p.size() || p[at] != ')')
                ok = false;
            ++at;
            return out + ")";
        }
        case '[':
            return characterClass();
        default:
            return literal(c);
        }
    }

    std::string characterClass()
    {
        std::string out = "[";
        if (at < p.size() && p[at] == '~') {
            out += '^';
            ++at;
        }
        bool first = true;
        while (at < p.size() && (p[at] != ']' || first)) {
            char c = p[at++];
            if (c == '\'' && at < p.size())
                c = p[at++];
            else if (c == '-' && !first && at < p.size() && p[at] != ']') {
                out += '-';
                first = false;
                continue;
            }
            if (c == '\\' || c == ']' || c == '[' || c == '^' || c == '-')
                out += '\\';
            out += c;
            first = false;
        }
        if (at >= p.size()) {
            ok = false;
            return {};
        }
        ++at;
        return out + "]";
    }

    std::string const& p;
    size_t at = 0;
    bool ok = true;
};

}  // namespace

bool FilePattern::toRegex(std::string const& pattern, std::string& regex)
{
    return Translation(pattern).all(regex);
}

FilePattern::FilePattern(std::string const& pattern)
{
    std::string text = pattern;
    if (!text.empty() && text[0] == '~') {
        negated = true;
        text.erase(0, 1);
    }
    std::string regex;
    if (!toRegex(text, regex))
        return;
    try {
        expression = std::regex(regex, std::regex::ECMAScript | std::regex::icase);
        readable = true;
    } catch (std::regex_error const&) {
        readable = false;
    }
}

bool FilePattern::matches(std::string const& name) const
{
    if (!readable)
        return false;
    try {
        return std::regex_match(name, expression) != negated;
    } catch (std::regex_error const&) {
        // Too complex to decide: not listed.
        return false;
    }
}
