#pragma once

// Counts the heap allocations a stretch of code makes, for the tests and benchmarks that check
// a steady step allocates nothing (or measure how much it does).
//
// This header DEFINES the program's global allocation functions: include it in exactly one
// source file of a test or benchmark program, never in a library. Under the address sanitizer,
// which owns the allocation functions, it counts through the sanitizer's allocation hook
// instead (every heap allocation, malloc included, is counted there).
//
// CountAllocations may be called from one thread at a time; allocations other threads make
// while it runs are counted too.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace pinehunt::testing::allocation_counter_detail {
inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};
inline void Counted() {
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace pinehunt::testing::allocation_counter_detail

#if defined(__SANITIZE_ADDRESS__)
// (Declared here: the sanitizer's interface headers are not installed with the compiler.)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
namespace pinehunt::testing::allocation_counter_detail {
inline void OnMalloc(const volatile void*, size_t) {
    Counted();
}
inline void OnFree(const volatile void*) {}
inline const int hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace pinehunt::testing::allocation_counter_detail
#else
// GCC cannot see that these deletes pair with the news below (both use malloc).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    pinehunt::testing::allocation_counter_detail::Counted();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
#endif

namespace pinehunt::testing {

// Runs `work` and returns the heap allocations made while it ran.
template <class Work>
long CountAllocations(Work&& work) {
    namespace detail = allocation_counter_detail;
    detail::allocations = 0;
    detail::counting = true;
    work();
    detail::counting = false;
    return detail::allocations.load();
}

}  // namespace pinehunt::testing
