// fuzz-links: player
// The loading screen's data/fileCounter.txt as a user may leave it. The
// verdict is checked against its definition: a count is decimal digits
// without a leading zero, 1 to 214748364, with spaces, tabs and line ends
// around them; such a file is left as it is, any other gets the running count.
#include "FuzzTarget.h"

#include "File2D.h"
#include "FileTools.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

char const* const counterFile = "data/fileCounter.txt";

long countOf(std::string const& text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    std::string const digits = text.substr(begin, end - begin);
    if (digits.empty() || digits.size() > 9 || digits[0] == '0')
        return 0;
    for (char c : digits)
        if (c < '0' || c > '9')
            return 0;
    long const value = std::atol(digits.c_str());
    return value <= 214748364 ? value : 0;
}

std::string fileText()
{
    std::ifstream in(counterFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    fuzz::writeFile(counterFile, data, size);
    File2D* screen = File2D::getInstance();
    screen->init(320, 240, false, 16);
    File2D::installLoadingHook();
    long const count = countOf(std::string(reinterpret_cast<char const*>(data), size));
    if (screen->total != (count > 0 ? count : -1))
        std::abort();
    // One counted read: the count's file stays as it was, any other holds 1.
    screen->update();
    FileTools::setLoadingProgressHook(nullptr);
    std::string const after = fileText();
    if (count > 0 ? after != std::string(reinterpret_cast<char const*>(data), size) : after != "1")
        std::abort();
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    return {"7\n", "7\r\n", "7", " 7 \n", "\t7\n\n", "0\n", "", "x\n", "7\n8\n", "07\n", "-7\n", "214748364\n",
            "214748365\n", std::string("7\0\n", 3)};
}
