// Room for the module's instances side by side, in the order the host makes
// them: a host steps a fleet's instances in that order and finds them
// together, rather than each among the allocations of its own vessel's
// loading (docs/performance.md has the fleets' figures). A place given back is the next one taken. The
// room stays with the module, as the host makes and ends its vessels
// throughout a run. Under AddressSanitizer each instance is an allocation of
// its own, so that one used after its end is still told.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define CORVANTA_INSTANCES_APART 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANTA_INSTANCES_APART 1
#endif
#endif

namespace corvanta {

template <std::size_t SIZE, std::size_t ALIGN>
class InstanceStore {
public:
    /// A place for one instance; null when there is no memory.
    void* Take() noexcept {
#ifdef CORVANTA_INSTANCES_APART
        return ::operator new(SIZE, std::align_val_t(ALIGN), std::nothrow);
#else
        if (Place* p = given_) {
            given_ = p->next;
            return p;
        }
        if (blocks_.empty() || used_ == PER_BLOCK) {
            try {
                blocks_.reserve(blocks_.size() + 1);
                blocks_.push_back(std::make_unique<Place[]>(PER_BLOCK));
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
            used_ = 0;
        }
        return &blocks_.back()[used_++];
#endif
    }

    void Give(void* p) noexcept {
#ifdef CORVANTA_INSTANCES_APART
        ::operator delete(p, std::align_val_t(ALIGN));
#else
        if (!p) return;
        auto* place = static_cast<Place*>(p);
        place->next = given_;
        given_ = place;
#endif
    }

private:
    static constexpr std::size_t PER_BLOCK = 64;
    union alignas(ALIGN) Place {
        Place* next;  ///< while given back
        unsigned char bytes[SIZE];
    };
    std::vector<std::unique_ptr<Place[]>> blocks_;
    std::size_t used_ = 0;  ///< places taken from the newest block
    Place* given_ = nullptr;
};

}  // namespace corvanta
