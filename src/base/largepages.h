#pragma once
// Large pages for large blocks of memory where the system offers them: the
// first touch of a fresh block then faults a few 2 MB pages instead of
// thousands of small ones, and passes across it need few address
// translations.

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>

namespace base {

// Asks for large pages in the whole large pages that lie inside
// [p, p + bytes), before the block is first touched. Does nothing for a
// block under two large pages or where the system has none.
void adviseLargePages(void* p, std::size_t bytes);

// A mapping of its own of at least `bytes`, aligned to and advised for large
// pages, with its length in `mapped`; null (and `mapped` 0) for a block under
// two large pages, where the system has no such mappings or no memory.
void* mapLargePages(std::size_t bytes, std::size_t& mapped);
void unmapLargePages(void* p, std::size_t mapped) noexcept;

// A block of memory of its own: a large block is a mapping aligned to and
// advised for large pages, a small one comes from the heap. Its contents are
// unspecified until written. Throws std::bad_alloc when there is no memory.
class LargeBlock {
public:
    LargeBlock() = default;
    explicit LargeBlock(std::size_t bytes);
    LargeBlock(LargeBlock&& o) noexcept;
    LargeBlock& operator=(LargeBlock&& o) noexcept;
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;
    ~LargeBlock();

    void* data() const { return m_p; }

private:
    void release() noexcept;

    void* m_p = nullptr;
    std::size_t m_mapped = 0; // the mapping's length, 0 for a block from the heap
};

// Room for many small pieces of memory in one large-page mapping, handed out
// in order and given back all at once, when the arena and every piece's
// allocator are gone: a bulk load of many small buffers then faults a few
// large pages instead of a small page each. Where the system has no such
// mapping the arena is empty and every piece comes from the heap. Pieces may
// be taken from any thread.
class PageArena {
public:
    // An arena of about `bytes` (none when under two large pages).
    explicit PageArena(std::size_t bytes);
    PageArena(const PageArena&) = delete;
    PageArena& operator=(const PageArena&) = delete;
    ~PageArena();

    // n bytes aligned to 8 from the arena, or null when it has no room.
    void* take(std::size_t n) noexcept;
    bool holds(const void* p) const noexcept
    {
        const auto* c = static_cast<const char*>(p);
        return m_base && c >= m_base && c < m_base + m_held.load(std::memory_order_relaxed);
    }
    // No more pieces: the large pages past the last piece go back to the system.
    void close() noexcept;

private:
    char* m_base = nullptr;
    std::size_t m_size = 0;   // bytes that may be handed out
    std::size_t m_mapped = 0; // the mapping's length
    std::atomic<std::size_t> m_used{0};
    std::atomic<std::size_t> m_held{0}; // the length still mapped
};

// An allocator for containers whose storage comes from a PageArena while it
// has room, else from the heap. A copy of a container takes the heap (a copy
// is a piece written later, not part of the bulk load), so an arena lives no
// longer than the containers of the load itself.
template <typename T>
class ArenaAllocator {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    ArenaAllocator() noexcept = default;
    explicit ArenaAllocator(std::shared_ptr<PageArena> arena) noexcept : m_arena(std::move(arena)) {}
    template <typename U>
    ArenaAllocator(const ArenaAllocator<U>& o) noexcept : m_arena(o.arena())
    {
    }

    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= 8, "the arena aligns its pieces to 8 bytes");
        if (m_arena && n <= SIZE_MAX / sizeof(T))
            if (void* p = m_arena->take(n * sizeof(T)))
                return static_cast<T*>(p);
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (!(m_arena && m_arena->holds(p)))
            std::allocator<T>().deallocate(p, n);
    }
    ArenaAllocator select_on_container_copy_construction() const noexcept { return ArenaAllocator(); }

    const std::shared_ptr<PageArena>& arena() const noexcept { return m_arena; }
    template <typename U>
    bool operator==(const ArenaAllocator<U>& o) const noexcept
    {
        return m_arena == o.arena();
    }

private:
    std::shared_ptr<PageArena> m_arena;
};

} // namespace base
