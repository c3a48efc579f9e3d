// SPDX-License-Identifier: GPL-3.0-or-later
// Standard output and standard error as the user reads them. A Windows console shows UTF-8
// bytes through its code page (437, 852, ...), which garbles every character outside ASCII, so
// text for a console goes as UTF-16 characters (WriteConsoleW), a character cut between two
// writes kept until the next one. A pipe or a file gets the UTF-8 bytes as they are, as every
// stream does on Linux. Standard error is written at once, message by message, redirected or
// not.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace ostrel {

// UTF-8 to UTF-16 in pieces. Each byte that is not part of a whole, shortest, valid sequence
// becomes U+FFFD, as ValidUtf8 shows it; a sequence cut at the end of a piece is kept and
// completed by the next, so that the pieces give what their whole would.
class Utf16Pieces {
  public:
    // Appends the characters of `utf8` to `out`, less a cut sequence at its end.
    void Add(std::string_view utf8, std::u16string& out);
    // Appends a kept cut sequence, which no piece completes any more, as U+FFFD.
    void Finish(std::u16string& out);

  private:
    std::string kept_;
};

// Where the characters for a console go: WriteConsoleW, or a test's record.
class ConsoleDevice {
  public:
    virtual ~ConsoleDevice() = default;
    // False where the text could not be written.
    virtual bool Write(std::u16string_view text) = 0;
};

// UTF-8 text for a console, gathered and handed to the device as whole characters.
class ConsoleWriter {
  public:
    explicit ConsoleWriter(ConsoleDevice& device) : device_(device) {}
    ConsoleWriter(const ConsoleWriter&) = delete;
    ConsoleWriter& operator=(const ConsoleWriter&) = delete;
    ~ConsoleWriter() { Finish(); }

    // False once writing failed.
    bool Write(std::string_view utf8);
    // Hands what is gathered to the device; a cut sequence stays for the next write.
    bool Flush();
    // Flushes, with a cut sequence as U+FFFD: the text has ended.
    bool Finish();

  private:
    ConsoleDevice& device_;
    Utf16Pieces pieces_;
    std::u16string gathered_;
    bool failed_ = false;
};

// The writer of standard output or standard error where that stream is a Windows console;
// null for any other stream, and on Linux.
ConsoleWriter* StandardConsole(std::FILE* stream);

// Writes text to a stream: standard output or standard error that is a Windows console as
// its characters, anything else as the bytes it is. Standard error is flushed at once. False
// where writing failed (errno says why).
bool WriteOut(std::FILE* stream, std::string_view utf8);
// Flushes a stream written with WriteOut. False where anything written since the last flush
// was lost (errno says why).
bool FlushOut(std::FILE* stream);

#ifdef _WIN32
// Writes text to the console behind a Windows handle as its characters. False where the handle
// is no console, or writing failed.
bool WriteConsoleText(void* handle, std::string_view utf8);
#endif

}  // namespace ostrel
