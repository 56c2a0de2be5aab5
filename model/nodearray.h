#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#ifdef MADV_HUGEPAGE
#define QUAVELIN_HUGE_PAGES
#endif
#endif

// An allocator for arrays over a grid's nodes. From 2 MiB up it aligns them to 2 MiB and
// asks Linux for transparent huge pages: a 999 x 999 solve touches some 190 MB at once,
// and in 4 KiB pages its page faults and TLB misses took a third of its time. Elsewhere
// (WebAssembly) it is the plain allocator.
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
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* memory = std::aligned_alloc(kHugePage, rounded);
        if (!memory) throw std::bad_alloc();
#ifdef QUAVELIN_HUGE_PAGES
        madvise(memory, rounded, MADV_HUGEPAGE);  // advice only: nothing to do if refused
#endif
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t n) noexcept {
        if (Huge(n * sizeof(T)))
            std::free(memory);
        else
            ::operator delete(memory);
    }
    template <class U>
    bool operator==(const NodeArrayAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using NodeArray = std::vector<T, NodeArrayAllocator<T>>;
using NodeValues = NodeArray<double>;
