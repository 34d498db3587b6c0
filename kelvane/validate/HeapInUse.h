// The heap in use in this process, for the checks that find leaks in any
// build: a sanitizer build's allocator figure, the C library's otherwise.
#pragma once

namespace kelvane::validate {

/// Bytes allocated and not yet freed.
long long HeapInUse();

}  // namespace kelvane::validate
