// The analysis run as the program performs it: both passes stream the log in chunks through a
// small buffer and look for all phrases or names of a pass at once (PatternFilter), so that a
// log of hundreds of megabytes is analysed about as fast as it can be read. Its results are
// exactly those of DiscoverLine, ClassifyLine and TallyLine applied line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/match_record.h"
#include "analysis/messages.h"
#include "analysis/pattern_filter.h"

namespace ostrel {

// Where a run reads the log from. Both passes read it from the start.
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

// How a run ended; every end but Table comes with a message (ShowRunEnd).
enum class RunEnd {
    Table,
    NotALog,
    TooManyPlayers,
    NoPlayers,
    UnlistedPlayer,
    // The source failed, or the second pass did not find the text of the first.
    SourceTrouble,
};

struct RunOptions {
    std::size_t chunk = 256 * 1024;
    FilterKernel kernel = FilterKernel::Best;
};

// Runs discovery and tally over the source into record, without showing anything.
RunEnd RunAnalysis(TextSource& source, MatchRecord& record, const RunOptions& options = {});

// Shows the message that belongs to a run's end, if any.
void ShowRunEnd(RunEnd end, const MatchRecord& record, MessageSink& messages);

}  // namespace ostrel
