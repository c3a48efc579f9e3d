// SPDX-License-Identifier: GPL-3.0-or-later
// The memory of numbered lines on POSIX systems: an anonymous mapping that reserves no swap,
// in large pages where the system has them.
#include <sys/mman.h>

#include <new>

#include "analysis/engine/numbered_lines.h"

namespace ostrel {

std::uint16_t* MapLines(std::size_t bytes) {
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    return static_cast<std::uint16_t*>(memory);
}

void UnmapLines::operator()(std::uint16_t* lines) const {
    ::munmap(lines, bytes);
}

}  // namespace ostrel
