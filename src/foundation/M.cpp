#include "M.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

#include "Binary.h"
#include "FileTools.h"

void* M::mallocx(unsigned int size, int* /*memoryId*/) {
    // malloc(0) may return null, which callers would take for exhaustion.
    return std::malloc(size == 0 ? 1 : size);
}

namespace {

// memoryId of a block from callocPagesx's mapping: mappedBlocks plus the
// mapping's length in pages. Nothing is written into the mapping itself: a
// page touched only to hold its length would cost a fault on mapping and a
// TLB flush on unmapping, which for a list that stays zero is most of its
// cost.
constexpr int mappedBlocks = 0x4D000000;
constexpr std::size_t mappedPage = 4096;
// Any 32-bit size fits: (2^32 - 1) / 4096 rounds up to 2^20 pages.
constexpr int mappedPagesLimit = 1 << 20;
// Below this a block comes from the heap.
constexpr unsigned mappedFrom = 256 * 1024;

}  // namespace

void* M::callocx(unsigned int size, int* /*memoryId*/) {
    return std::calloc(size == 0 ? 1 : size, 1);
}

void* M::callocPagesx(unsigned int size, int* memoryId) {
    if (size >= mappedFrom && memoryId) {
        const std::size_t pages = (static_cast<std::size_t>(size) + mappedPage - 1) / mappedPage;
        void* mapping = mmap(nullptr, pages * mappedPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping != MAP_FAILED) {
            *memoryId = mappedBlocks + static_cast<int>(pages);
            return mapping;
        }
    }
    return callocx(size, memoryId);
}

void M::freex(void* pointer, int memoryId) {
    if (pointer == nullptr) return;
    if (memoryId > mappedBlocks && memoryId <= mappedBlocks + mappedPagesLimit) {
        munmap(pointer, static_cast<std::size_t>(memoryId - mappedBlocks) * mappedPage);
        return;
    }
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
