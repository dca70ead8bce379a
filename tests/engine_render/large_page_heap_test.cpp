// The allocator a window's process starts with: a block the size of a large picture lies in
// memory advised for large pages, is reused when freed rather than mapped anew, and is given
// back by a trim; once the start is over, blocks take ordinary pages again. Each case runs in a process of its own (as ctest runs them), so the reserve is
// made before any other thread, as the window's main makes it.

#include <malloc.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "hosts/gl_window/large_page_heap.h"

namespace {

constexpr std::size_t kPicture = std::size_t{2560} * 1536 * 4;  // the table's background

// The flags of the mapping that holds `p`, as the kernel lists them ("hg": large pages advised).
std::string flagsOfMappingAt(const void* p) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(' ') < 30) {
            inside = from <= at && at < to;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line.substr(8);
        }
    }
    return "";
}

bool advisedForLargePages(const void* p) {
    std::istringstream flags(flagsOfMappingAt(p));
    std::string flag;
    while (flags >> flag)
        if (flag == "hg") return true;
    return false;
}

// Made where the system offers large pages (as here, and where CI runs); elsewhere the cases
// have nothing to check.
bool reserved() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(in, modes);
    const bool offered = modes.find("[always]") != std::string::npos ||
                         modes.find("[madvise]") != std::string::npos;
    const bool made = hostgl::reserveLargePageHeap();
    EXPECT_EQ(made, offered) << modes;
    return made;
}

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Used, so that no compiler drops a block that is only written and freed.
void touch(void* p, std::size_t bytes) {
    std::memset(p, 1, bytes);
    asm volatile("" : : "r"(p) : "memory");
}

TEST(LargePageHeap, APictureSizedBlockLiesInAdvisedMemoryAndIsReusedWhenFreed) {
    if (!reserved()) GTEST_SKIP() << "this system offers no large pages";
    void* const end = sbrk(0);
    EXPECT_TRUE(hostgl::reserveLargePageHeap());  // a second call changes nothing
    EXPECT_EQ(sbrk(0), end);

    void* picture = std::malloc(kPicture);
    ASSERT_NE(picture, nullptr);
    touch(picture, kPicture);
    // In the heap below the break, not a mapping of its own that freeing would unmap.
    EXPECT_LE(static_cast<void*>(static_cast<char*>(picture) + kPicture), sbrk(0));
    // (Its first MB or two may lie in the heap as it was, below the reserve.)
    for (std::size_t at : {kPicture / 4, kPicture / 2, kPicture - 1})
        EXPECT_TRUE(advisedForLargePages(static_cast<char*>(picture) + at))
            << at << ": " << flagsOfMappingAt(static_cast<char*>(picture) + at);
    // One decoded on another thread, too.
    void* decoded = nullptr;
    std::thread([&] {
        decoded = std::malloc(kPicture);
        touch(decoded, kPicture);
    }).join();
    EXPECT_TRUE(advisedForLargePages(static_cast<char*>(decoded) + kPicture / 2));
    std::free(decoded);
    std::free(picture);

    // The next picture of that size takes the same memory, touched already: no mapping anew.
    void* next = std::malloc(kPicture);
    EXPECT_EQ(next, picture);
    touch(next, kPicture);
    std::free(next);
}

TEST(LargePageHeap, ATrimGivesBackWhatWasFreed) {
    if (!reserved()) GTEST_SKIP() << "this system offers no large pages";
    void* picture = std::malloc(kPicture);
    void* after = std::malloc(1024);  // so the freed block is not the heap's top
    ASSERT_TRUE(picture && after);
    touch(picture, kPicture);
    touch(after, 1024);
    std::free(picture);
    const std::size_t before = residentBytes();
    malloc_trim(0);
    EXPECT_GE(before - residentBytes(), kPicture * 3 / 4);
    std::free(after);
}

// After the first frame the heap takes ordinary pages again, where a block was before and
// where the next one goes.
TEST(LargePageHeap, AfterTheStartLargeBlocksTakeOrdinaryPagesAgain) {
    if (!reserved()) GTEST_SKIP() << "this system offers no large pages";
    void* during = std::malloc(kPicture);
    ASSERT_NE(during, nullptr);
    touch(during, kPicture);
    ASSERT_TRUE(advisedForLargePages(static_cast<char*>(during) + kPicture / 2));
    hostgl::endLargePageStart();
    EXPECT_FALSE(advisedForLargePages(static_cast<char*>(during) + kPicture / 2));
    void* after = std::malloc(kPicture);
    ASSERT_NE(after, nullptr);
    touch(after, kPicture);
    EXPECT_FALSE(advisedForLargePages(static_cast<char*>(after) + kPicture / 2));
    std::free(after);
    std::free(during);
}

}  // namespace
