// Allocation for the program: blocks of several megabytes (the mesh, the step's values,
// the neighbour index, the view's points) are backed by transparent huge pages where the
// system offers them. Their first touch then costs one fault per 2 MB instead of one per
// 4 kB page, which dominates the time to open and paint a large result.
// The sanitizer build keeps the address sanitizer's own allocation, which checks every
// pairing of new and delete (its nothrow new would not pair with the free below).
#ifndef VELORN_SANITIZED
#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// Smaller blocks hold no whole huge page, or too few to gain from one.
constexpr size_t kLargeBlock = kHugePage + (kHugePage >> 1);

void *allocate(size_t size)
{
    if (size < kLargeBlock) {
        if (void *block = std::malloc(size == 0 ? 1 : size))
            return block;
        throw std::bad_alloc();
    }
    // Aligned to a huge page, so that all but the last part of a page is in huge pages;
    // that part stays in small pages, so no page is resident beyond the block.
    void *block = nullptr;
    if (posix_memalign(&block, kHugePage, size) != 0)
        throw std::bad_alloc();
    madvise(block, size & ~(kHugePage - 1), MADV_HUGEPAGE);
    return block;
}

} // namespace

void *operator new(size_t size)
{
    return allocate(size);
}

void *operator new[](size_t size)
{
    return allocate(size);
}

void operator delete(void *block) noexcept
{
    std::free(block);
}

void operator delete[](void *block) noexcept
{
    std::free(block);
}

void operator delete(void *block, size_t) noexcept
{
    std::free(block);
}

void operator delete[](void *block, size_t) noexcept
{
    std::free(block);
}

#endif
