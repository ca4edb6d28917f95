#pragma once
// What FileHandler::getFileInfo found out about a path. Owns both texts.
// Constructed values (size -1, readable 1, empty date) mean the path could
// not be examined.

class String;

class FileInfo {
public:
    FileInfo();
    ~FileInfo();
    FileInfo(const FileInfo&) = delete;
    FileInfo& operator=(const FileInfo&) = delete;

    unsigned char isDirectory = 0;  // 1 when the path opens as a directory
    unsigned char secondFlag = 0;   // never set
    unsigned char readable = 1;     // owner-read permission bit
    int size = -1;                  // bytes, as stat reports
    String* date;                   // modification day, local time: "YYYY-MM-DD"
    String* secondText;             // never set
};
