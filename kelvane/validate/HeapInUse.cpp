/*
 * The weak symbol's address is null unless a sanitizer runtime defines it, so the choice between
 * allocators falls at run time.
 */
#include "kelvane/validate/HeapInUse.h"

#include <malloc.h>

#include <cstddef>

extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace kelvane::validate {

long long HeapInUse() {
    if (__sanitizer_get_current_allocated_bytes) return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long long>(m.uordblks + m.hblkhd);
}

}  // namespace kelvane::validate
