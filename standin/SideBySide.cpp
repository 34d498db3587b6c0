#include "standin/SideBySide.h"

#include <cstdint>

#include <sys/mman.h>

namespace standin {

// Twice the block mapped, then all but its aligned block given back.
unsigned char* MapSideBySideBlock() {
    constexpr std::size_t BLOCK = SIDE_BY_SIDE_BLOCK;
    void* mapped = mmap(nullptr, 2 * BLOCK, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t block = (start + BLOCK - 1) & ~(std::uintptr_t{BLOCK} - 1);
    if (block > start) munmap(mapped, block - start);
    munmap(reinterpret_cast<void*>(block + BLOCK), start + BLOCK - block);
    madvise(reinterpret_cast<void*>(block), BLOCK, MADV_HUGEPAGE);  // a hint: the block works without it
    return reinterpret_cast<unsigned char*>(block);
}

void UnmapSideBySideBlock(unsigned char* block) noexcept { munmap(block, SIDE_BY_SIDE_BLOCK); }

}  // namespace standin
