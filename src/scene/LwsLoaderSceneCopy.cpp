// The scene text and its scrambled copy ("name.ch"): the copy is the scene
// file byte for byte with the two halves of every byte swapped, so it holds
// as many bytes as the scene file, and unscrambled it is a scene text. A copy
// that is neither is passed over for the scene file and written anew from it.
#include "LwsLoader.h"
#include "LwsWords.h"

#include "CaseInsensitivePath.h"
#include "FileTools.h"
#include "M.h"
#include "PrintableName.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

using namespace LwsWords;

namespace {

// A plain file's size on the disk; -1 when there is none, and while the
// packed store serves the reads (the disk is not what is read then).
long long diskSize(std::string const& name)
{
    if (FileTools::storeServesReads())
        return -1;
    std::error_code error;
    const std::string path = CaseInsensitivePath::resolve(name);
    if (!std::filesystem::is_regular_file(path, error))
        return -1;
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<long long>(size);
}

// What the reader needs of a text: no control byte but the separators TAB,
// LF and CR (a NUL ends the scan early, the others join words), and the
// header as readHeader looks for it.
bool isSceneText(std::string const& text)
{
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 && b != '\t' && b != '\n' && b != '\r')
            return false;
    }
    StringInput words;
    words.setLastWordCounts(true);
    words.setInternBuffer(text.data(), static_cast<int>(text.size()));
    while (words.getScanWordStatus() != 0) {
        if (!is(String(words.scanWord()), "LWSC"))
            continue;
        const String version = words.getScanWordStatus() != 0 ? String(words.scanWord()) : String();
        return is(version, "1") || is(version, "3");
    }
    return false;
}

void sayIgnored(std::string const& cacheName, std::string const& readInstead)
{
    if (readInstead.empty())
        std::fprintf(stderr, "Damaged scene cache ignored, reading the scene text: %s\n",
                     PrintableName::of(cacheName).c_str());
    else
        std::fprintf(stderr, "Damaged scene cache ignored, reading the scene text's copy %s: %s\n",
                     PrintableName::of(readInstead).c_str(), PrintableName::of(cacheName).c_str());
}

}  // namespace

LwsLoader::Copy LwsLoader::readCopy(std::string const& copyName, std::string const& sceneName,
                                    std::string& text) const
{
    text.clear();
    FileTools files;
    int size = 0;
    int memoryId = -1;
    const int status = files.readStringFile(copyName.c_str(), &size, &memoryId);
    if (status == 1 && files.buffer != nullptr && size > 0)
        text.assign(files.buffer, static_cast<size_t>(size));
    M::freex(files.buffer, memoryId);
    if (text.empty()) {
        // An empty file is there all the same (status 1 from the store, 3
        // from the disk); a folder or a missing file is no copy.
        const bool empty = (status == 1 && size == 0) || (status == 3 && diskSize(copyName) == 0);
        return empty ? Copy::Damaged : Copy::Missing;
    }
    // Unscrambled in a copy of our own: a text served by the packed store
    // must not be changed in place.
    StringInput copy;
    copy.setInternBuffer(text.data(), static_cast<int>(text.size()));
    copy.deCrypt();
    text.assign(copy.getInternBuffer(), static_cast<size_t>(copy.getInternBufferSize()));
    const long long sceneSize = diskSize(sceneName);
    if (sceneSize >= 0 && sceneSize != static_cast<long long>(text.size()))
        return Copy::Damaged;
    return isSceneText(text) ? Copy::Sound : Copy::Damaged;
}

LwsLoader::Source LwsLoader::loadSceneWords(std::string const& sceneName, std::string const& copyName, bool tryCopy,
                                            std::string const& ignoredCache)
{
    std::string copy;
    const Copy state = tryCopy ? readCopy(copyName, sceneName, copy) : Copy::Missing;
    if (state == Copy::Sound) {
        if (!ignoredCache.empty())
            sayIgnored(ignoredCache, copyName);
        scanText(copy);
        return Source::ScrambledCopy;
    }
    if (useText(sceneName)) {
        if (!ignoredCache.empty())
            sayIgnored(ignoredCache, std::string());
        // A text the checks refuse (no header, a control byte) has a copy
        // that only looks damaged: the same bytes are no damage.
        if (state == Copy::Damaged && copy != sceneText)
            sayIgnored(copyName, std::string());
        return Source::SceneText;
    }
    if (state == Copy::Damaged) {
        if (!ignoredCache.empty())
            sayIgnored(ignoredCache, copyName);
        // The scene text's read was the last: a file there but refused says why.
        const std::string fault = FileTools::lastReadFault();
        if (fault.empty())
            std::fprintf(stderr, "Damaged scene cache read all the same, the scene text cannot be read: %s\n",
                         PrintableName::of(copyName).c_str());
        else
            std::fprintf(stderr, "Damaged scene cache read all the same, the scene text %s cannot be read (%s): %s\n",
                         PrintableName::of(sceneName).c_str(), fault.c_str(), PrintableName::of(copyName).c_str());
        scanText(copy);
        return Source::ScrambledCopy;
    }
    if (!ignoredCache.empty())
        sayIgnored(ignoredCache, std::string());
    return Source::None;
}

bool LwsLoader::useText(std::string const& name)
{
    FileTools files;
    int size = 0;
    int memoryId = -1;
    const int read = files.readStringFile(name.c_str(), &size, &memoryId);
    char* bytes = files.buffer;
    if (read != 1 || bytes == nullptr || size <= 0) {
        M::freex(bytes, memoryId);
        return false;
    }
    sceneText.assign(bytes, static_cast<size_t>(size));
    M::freex(bytes, memoryId);
    scanText(sceneText);
    return true;
}

void LwsLoader::scanText(std::string const& text)
{
    scanner->setInternBuffer(text.data(), static_cast<int>(text.size()));
}
