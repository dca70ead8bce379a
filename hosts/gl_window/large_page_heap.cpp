#include "hosts/gl_window/large_page_heap.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#endif

namespace hostgl {

#if defined(__linux__) && defined(__GLIBC__)
namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kMostReserved = std::size_t{512} << 20;  // (the allocator counts in int)
constexpr int kDefaultTopPad = 128 * 1024;  // the allocator's own

// The system hands out large pages to memory advised for them ("always" does so anyway).
bool largePagesOffered() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    std::getline(in, line);
    return line.find("[always]") != std::string::npos ||
           line.find("[madvise]") != std::string::npos;
}

std::uintptr_t advisedFrom = 0, advisedTo = 0;  // the reserve, while the start lasts

bool reserve(std::size_t bytes) {
    if (bytes < kLargePage || bytes > kMostReserved || !largePagesOffered()) return false;
    mallopt(M_ARENA_MAX, 1);  // the decoding worker's pictures too
    // Blocks up to 32 MB come from the heap (a large picture, the driver's texture of it), and
    // so does the one below that grows it.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // Free memory at the top stays mapped up to twice the reserve: what was never touched costs
    // nothing, and what was is given back by malloc_trim, which keeps the mapping.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * bytes));
    // The next growth of the heap takes the reserve with it, in one piece.
    mallopt(M_TOP_PAD, static_cast<int>(bytes + kLargePage));
    void* const start = sbrk(0);
    if (start == reinterpret_cast<void*>(-1)) return false;
    const auto before = reinterpret_cast<std::uintptr_t>(start);
    void* grow = std::malloc(kLargePage);
    // (Asked for its size, the block is used: a compiler may drop a block that is only freed.)
    const bool grew = grow && malloc_usable_size(grow) >= kLargePage;
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::free(grow);
    mallopt(M_TOP_PAD, kDefaultTopPad);
    const std::uintptr_t from = (before + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t to = after & ~(kLargePage - 1);
    // (A heap that did not grow by the break, mapped elsewhere, has nothing to advise.)
    if (!grew || to <= from) return false;
    if (madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) != 0) return false;
    advisedFrom = from;
    advisedTo = to;
    return true;
}

}  // namespace

bool reserveLargePageHeap(std::size_t bytes) {
    static const bool reserved = reserve(bytes);
    return reserved;
}

void endLargePageStart() {
    if (advisedTo == 0) return;
    // (What of the reserve the heap gave back since is simply not there any more.)
    madvise(reinterpret_cast<void*>(advisedFrom), advisedTo - advisedFrom, MADV_NOHUGEPAGE);
    advisedFrom = advisedTo = 0;
    // Where the allocator's own rule leaves it once it has freed blocks that large (a set limit
    // keeps it from moving it itself): with blocks up to 32 MB from the heap, as the start set,
    // its free top is given back past 64 MB.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}
#else
bool reserveLargePageHeap(std::size_t) {
    return false;
}

void endLargePageStart() {}
#endif

}  // namespace hostgl
