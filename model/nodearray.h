#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#ifdef MADV_HUGEPAGE
#define QUAVELIN_HUGE_PAGES
#endif
#endif

// An allocator for arrays over a grid's nodes. From 2 MiB up it maps them on 2 MiB
// boundaries and asks Linux for transparent huge pages: a large solve touches its arrays
// all at once, and in 4 KiB pages its page faults and TLB misses cost much of its time
// (the README's solver section gives the benchmark's figures). Elsewhere (WebAssembly) it
// is the plain allocator.
template <class T>
struct NodeArrayAllocator {
    using value_type = T;
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;

    static constexpr bool Huge([[maybe_unused]] std::size_t bytes) {
#ifdef QUAVELIN_HUGE_PAGES
        return bytes >= kHugePage;
#else
        return false;
#endif
    }

    NodeArrayAllocator() = default;
    template <class U>
    NodeArrayAllocator(const NodeArrayAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (!Huge(bytes)) return static_cast<T*>(::operator new(bytes));
#ifdef QUAVELIN_HUGE_PAGES
        // Mapped apart from the heap, so that each solve's arrays go back to the system
        // whole when freed instead of fragmenting it; trimmed to a 2 MiB boundary.
        const std::size_t rounded = Rounded(bytes);
        void* mapped = mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        char* start = static_cast<char*>(mapped);
        const std::size_t lead =
            (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
        if (lead) munmap(start, lead);
        if (kHugePage - lead) munmap(start + lead + rounded, kHugePage - lead);
        madvise(start + lead, rounded, MADV_HUGEPAGE);  // advice only: nothing to do if refused
        return reinterpret_cast<T*>(start + lead);
#else
        return nullptr;  // not reached: nothing is huge here
#endif
    }
    void deallocate(T* memory, std::size_t n) noexcept {
        if (!Huge(n * sizeof(T))) {
            ::operator delete(memory);
            return;
        }
#ifdef QUAVELIN_HUGE_PAGES
        munmap(memory, Rounded(n * sizeof(T)));
#endif
    }
    static constexpr std::size_t Rounded(std::size_t bytes) {
        return (bytes + kHugePage - 1) / kHugePage * kHugePage;
    }
    template <class U>
    bool operator==(const NodeArrayAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using NodeArray = std::vector<T, NodeArrayAllocator<T>>;
using NodeValues = NodeArray<double>;
