// A vector whose resize() leaves new trivial values uninitialised, for buffers that are
// sized first and then written whole (often on several threads): growing one costs no
// zero fill, and its pages are first touched by the threads that write them.
#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

template<typename T>
struct DefaultInitAllocator : std::allocator<T>
{
    template<typename U>
    struct rebind
    {
        using other = DefaultInitAllocator<U>;
    };

    DefaultInitAllocator() = default;
    template<typename U>
    DefaultInitAllocator(const DefaultInitAllocator<U> &) noexcept
    {
    }

    // Without values: default-initialised, which leaves a trivial value as it was.
    template<typename U>
    void construct(U *p)
    {
        ::new (static_cast<void *>(p)) U;
    }
    template<typename U, typename... Args>
    void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

template<typename T>
using UninitializedVector = std::vector<T, DefaultInitAllocator<T>>;
