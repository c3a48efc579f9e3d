// SPDX-License-Identifier: GPL-3.0-or-later
// Where an analysis run reads the log from: a file or a text in memory, read in pieces at any
// offset, as often as a run needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ostrel {

// An offset past the end of any text.
inline constexpr std::uint64_t kNoLimit = UINT64_MAX;

// ReadAt may be called from two threads at once: a long log is read in two parts.
class TextSource {
  public:
    virtual ~TextSource() = default;
    // Copies up to size bytes from offset on into to and sets got (0 at the end). False on a
    // read error.
    virtual bool ReadAt(std::uint64_t offset, char* to, std::size_t size, std::size_t& got) = 0;
    // How long the text is expected to be, so that a short one gets a small buffer; reading
    // goes on to the real end whatever this says.
    virtual std::uint64_t ExpectedSize() const { return UINT64_MAX; }
};

class MemorySource final : public TextSource {
  public:
    explicit MemorySource(std::string_view text) : text_(text) {}
    bool ReadAt(std::uint64_t offset, char* to, std::size_t size, std::size_t& got) override;
    std::uint64_t ExpectedSize() const override { return text_.size(); }

  private:
    std::string_view text_;
};

}  // namespace ostrel
