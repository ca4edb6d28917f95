/*
 * Answers size and file-record questions about a path by stat, after resolving it through
 * CaseInsensitivePath. getFileInfo replaces its owned FileInfo and fills it with the size, a local
 * "YYYY-MM-DD" date built from separate year, month and day texts, a directory flag and the
 * owner-read bit.
 */
#include "FileHandler.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "CaseInsensitivePath.h"
#include "Day.h"
#include "FileInfo.h"
#include "Month.h"
#include "String.h"
#include "Year.h"

namespace {

bool statPath(const char* path, std::string* resolved, struct stat* st) {
    if (path == nullptr) return false;
    *resolved = CaseInsensitivePath::resolve(path);
    return stat(resolved->c_str(), st) == 0;
}

}  // namespace

FileHandler::~FileHandler() { delete fileInfo; }

int FileHandler::getFileSize(const char* path) {
    std::string resolved;
    struct stat st {};
    if (!statPath(path, &resolved, &st)) return -1;
    return static_cast<int>(st.st_size);
}

int FileHandler::getFileSize(String const& path) { return getFileSize(path.getString()); }

FileInfo* FileHandler::getFileInfo(const char* path) {
    delete fileInfo;
    fileInfo = new FileInfo();
    std::string resolved;
    struct stat st {};
    // On a failed stat the fresh record keeps its constructed values, so callers still get a
    // non-null pointer.
    if (!statPath(path, &resolved, &st)) return fileInfo;

    fileInfo->size = static_cast<int>(st.st_size);
    const long t = static_cast<long>(st.st_mtime);
    Year year(t);
    Month month(t);
    Day day(t);
    String& date = *fileInfo->date;
    // A part whose formatting failed is null and is skipped, so the date text may come out
    // shorter.
    const char* parts[] = {year.text, "-", month.text, "-", day.text};
    for (const char* part : parts)
        if (part != nullptr) date += part;

    if (DIR* d = opendir(resolved.c_str())) {
        fileInfo->isDirectory = 1;
        closedir(d);
    } else {
        fileInfo->isDirectory = 0;
    }
    fileInfo->readable = (st.st_mode & 0400) ? 1 : 0;
    return fileInfo;
}

FileInfo* FileHandler::getFileInfo(String const& path) { return getFileInfo(path.getString()); }
