#pragma once
// Word and text helpers the scene reader's files share.
#include "String.h"

#include <cstddef>
#include <string>

namespace LwsWords {

inline bool is(String const& word, char const* keyword)
{
    return word == keyword;
}

inline bool isParentKeyword(String const& word)
{
    return is(word, "ParentObject") || is(word, "ParentItem");
}

inline std::string text(String const& s)
{
    return s.getString() ? std::string(s.getString(), static_cast<std::size_t>(s.getLength())) : std::string();
}

// What follows the last `mark`; empty when it is absent.
inline std::string after(std::string const& s, char mark)
{
    const std::size_t at = s.rfind(mark);
    return at == std::string::npos ? std::string() : s.substr(at + 1);
}

// What precedes the last `mark`; empty when it is absent.
inline std::string before(std::string const& s, char mark)
{
    const std::size_t at = s.rfind(mark);
    return at == std::string::npos ? std::string() : s.substr(0, at);
}

}  // namespace LwsWords
