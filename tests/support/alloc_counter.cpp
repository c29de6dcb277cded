/*
 * Replaces the global operator new and delete so that each allocation through new, plain or array,
 * throwing or nothrow, adds one to a process-wide atomic count before malloc, and each delete
 * hands the block to free; allocations() reads that count.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> contador{0};

void *reserva(std::size_t n)
{
    // Counted before malloc, so a failed allocation still counts.
    contador.fetch_add(1, std::memory_order_relaxed);
    // A zero-size request asks malloc for one byte, so new(0) still gets a usable pointer instead
    // of throwing.
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace talvo::test {
std::uint64_t allocations()
{
    return contador.load(std::memory_order_relaxed);
}
} // namespace talvo::test

void *operator new(std::size_t n)
{
    return reserva(n);
}
void *operator new[](std::size_t n)
{
    return reserva(n);
}
void *operator new(std::size_t n, const std::nothrow_t &) noexcept
{
    try {
        return reserva(n);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t n, const std::nothrow_t &t) noexcept
{
    // Goes through the nothrow single form: counted once, null on failure.
    return operator new(n, t);
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}
