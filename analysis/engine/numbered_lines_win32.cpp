// SPDX-License-Identifier: GPL-3.0-or-later
// The memory of numbered lines on Windows: committed in one piece, whose pages the system
// gives only when they are first written.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <new>

#include "analysis/engine/numbered_lines.h"

namespace ostrel {

std::uint16_t* MapLines(std::size_t bytes) {
    void* memory = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (memory == nullptr) throw std::bad_alloc();
    return static_cast<std::uint16_t*>(memory);
}

void UnmapLines::operator()(std::uint16_t* lines) const {
    ::VirtualFree(lines, 0, MEM_RELEASE);
}

}  // namespace ostrel
