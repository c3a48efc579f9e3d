// SPDX-License-Identifier: GPL-3.0-or-later
// Follows a log while the game writes it: reads the file to its end once, then only the bytes
// appended since, cut into lines by the match statistics' LineBuffer, which holds a last line
// without its end until the end comes. A log cut shorter (the game starts it again) or replaced by
// another file at its path (rotated, or deleted and written again) is read afresh from its first
// byte. Waiting for news is the system's: inotify on Linux, polling elsewhere.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/log_reader.h"
#include "analysis/messages.h"
#include "match/log_lines.h"

namespace ostrel {

// What a follower hands its lines to.
class FollowTarget {
  public:
    virtual ~FollowTarget() = default;
    // The log starts again: what came before is no longer in it.
    virtual void Afresh() = 0;
    // The next line, without its end. kReadSlack bytes after it are readable, until the next
    // EndOfChunk.
    virtual void Line(std::string_view line) = 0;
    // The lines since the last call were cut from one chunk of the file, whose bytes are reused
    // after this: a target that holds lines back reads them now.
    virtual void EndOfChunk() = 0;
    // The lines of one read have all come; more may follow later.
    virtual void CaughtUp() = 0;
};

// Which file a path names, as the system tells files apart.
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0;  // the volume's serial number on Windows
    std::uint64_t file = 0;    // the inode, or the file index on Windows
    std::uint64_t size = 0;

    bool SameFile(const FileIdentity& other) const {
        return exists && other.exists && device == other.device && file == other.file;
    }
};

// The identity of the file at path now; exists is false where there is none.
FileIdentity IdentityOf(const std::string& path);

// Wakes a follower when its file or the folder around it changes, or when the program is asked
// to stop. Each system's part lives in file_watch_<system>.cpp.
class FileWatch {
  public:
    explicit FileWatch(const std::string& path);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    enum class Woken { Changed, TimedOut, Stopped };
    // Waits until the file may have changed or timeout has passed. Stopped once a stop signal
    // came (see CatchStopSignals).
    Woken Wait(std::chrono::milliseconds timeout);

  private:
    struct System;
    std::unique_ptr<System> system_;
};

// From now on SIGINT and SIGTERM (Ctrl+C and Ctrl+Break on Windows) end the next or current
// FileWatch::Wait with Stopped instead of ending the program.
void CatchStopSignals();

class LogFollower {
  public:
    LogFollower(std::string path, FollowTarget& target);

    // Opens the log and reads it to its end. A log that cannot be opened is reported through
    // messages and yields false.
    bool Start(MessageSink& messages);
    // Reads what was appended since, or the log afresh where it was cut or replaced; a
    // replaced log that cannot be opened yet is tried again on the next call.
    void Update();
    // Waits for news, at most timeout; false once the program was asked to stop.
    bool Wait(std::chrono::milliseconds timeout);
    // Hands on a last line that lacks its end, as a run over the whole file reads it.
    void Finish();

  private:
    bool Open(MessageSink& messages);
    // Reads to the end of the file; whether anything was read.
    bool ReadNew();

    std::string path_;
    FollowTarget& target_;
    std::unique_ptr<LogFile> file_;
    FileIdentity identity_;
    std::uint64_t offset_ = 0;
    match::LineBuffer lines_;
    std::unique_ptr<FileWatch> watch_;
};

}  // namespace ostrel
