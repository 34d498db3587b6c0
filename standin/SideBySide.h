// Objects of one type allocated side by side, in the order they are made,
// from blocks that go when the last of the objects does: a fleet's frame
// reads a line or two of every vessel's record, in that order, and finds
// them together rather than scattered over the heap among all else a
// vessel's loading allocates. The blocks are 2 MB, aligned to 2 MB and asked
// for as huge pages, so that the frame does not wait for each record's page
// either; a block takes its 2 MB even for one object, mapped from the system
// apart from the heap. The memory of an object deleted before the others is
// not used again until they all go, as the world's vessels go all at once.
// Each object takes an odd number of cache lines: at a stride of an even
// number (2048 bytes, say) every object's first line falls in the same few
// sets of the caches, and a large fleet waits on memory.
//
// A type takes it as its base: struct KvObject : standin::SideBySide<KvObject>.
// Under AddressSanitizer each object is an allocation of its own, so that a
// freed one or one overrun is still told. Single-threaded, as the host.
#pragma once

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define STANDIN_OBJECTS_APART 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STANDIN_OBJECTS_APART 1
#endif
#endif

namespace standin {

inline constexpr std::size_t SIDE_BY_SIDE_BLOCK = std::size_t(2) << 20;  ///< bytes, and their alignment
/// A block, on huge pages where the system has them; throws std::bad_alloc.
unsigned char* MapSideBySideBlock();
void UnmapSideBySideBlock(unsigned char* block) noexcept;

template <class T>
class SideBySide {
public:
    static void* operator new(std::size_t size) { return operator new(size, Align()); }
    static void* operator new(std::size_t size, std::align_val_t) {
#ifdef STANDIN_OBJECTS_APART
        return ::operator new(size, Align());
#else
        if (size != sizeof(T)) throw std::bad_alloc();  // the type itself only
        if (!store_.newest || store_.used == PerBlock()) {
            unsigned char* block = MapSideBySideBlock();
            *reinterpret_cast<unsigned char**>(block) = store_.newest;
            store_.newest = block;
            store_.used = 0;
        }
        ++store_.live;
        return store_.newest + HeaderSize() + Stride() * store_.used++;
#endif
    }
    static void operator delete(void* p) noexcept { operator delete(p, Align()); }
    static void operator delete(void* p, std::align_val_t) noexcept {
#ifdef STANDIN_OBJECTS_APART
        ::operator delete(p, Align());
#else
        if (!p || --store_.live > 0) return;
        while (unsigned char* block = store_.newest) {
            store_.newest = *reinterpret_cast<unsigned char**>(block);
            UnmapSideBySideBlock(block);
        }
#endif
    }

private:
    // Computed where they are used, as T is not complete where it names its base.
    static constexpr std::align_val_t Align() {
        return std::align_val_t(alignof(T) > alignof(void*) ? alignof(T) : alignof(void*));
    }
    /// A block begins with the address of the block before it, then its objects.
    static constexpr std::size_t HeaderSize() { return static_cast<std::size_t>(Align()); }
    static constexpr std::size_t LINE = 64;
    /// Bytes from one object to the next: whole lines, an odd number of them.
    static constexpr std::size_t Stride() {
        static_assert(alignof(T) <= LINE);
        const std::size_t lines = (sizeof(T) + LINE - 1) / LINE;
        return (lines % 2 == 1 ? lines : lines + 1) * LINE;
    }
    static constexpr std::size_t PerBlock() { return (SIDE_BY_SIDE_BLOCK - HeaderSize()) / Stride(); }
    struct Store {
        unsigned char* newest = nullptr;
        std::size_t used = 0;  ///< objects made in the newest block
        std::size_t live = 0;
    };
    static inline Store store_{};
};

}  // namespace standin
