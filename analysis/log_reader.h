// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting a log text into lines, and reading a log file into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/messages.h"
#include "analysis/text_source.h"

namespace ostrel {

// One line of the log as both passes see it: a view into the log text, without the line end
// and without the line feed that follows the previous line's carriage return. Leaving the
// carriage return out changes no search result, since neither names nor phrases contain one.
struct LogLine {
    std::string_view text;
    // A line that starts at a carriage return: the mark of a text that is not a game log.
    bool empty = false;
};

// Game logs end lines with CR LF and only CR ends a line. A log without any CR (LF ends, as
// Linux servers write them) is read as if every LF were CR LF.
enum class LineEnds { CarriageReturn, LineFeedOnly };

LineEnds DetectLineEnds(std::string_view text);

// Reads the line that begins at position (0-based) and moves position past it. An empty line
// leaves position where it is, as nothing follows it.
LogLine ReadLine(std::string_view text, std::size_t& position, LineEnds ends);

// Iterates the lines of a text in reading order, exactly as ReadLine cuts them.
class LogLines {
  public:
    explicit LogLines(std::string_view text) : text_(text), ends_(DetectLineEnds(text)) {}

    // Fills line and returns true while there is a line to read.
    bool Next(LogLine& line);

  private:
    std::string_view text_;
    LineEnds ends_;
    std::size_t position_ = 0;
    bool finished_ = false;
};

// The name that stands for standard input where a file's name is expected.
inline constexpr std::string_view kStandardInput = "-";
// What is shown wherever a file's name appears, for standard input.
inline constexpr std::string_view kStandardInputName = "(standard input)";

// The file's name as shown to the user: path, or kStandardInputName for kStandardInput.
std::string_view ShownPath(std::string_view path);

// An open log that can be read in pieces, more than once: a regular file as it is, or a
// temporary copy of a text that can be read only once or only whole. Standard input is copied
// (a pipe can be read only once, and an analysis reads its log again), and a gzip file,
// told by its first two bytes wherever it comes from, is copied decompressed: a temporary file,
// not memory, so that a log of any size fits, and its reading stays that of a plain file.
class LogFile {
  public:
    LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile();

    // Opens path (UTF-8 on Windows) if it is a regular file, or standard input for
    // kStandardInput. Anything else (missing, a folder, a FIFO, a device) is reported through
    // messages and yields false, without blocking; so is a damaged or cut gzip file, of which
    // nothing is kept. Others may go on writing, renaming or deleting the file while it is open.
    bool Open(const std::string& path, MessageSink& messages);
    // Reads up to size bytes at offset into to; got is 0 at the end. False on a read error,
    // with errno telling why. Safe to call from two threads at once.
    bool ReadAt(std::uint64_t offset, char* to, std::size_t size, std::size_t& got) const;
    // True while the file keeps the size and times it had when it was opened, that is, nobody
    // has written to it since.
    bool Unchanged() const;
    std::uint64_t Size() const { return size_; }
    // Whether what is read is a temporary copy, which cannot be made again from its source.
    bool Copied() const { return copied_; }

  private:
    // Each system's part lives in log_file_<system>.cpp; the copying in log_copy.cpp.
    bool OpenRegular(const std::string& path, MessageSink& messages);
    // Opens an empty temporary file that goes when it is closed; false with errno set.
    bool OpenTemporary();
    // Writes size bytes after the end of the temporary file; false with errno set.
    bool Append(const char* data, std::size_t size);
    // Reads from standard input, in binary; got is 0 at its end. False with errno set.
    static bool ReadStandardInput(char* to, std::size_t size, std::size_t& got);
    void Swap(LogFile& other);
    bool OpenCopy(const std::string& path, MessageSink& messages);

#ifdef _WIN32
    void* handle_ = nullptr;  // a HANDLE
#else
    int fd_ = -1;
#endif
    std::uint64_t size_ = 0;
    std::int64_t modified_[2] = {};
    std::int64_t changed_[2] = {};
    bool copied_ = false;
};

// An open log file as the source an analysis run streams from.
class LogFileSource final : public TextSource {
  public:
    explicit LogFileSource(const LogFile& file) : file_(file) {}
    bool ReadAt(std::uint64_t offset, char* to, std::size_t size, std::size_t& got) override {
        return file_.ReadAt(offset, to, size, got);
    }
    std::uint64_t ExpectedSize() const override { return file_.Size(); }

  private:
    const LogFile& file_;
};

// Shows that the file at path cannot be read, and why.
void ReportUnreadable(const std::string& path, std::string_view reason, MessageSink& messages);
// Shows that the file at path does not fit into memory.
void ReportTooLarge(const std::string& path, MessageSink& messages);

// Reads a whole regular file. Anything else (missing, a folder, a FIFO, a device, a read
// error) is reported through messages and yields false; the file is never written.
bool ReadLogFile(const std::string& path, std::string& contents, MessageSink& messages);

}  // namespace ostrel
