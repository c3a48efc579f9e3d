// SPDX-License-Identifier: GPL-3.0-or-later
// Where ostrel-report writes when told --output FILE: where a shell's redirection would write,
// without ever destroying what the path names. A regular file (or a new one) is replaced whole,
// never seen half written, through a temporary file beside it that is renamed over it once the
// report is complete; where the path is a link, its target is replaced, not the link. Anything
// else (a device, a FIFO, a socket, or a link the system makes for an open file, such as
// /dev/stdout) is written to as it is. The system's parts (finding what a path names, opening a
// path given in UTF-8, replacing a file, the terminal) live in system_<system>.cpp.
#pragma once

#include <cstdio>
#include <string>

namespace ostrel {

// Where a report for a path goes, as the system finds the path now.
struct OutputPlace {
    enum class Kind { Failed, File, Direct };
    Kind kind = Kind::Failed;
    // File: the regular file to replace (a link's target where the path is a link); it need not
    // exist yet.
    std::string file;
    // Direct: the path opened for writing as it is: never created, emptied or replaced; a file
    // reached through an open file's link is written at its end.
    std::FILE* stream = nullptr;
};

// Finds where a report for path goes; Failed with errno set (EISDIR for a folder). A FIFO opens
// once a reader has opened it, as it does for a shell.
OutputPlace PlaceOutput(const std::string& path);
// Creates the file at path, or empties it, for writing; it may be renamed while open. nullptr
// with errno set.
std::FILE* CreatePath(const std::string& path);
// Opens the file at path again on stream, with fopen's mode; nullptr with errno set.
std::FILE* ReopenPath(const std::string& path, const char* mode, std::FILE* stream);
// Renames from over to, replacing it at once; false with errno set.
bool ReplacePath(const std::string& from, const std::string& to);
// Removes the file at path, if it can.
void RemovePath(const std::string& path);
// Whether stream is a terminal that takes ANSI moves of the cursor (turned on where the system
// asks for it).
bool TerminalWithMoves(std::FILE* stream);

class OutputFile {
  public:
    explicit OutputFile(std::string path);
    // What was written and not committed is dropped: a replaced file stays as it was.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens where the report goes: a new temporary file beside the file to replace, or the path
    // itself where it is no regular file. False with errno set.
    bool Begin();
    std::FILE* stream() const { return stream_; }
    // The regular file that the report replaces, or empty where it is written to the path as it
    // is.
    const std::string& file() const { return file_; }
    // Closes the stream and puts the report in the file's place; false with errno set, and then
    // the file is as it was.
    bool Commit();
    // As Commit, and the stream stays open: what is written next goes on at the end of the file
    // in place.
    bool CommitAndKeepOpen();

  private:
    bool Written();

    std::string path_;
    std::string file_;
    std::string temporary_;  // until committed
    std::FILE* stream_ = nullptr;
};

}  // namespace ostrel
