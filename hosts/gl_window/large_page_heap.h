#pragma once
// The allocator set up for a window's start. Its first frame touches tens of MB once: the
// pictures decoded while the window opens, and the driver's textures of them (a software
// driver keeps each in ordinary memory and clears it before the copy). In pages of 4 KB that is
// tens of thousands of page faults, and as many pages to free at the end; on a virtual machine
// they were a third of the whole start. Advised for large pages (2 MB) the same memory takes a
// few hundred.

#include <cstddef>

namespace hostgl {

// Once, at the start of main, before any other thread runs: every thread allocates from one
// heap, and the heap grows by `bytes` advised for large pages, which the large blocks take
// first (reused when freed rather than mapped and unmapped each). While the start lasts,
// freeing does not shrink the heap by itself: malloc_trim gives back what is free (the renderer
// asks for that after its first frame). False where the system offers no large pages, with the
// allocator left as it was, or where the heap could not grow; a second call changes nothing and
// says what the first did.
bool reserveLargePageHeap(std::size_t bytes = std::size_t{64} << 20);

// Once the first frame is up: the heap takes ordinary pages again (during play a fault on a
// large page clears 2 MB at once and may wait for the system to assemble one), and it gives
// its free top back as the allocator would by its own rule after blocks that large.
void endLargePageStart();

}  // namespace hostgl
