#include "base/largepages.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace base {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

} // namespace

void adviseLargePages(void* p, std::size_t bytes)
{
#if defined(__linux__)
    const auto begin = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = (begin + kLargePage - 1) / kLargePage * kLargePage;
    const std::uintptr_t end = (begin + bytes) / kLargePage * kLargePage;
    if (bytes >= 2 * kLargePage && end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE); // only a hint
#else
    (void)p;
    (void)bytes;
#endif
}

LargeBlock::LargeBlock(std::size_t bytes)
{
#if defined(__linux__)
    if (bytes >= 2 * kLargePage && bytes <= SIZE_MAX / 2) {
        const std::size_t length = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        void* m = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m != MAP_FAILED) {
            // The aligned stretch is kept, the rest handed back.
            const auto start = reinterpret_cast<std::uintptr_t>(m);
            const std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
            if (aligned > start)
                munmap(m, aligned - start);
            const std::uintptr_t tail = start + length + kLargePage - (aligned + length);
            if (tail > 0)
                munmap(reinterpret_cast<void*>(aligned + length), tail);
            m_p = reinterpret_cast<void*>(aligned);
            m_mapped = length;
            madvise(m_p, length, MADV_HUGEPAGE);
            return;
        }
    }
#endif
    m_p = std::malloc(bytes == 0 ? 1 : bytes);
    if (!m_p)
        throw std::bad_alloc();
}

LargeBlock::LargeBlock(LargeBlock&& o) noexcept
    : m_p(std::exchange(o.m_p, nullptr)), m_mapped(std::exchange(o.m_mapped, 0))
{
}

LargeBlock& LargeBlock::operator=(LargeBlock&& o) noexcept
{
    if (this != &o) {
        release();
        m_p = std::exchange(o.m_p, nullptr);
        m_mapped = std::exchange(o.m_mapped, 0);
    }
    return *this;
}

LargeBlock::~LargeBlock()
{
    release();
}

void LargeBlock::release() noexcept
{
    if (!m_p)
        return;
#if defined(__linux__)
    if (m_mapped != 0) {
        munmap(m_p, m_mapped);
        m_p = nullptr;
        return;
    }
#endif
    std::free(m_p);
    m_p = nullptr;
}

} // namespace base
