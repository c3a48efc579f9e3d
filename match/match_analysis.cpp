// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/match_analysis.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "match/log_lines.h"
#include "match/match_scorer.h"
#include "match/name_glob.h"
#include "results/name_decoding.h"

namespace ostrel::match {

namespace {

class AppendTo final : public MatchSink {
  public:
    explicit AppendTo(std::vector<Match>& matches) : matches_(matches) {}
    void Add(Match&& match) override { matches_.push_back(std::move(match)); }

  private:
    std::vector<Match>& matches_;
};

// Batches of events on their way from the thread that reads the lines to the one that scores
// them; a few at a time, so that memory does not follow the log.
class BatchPipe {
  public:
    BatchPipe() {
        for (EventBatch& batch : batches_) empty_.push_back(&batch);
    }

    // For the reader: an empty batch to fill, once there is one; nullptr once cancelled.
    EventBatch* Empty() {
        std::unique_lock lock(mutex_);
        has_empty_.wait(lock, [this] { return cancelled_ || !empty_.empty(); });
        if (cancelled_) return nullptr;
        EventBatch* batch = empty_.back();
        empty_.pop_back();
        return batch;
    }
    void Fill(EventBatch* batch) {
        {
            const std::lock_guard lock(mutex_);
            full_.push_back(batch);
        }
        has_full_.notify_one();
    }
    // The reader is done: ok when it read the source to its end, else the errno of the read
    // that failed, or what was thrown.
    void Finish(bool ok, int error, std::exception_ptr thrown) {
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
            ok_ = ok;
            error_ = error;
            thrown_ = std::move(thrown);
        }
        has_full_.notify_one();
    }

    // For the scorer: the next filled batch, in order; nullptr after the last one.
    EventBatch* Next() {
        std::unique_lock lock(mutex_);
        has_full_.wait(lock, [this] { return finished_ || !full_.empty(); });
        if (full_.empty()) return nullptr;
        EventBatch* batch = full_.front();
        full_.pop_front();
        return batch;
    }
    void Return(EventBatch* batch) {
        batch->clear();
        {
            const std::lock_guard lock(mutex_);
            empty_.push_back(batch);
        }
        has_empty_.notify_one();
    }
    // Stops the reader at its next batch.
    void Cancel() {
        {
            const std::lock_guard lock(mutex_);
            cancelled_ = true;
        }
        has_empty_.notify_one();
    }

    // After the last batch: whether reading went well (else errno is that of the failed read);
    // rethrows what the reader threw.
    bool ok() const {
        if (thrown_) std::rethrow_exception(thrown_);
        if (!ok_) errno = error_;
        return ok_;
    }

  private:
    std::array<EventBatch, 4> batches_;
    std::vector<EventBatch*> empty_;
    std::deque<EventBatch*> full_;
    std::mutex mutex_;
    std::condition_variable has_empty_;
    std::condition_variable has_full_;
    bool cancelled_ = false;
    bool finished_ = false;
    bool ok_ = false;
    int error_ = 0;
    std::exception_ptr thrown_;
};

struct Cancelled {};

// Reads the lines of source into events, batch by batch, on the reader's thread.
void ReadEvents(TextSource& source, BatchPipe& pipe, const ScoreOptions& options) {
    try {
        EventReader reader;
        EventBatch* batch = pipe.Empty();
        if (batch == nullptr) throw Cancelled{};
        const bool ok = ForEachLine(
            source,
            [&](std::string_view line) {
                reader.LineAhead(line, *batch);
                if (batch->events.size() < options.batch_events) return;
                pipe.Fill(batch);
                batch = pipe.Empty();
                if (batch == nullptr) throw Cancelled{};
            },
            [&] { reader.Flush(*batch); }, options.chunk);
        const int error = errno;
        pipe.Fill(batch);
        pipe.Finish(ok, error, nullptr);
    } catch (const Cancelled&) {
        pipe.Finish(false, 0, nullptr);
    } catch (...) {
        pipe.Finish(false, 0, std::current_exception());
    }
}

// Scores what source holds while another thread reads its lines. False when it could not be
// read to its end; nullopt where no thread could be had.
std::optional<bool> ScoreAlongside(TextSource& source, MatchScorer& scorer,
                                   const ScoreOptions& options) {
    BatchPipe pipe;
    std::thread reading;
    try {
        reading = std::thread(ReadEvents, std::ref(source), std::ref(pipe), std::cref(options));
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    {
        // Where scoring throws, the reader stops before the pipe goes.
        struct Join {
            BatchPipe& pipe;
            std::thread& thread;
            ~Join() {
                pipe.Cancel();
                thread.join();
            }
        } join{pipe, reading};
        while (EventBatch* batch = pipe.Next()) {
            scorer.Apply(*batch);
            pipe.Return(batch);
        }
    }
    // Once the reader is gone, so that nothing changes errno after it is set.
    return pipe.ok();
}

// Scores what source holds; false when it could not be read to its end.
bool Score(TextSource& source, std::string_view file_label, MatchSink& sink,
           const ScoreOptions& options = {}) {
    MatchScorer scorer(file_label, sink);
    std::optional<bool> read;
    if (source.ExpectedSize() >= options.parallel_from) {
        read = ScoreAlongside(source, scorer, options);
    }
    if (!read) {
        read = ForEachLine(
            source, [&scorer](std::string_view line) { scorer.Line(line); }, options.chunk);
    }
    if (!*read) return false;
    scorer.Finish();
    return true;
}

bool ScoreFile(const std::string& path, std::string_view file_label, MatchSink& sink,
               MessageSink& messages) {
    LogFile file;
    if (!file.Open(path, messages)) return false;
    LogFileSource source(file);
    if (Score(source, file_label, sink)) return true;
    const int error = errno;  // of the read that failed
    ReportUnreadable(path, std::strerror(error), messages);
    return false;
}

}  // namespace

bool AnalyzeMatchLog(const std::string& path, std::string_view file_label, MatchSink& sink,
                     MessageSink& messages) {
    try {
        return ScoreFile(path, file_label, sink, messages);
    } catch (const std::bad_alloc&) {
        // A line longer than the memory at hand: the file cannot be read, which is no crash.
        ReportTooLarge(path, messages);
    } catch (const std::length_error&) {
        ReportTooLarge(path, messages);
    }
    return false;
}

bool AnalyzeMatchLog(const std::string& path, std::string_view file_label,
                     std::vector<Match>& matches, MessageSink& messages) {
    const std::size_t before = matches.size();
    AppendTo sink(matches);
    if (AnalyzeMatchLog(path, file_label, sink, messages)) return true;
    matches.erase(matches.begin() + static_cast<std::ptrdiff_t>(before), matches.end());
    return false;
}

void AnalyzeMatchText(std::string_view text, std::string_view file_label,
                      std::vector<Match>& matches, const ScoreOptions& options) {
    MemorySource source(text);
    AppendTo sink(matches);
    Score(source, file_label, sink, options);
}

MatchSummary::MatchSummary(std::vector<std::string> hide_globs)
    : hide_globs_(std::move(hide_globs)) {}

bool MatchSummary::Hidden(const std::string& name) {
    if (hide_globs_.empty()) return false;
    if (const auto known = hidden_.find(name); known != hidden_.end()) return known->second;
    const std::string shown = DecodeName(name);
    const bool hidden =
        std::any_of(hide_globs_.begin(), hide_globs_.end(),
                    [&shown](const std::string& glob) { return GlobMatches(glob, shown); });
    hidden_.emplace(name, hidden);
    return hidden;
}

bool MatchSummary::LeaveHiddenOut(Match& match) {
    if (!hide_globs_.empty()) {
        LeavePlayersOut(match, [this](const PlayerStats& player) { return Hidden(player.name); });
    }
    return !match.players.empty();
}

void MatchSummary::AddTo(TotalsRow& row, const PlayerStats& player) {
    row.frags += player.frags;
    row.deaths += player.deaths;
    row.suicides += player.suicides;
    ++row.matches;
}

bool MatchSummary::Add(Match& match) {
    if (!LeaveHiddenOut(match)) return false;
    match_ids_.clear();
    for (const PlayerStats& player : match.players) {
        const auto [found, added] =
            ids_.try_emplace(player.name, static_cast<std::uint32_t>(totals_.size()));
        if (added) totals_.emplace_back().name = player.name;
        AddTo(totals_[found->second], player);
        match_ids_.push_back(found->second);
    }
    rivals_.Add(match, match_ids_);
    records_.Add(match);
    ++shown_;
    return true;
}

bool MatchSummary::Show(Match& match) {
    if (!LeaveHiddenOut(match)) return false;
    rivals_.SetRivals(match);
    return true;
}

std::vector<TotalsRow> MatchSummary::Totals(const Match* open) const {
    // By id; the open match's new players get the ids after the others'.
    std::vector<TotalsRow> by_id = totals_;
    std::vector<std::uint32_t> open_ids;
    if (open != nullptr) {
        for (const PlayerStats& player : open->players) {
            const auto found = ids_.find(player.name);
            const auto id =
                found != ids_.end() ? found->second : static_cast<std::uint32_t>(by_id.size());
            if (id == by_id.size()) by_id.emplace_back().name = player.name;
            AddTo(by_id[id], player);
            open_ids.push_back(id);
        }
    }
    std::vector<std::uint32_t> ranked(by_id.size());
    for (std::uint32_t id = 0; id < ranked.size(); ++id) ranked[id] = id;
    std::sort(ranked.begin(), ranked.end(), [&by_id](std::uint32_t a, std::uint32_t b) {
        return RanksBefore(by_id[a], by_id[b]);
    });
    std::vector<TotalsRow> rows;
    rows.reserve(ranked.size());
    std::vector<std::uint32_t> row_of_id(ranked.size());
    for (const std::uint32_t id : ranked) {
        row_of_id[id] = static_cast<std::uint32_t>(rows.size());
        rows.push_back(std::move(by_id[id]));
    }
    rivals_.Fill(rows, row_of_id, open, open_ids);
    return rows;
}

std::vector<Record> MatchSummary::Records(const Match* open) const {
    if (open == nullptr) return records_.Rows();
    RecordBook with_open = records_;
    with_open.Add(*open);
    return with_open.Rows();
}

MatchStats Summarize(std::vector<Match> matches, const std::vector<std::string>& hide_globs) {
    MatchStats stats;
    MatchSummary summary(hide_globs);
    for (Match& match : matches) {
        if (summary.Add(match)) stats.matches.push_back(std::move(match));
    }
    stats.totals = summary.Totals();
    stats.records = summary.Records();
    return stats;
}

}  // namespace ostrel::match
