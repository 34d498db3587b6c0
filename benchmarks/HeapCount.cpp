// Heap bytes in use, counted by a library preloaded into a program
// (LD_PRELOAD): every allocation and release of the C library's heap passes
// through here. At exit the peak of bytes in use and the number of
// allocations are added to the file HEAP_COUNT_OUT names, "peak allocations".
// Unlike the resident size, the count does not move with what the kernel
// happens to keep mapped.
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<long long> inUse{0}, peak{0}, allocations{0};

void Took(void* p) {
    if (!p) return;
    const long long now = inUse += static_cast<long long>(malloc_usable_size(p));
    ++allocations;
    for (long long high = peak.load(); now > high && !peak.compare_exchange_weak(high, now);) {}
}

void Gave(void* p) {
    if (p) inUse -= static_cast<long long>(malloc_usable_size(p));
}

__attribute__((destructor)) void Report() {
    const char* path = std::getenv("HEAP_COUNT_OUT");
    if (!path) return;
    // One line a process: a forked child (kelvane run's flight) reports its own.
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%lld %lld\n", peak.load(), allocations.load());
        std::fclose(f);
    }
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
    void* p = __libc_malloc(size);
    Took(p);
    return p;
}

void* calloc(std::size_t count, std::size_t size) {
    void* p = __libc_calloc(count, size);
    Took(p);
    return p;
}

void* realloc(void* old, std::size_t size) {
    const long long before = old ? static_cast<long long>(malloc_usable_size(old)) : 0;
    void* p = __libc_realloc(old, size);
    if (p || size == 0) inUse -= before;
    Took(p);
    return p;
}

void free(void* p) {
    Gave(p);
    __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) {
    void* p = __libc_memalign(alignment, size);
    Took(p);
    return p;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* p = memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}

}  // extern "C"
