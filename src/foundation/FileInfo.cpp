/*
 * Allocates both owned texts empty at construction and deletes them on destruction.
 */
#include "FileInfo.h"

#include "String.h"

FileInfo::FileInfo() : date(new String()), secondText(new String()) {}

FileInfo::~FileInfo() {
    delete date;
    delete secondText;
}
