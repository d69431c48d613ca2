/*
 * Gets big memory blocks straight from the system, aligned to 2 MB, with the heap as the fallback.
 * mapLargePages makes the mapping; LargeBlock owns one block, while PageArena cuts one mapping
 * into pieces by moving an atomic offset. In both, the mapped length, 0 when there is no mapping,
 * decides how memory goes back.
 */
#include "base/largepages.h"

#include <algorithm>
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
    // Rounds the start up and the end down so that only whole large pages are advised: a 6 MB
    // block at address 3 MB gives 4 MB to 8 MB.
    const std::uintptr_t first = (begin + kLargePage - 1) / kLargePage * kLargePage;
    const std::uintptr_t end = (begin + bytes) / kLargePage * kLargePage;
    if (bytes >= 2 * kLargePage && end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE); // only a hint
#else
    (void)p;
    (void)bytes;
#endif
}

void* mapLargePages(std::size_t bytes, std::size_t& mapped)
{
    mapped = 0;
#if defined(__linux__)
    // The upper bound keeps the rounding and the extra page below from overflowing.
    if (bytes >= 2 * kLargePage && bytes <= SIZE_MAX / 2) {
        const std::size_t length = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        // mmap promises only small-page alignment, so one large page more is mapped and then
        // trimmed. For 5 MB, length is 6 MB and 8 MB are mapped; from address 3 MB, 1 MB goes at
        // the front and 1 MB at the tail.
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
            void* p = reinterpret_cast<void*>(aligned);
            madvise(p, length, MADV_HUGEPAGE);
            mapped = length;
            return p;
        }
    }
#else
    (void)bytes;
#endif
    return nullptr;
}

void unmapLargePages(void* p, std::size_t mapped) noexcept
{
#if defined(__linux__)
    if (p && mapped != 0)
        munmap(p, mapped);
#else
    (void)p;
    (void)mapped;
#endif
}

LargeBlock::LargeBlock(std::size_t bytes)
{
    m_p = mapLargePages(bytes, m_mapped);
    if (m_p)
        return;
    // malloc(0) may return null, which would be taken for a lack of memory.
    m_p = std::malloc(bytes == 0 ? 1 : bytes);
    if (!m_p)
        throw std::bad_alloc();
}

// The source is left null with length 0, so its destructor frees nothing.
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
    if (m_mapped != 0)
        unmapLargePages(m_p, m_mapped);
    else
        std::free(m_p);
    m_p = nullptr;
    m_mapped = 0;
}

PageArena::PageArena(std::size_t bytes)
{
    m_base = static_cast<char*>(mapLargePages(bytes, m_mapped));
    if (m_base)
        m_size = m_mapped;
    m_held = m_mapped;
}

PageArena::~PageArena()
{
    unmapLargePages(m_base, m_mapped);
}

void* PageArena::take(std::size_t n) noexcept
{
    if (!m_base)
        return nullptr;
    // Rounds up to a multiple of 8, so the next piece stays aligned: 13 becomes 16, and 0 becomes
    // 8.
    const std::size_t rounded = (std::max<std::size_t>(n, 1) + 7) & ~std::size_t{7};
    std::size_t used = m_used.load(std::memory_order_relaxed);
    do {
        // Testing n first catches sizes so large that the rounding wrapped. A failed exchange
        // reloads `used`, so the room is checked again.
        if (n > m_size || rounded > m_size - used)
            return nullptr;
    } while (!m_used.compare_exchange_weak(used, used + rounded, std::memory_order_relaxed));
    return m_base + used;
}

void PageArena::close() noexcept
{
    if (!m_base)
        return;
    // Marking the arena full makes later calls of take fail, while pieces already taken are
    // counted in `used`. With 5 MB used of 10 MB, 6 MB stay mapped.
    const std::size_t used = m_used.exchange(m_size, std::memory_order_relaxed);
    // The large pages past the last piece were never handed out: no longer
    // held, then handed back.
    const std::size_t keep = (used + kLargePage - 1) / kLargePage * kLargePage;
    if (keep < m_mapped) {
        // Lowered before unmapping: a heap block may later land at these addresses, and holds()
        // must not claim it, or it would never be freed.
        m_held.store(keep, std::memory_order_relaxed);
        unmapLargePages(m_base + keep, m_mapped - keep);
        m_mapped = keep;
    }
}

} // namespace base
