#include "M.h"

#include <cstdint>
#include <cstdlib>

#include "Binary.h"
#include "FileTools.h"

void* M::mallocx(unsigned int size, int* /*memoryId*/) {
    // malloc(0) may return null, which callers would take for exhaustion.
    return std::malloc(size == 0 ? 1 : size);
}

void* M::callocx(unsigned int size, int* /*memoryId*/) {
    return std::calloc(size == 0 ? 1 : size, 1);
}

void M::freex(void* pointer, int /*memoryId*/) {
    if (pointer == nullptr) return;
    const Binary* blob = FileTools::binary;
    if (blob != nullptr && blob->getBuffer() != nullptr) {
        auto p = reinterpret_cast<std::uintptr_t>(pointer);
        auto first = reinterpret_cast<std::uintptr_t>(blob->getBuffer());
        // Inclusive upper bound: one past the blob's last byte is left alone too.
        if (p >= first && p <= first + static_cast<std::uintptr_t>(blob->getSize())) return;
    }
    std::free(pointer);
}

char* M::readBinaryData(const char* name) {
    if (FileTools::binary == nullptr) {
        // Stored before the read so that the nested read sees the store as
        // present but without a blob and goes to the disk. Never retried.
        FileTools::binary = new Binary();
        FileTools::binary->readFile(name);
    }
    return FileTools::binary->getBuffer();
}
