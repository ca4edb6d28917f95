// The scene text and its scrambled copy ("name.ch"): the copy is the scene
// file byte for byte with the two halves of every byte swapped. It saves no
// read while the scene file can be read (that is read to check it), so it
// serves only where the scene file cannot; where it can, a copy that does not
// hold its bytes is passed over and written anew from it.
#include "LwsLoader.h"
#include "LwsWords.h"

#include "CaseInsensitivePath.h"
#include "FileTools.h"
#include "M.h"
#include "PrintableName.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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
                     FileTools::refusedName(cacheName).c_str());
    else
        std::fprintf(stderr, "Damaged scene cache ignored, reading the scene text's copy %s: %s\n",
                     PrintableName::of(readInstead).c_str(), FileTools::refusedName(cacheName).c_str());
}

void sayUnreadable(std::string const& name, std::string const& fault)
{
    std::fprintf(stderr, "Scene cache cannot be read (%s): %s\n", fault.c_str(), PrintableName::of(name).c_str());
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

std::string LwsLoader::readFault(std::string const& name)
{
    std::string fault = FileTools::lastReadFault();
    if (!fault.empty() || FileTools::storeServesReads())
        return fault;
    std::error_code error;
    if (std::filesystem::is_directory(CaseInsensitivePath::resolve(name), error))
        return std::strerror(EISDIR);
    if (diskSize(name) == 0)
        return "empty file";
    return fault;
}

bool LwsLoader::outOfDate(std::string const& side, std::string const& sceneName)
{
    if (!FileTools::isOutOfDate(side.c_str(), sceneName.c_str()))
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(CaseInsensitivePath::resolve(sceneName), error);
}

LwsLoader::Source LwsLoader::loadSceneWords(std::string const& sceneName, std::string const& copyName, bool tryCopy,
                                            PassedCache const& cache)
{
    copyHeld = false;
    noSourceReason.clear();
    std::string copy;
    const Copy state = tryCopy ? readCopy(copyName, sceneName, copy) : Copy::Missing;
    const std::string copyFault = tryCopy && state == Copy::Missing ? readFault(copyName) : std::string();
    if (useText(sceneName)) {
        if (cache.damaged)
            sayIgnored(cache.name, std::string());
        copyHeld = state != Copy::Missing && copy == sceneText;
        if (state != Copy::Missing && !copyHeld)
            sayIgnored(copyName, std::string());
        return Source::SceneText;
    }
    const std::string sceneFault = readFault(sceneName);
    // The packed store's faults are its own, said by it and in the scene
    // file's line.
    const bool disk = !FileTools::storeServesReads();
    if (state != Copy::Missing) {
        // Named on every run: no token cache is made from a copy, to replace
        // one that cannot be read or to stand in for a damaged copy.
        if (cache.damaged)
            sayIgnored(cache.name, copyName);
        else if (disk && !cache.fault.empty())
            sayUnreadable(cache.name, cache.fault);
        if (state == Copy::Damaged) {
            if (sceneFault.empty())
                std::fprintf(stderr, "Damaged scene cache read all the same, the scene text cannot be read: %s\n",
                             FileTools::refusedName(copyName).c_str());
            else
                std::fprintf(stderr,
                             "Damaged scene cache read all the same, the scene text %s cannot be read (%s): %s\n",
                             PrintableName::of(sceneName).c_str(), sceneFault.c_str(),
                             FileTools::refusedName(copyName).c_str());
        }
        scanText(copy);
        return Source::ScrambledCopy;
    }
    // Nothing to read: each side file that is there is named with its
    // fault before the scene file is.
    bool named = false;
    if (cache.damaged) {
        std::fprintf(stderr, "Damaged scene cache ignored: %s\n", FileTools::refusedName(cache.name).c_str());
        named = true;
    } else if (disk && !cache.fault.empty()) {
        sayUnreadable(cache.name, cache.fault);
        named = true;
    }
    if (disk && !copyFault.empty()) {
        sayUnreadable(copyName, copyFault);
        named = true;
    }
    noSourceReason = !sceneFault.empty() ? sceneFault : named ? "no such file" : std::string();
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
