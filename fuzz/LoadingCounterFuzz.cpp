// fuzz-links: player
// The loading screen's data/fileCounter.txt as a user may leave it. The
// verdict is checked against its definition: a count is decimal digits
// (leading zeros allowed) with spaces, tabs and line ends around them; one
// of 1 to 2147483647 is the total, a larger one is no total; a file holding
// a count is left as it is, any other gets the running count.
#include "FuzzTarget.h"

#include "File2D.h"
#include "FileTools.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

char const* const counterFile = "data/fileCounter.txt";

// The count's digits without leading zeros; "" without a count, "0" for zero.
std::string countOf(std::string const& text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    std::string const digits = text.substr(begin, end - begin);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return "";
    size_t const first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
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
    std::string const text(reinterpret_cast<char const*>(data), size);
    fuzz::writeFile(counterFile, data, size);
    File2D* screen = File2D::getInstance();
    screen->init(320, 240, false, 16);
    File2D::installLoadingHook();
    std::string const count = countOf(text);
    bool const held = !count.empty() && count != "0" &&
                      (count.size() < 10 || (count.size() == 10 && count <= "2147483647"));
    if (screen->total != (held ? std::atol(count.c_str()) : -1))
        std::abort();
    // One counted read: a count's file stays as it was, any other holds 1.
    screen->update();
    FileTools::setLoadingProgressHook(nullptr);
    std::string const after = fileText();
    if (!count.empty() && count != "0" ? after != text : after != "1")
        std::abort();
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    return {"7\n",         "7\r\n",       "7",           " 7 \n",       "\t7\n\n",     "0\n",
            "",            "x\n",         "7\n8\n",       "07\n",        "-7\n",        "214748364\n",
            "214748365\n", "2147483647", "2147483648", "0002147483648\n", "000\n",      "+7",
            std::string("7\0\n", 3)};
}
