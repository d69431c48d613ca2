#pragma once
// Large pages for large blocks of memory where the system offers them: the
// first touch of a fresh block then faults a few 2 MB pages instead of
// thousands of small ones, and passes across it need few address
// translations.

#include <cstddef>

namespace base {

// Asks for large pages in the whole large pages that lie inside
// [p, p + bytes), before the block is first touched. Does nothing for a
// block under two large pages or where the system has none.
void adviseLargePages(void* p, std::size_t bytes);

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

} // namespace base
