// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/follow_report.h"

#include <cerrno>
#include <utility>

#include "analysis/system_error.h"
#include "report/console_output.h"
#include "report/output_file.h"

namespace ostrel {

// The members are built in the order the class declares them, options_ first, so the later ones
// read options_ and not the parameter, which has been moved from. The scorer gets this object as
// its sink and hands each finished match to Add.
FollowReport::FollowReport(FollowOptions options, MessageSink& messages)
    : options_(std::move(options)),
      messages_(messages),
      scorer_(std::make_unique<match::MatchScorer>(options_.file_label, *this)),
      summary_(options_.hide),
      text_writer_(MakeMatchTextWriter()) {}

void FollowReport::Afresh() {
    scorer_ = std::make_unique<match::MatchScorer>(options_.file_label, *this);
    summary_ = match::MatchSummary(options_.hide);
    found_ = 0;
    messages_.ShowMessage(options_.file_label + ": the log starts again; its matches follow",
                          kInfoTitle, MessageIcon::Information);
    // written_ is kept, so the first page of the new log still waits out the interval since the
    // last one.
    if (html()) {
        pieces_ = PageMatches();
        page_behind_ = true;
        return;
    }
    text_writer_ = MakeMatchTextWriter();
    // This goes to the stream still in use, so it has to come before the file is reopened; it also
    // sets the line count back to zero for the new log.
    EraseOpenTable();
    if (!options_.text_path.empty()) {
        // What was shown is dropped: the file starts again with the log.
        if (std::FILE* again = ReopenPath(options_.text_path, "wb", options_.text)) {
            options_.text = again;
        } else {
            failed_ = true;
        }
    }
}

void FollowReport::Add(match::Match&& match) {
    ++found_;
    if (!summary_.Add(match)) return;
    if (html()) {
        pieces_.Add(match);
        page_behind_ = true;
        return;
    }
    // The finished table takes the place of the open one, which CaughtUp draws again below it.
    EraseOpenTable();
    WriteText(text_writer_->Next(match));
}

void FollowReport::CaughtUp() {
    if (html()) {
        // Even without a finished match, the open one may have changed with this read.
        page_behind_ = true;
    } else {
        DrawOpenTable();
        if (!FlushOut(options_.text)) failed_ = true;
    }
}

std::optional<match::Match> FollowReport::OpenShown() {
    std::optional<match::Match> open = scorer_->OpenMatch();
    if (open && !summary_.Show(*open)) open.reset();
    return open;
}

void FollowReport::WriteText(std::string_view text) {
    if (!WriteOut(options_.text, text)) failed_ = true;
}

// With 12 lines drawn, the cursor goes up 12 lines to the first column and the screen is cleared
// from there. This holds only while the cursor stands just below the table, so other text is
// written after erasing it.
void FollowReport::EraseOpenTable() {
    if (open_lines_ == 0) return;
    // To the start of the table's first line, then everything below is cleared.
    WriteText("\x1b[" + std::to_string(open_lines_) + "F\x1b[J");
    open_lines_ = 0;
}

void FollowReport::DrawOpenTable() {
    // Elsewhere open_lines_ stays 0, so EraseOpenTable writes no escape sequences into a file or
    // pipe.
    if (!options_.terminal) return;
    const std::optional<match::Match> open = OpenShown();
    EraseOpenTable();
    if (!open) return;
    // A writer of its own, so that the finished matches' count stays right.
    std::string table = MakeMatchTextWriter()->Next(*open);
    // The mark goes at the end of the table's first line.
    table.insert(table.find('\n'), " (in progress)");
    for (const char c : table) open_lines_ += c == '\n' ? 1 : 0;
    WriteText(table);
}

std::optional<FollowReport::Clock::time_point> FollowReport::Due() const {
    if (!html() || !page_behind_) return std::nullopt;
    // A page written at 5.0 s with an interval of 1000 ms is next due at 6.0 s, even if news came
    // at 5.2 s. Before the first page the clock's epoch stands for "at once".
    return written_ ? *written_ + options_.page_interval : Clock::time_point{};
}

void FollowReport::WriteDue(Clock::time_point now) {
    const std::optional<Clock::time_point> due = Due();
    if (!due || now < *due) return;
    // Set before the attempt, so a page that fails uses up its interval too.
    written_ = now;
    WritePage(true);
}

bool FollowReport::WritePage(bool reloads) {
    page_behind_ = false;
    const std::optional<match::Match> open = OpenShown();
    const match::Match* shown = open ? &*open : nullptr;
    OutputFile page(options_.page);
    bool written = page.Begin();
    if (written) {
        std::FILE* stream = page.stream();
        WriteFollowedMatchHtml(pieces_, shown, summary_.Totals(shown), summary_.Records(shown),
                               reloads, [stream](std::string_view piece) {
                                   std::fwrite(piece.data(), 1, piece.size(), stream);
                               });
        written = page.Commit();
    }
    // Said once for a run of failures; a page written whole again ends it.
    if (!written && !failed_) {
        messages_.ShowMessage("cannot write " + options_.page + ": " + ErrorText(errno), kInfoTitle,
                              MessageIcon::None);
    }
    failed_ = !written;
    return written;
}

bool FollowReport::End() {
    // Finishing comes first, since a match it closes arrives through Add and must be in the totals
    // and records below.
    scorer_->Finish();
    // The last page is the output: pages that failed before it are made good by it.
    if (html()) return WritePage(false);
    EraseOpenTable();
    if (summary_.shown() > 0) {
        text_writer_->WriteEnd(summary_.Totals(), summary_.Records(),
                               [this](std::string_view text) { WriteText(text); });
    }
    if (!FlushOut(options_.text)) failed_ = true;
    return !failed_;
}

}  // namespace ostrel
