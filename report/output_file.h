// SPDX-License-Identifier: GPL-3.0-or-later
// Where ostrel-report writes when told --output FILE: a file that is replaced whole, never seen
// half written, through a temporary file in the same folder that is then renamed over it. The
// system's parts (opening a path given in UTF-8, replacing a file, the terminal) live in
// system_<system>.cpp.
#pragma once

#include <cstdio>
#include <string>

namespace ostrel {

// Opens the file at path (UTF-8 on Windows) with fopen's mode; nullptr with errno set.
std::FILE* OpenPath(const std::string& path, const char* mode);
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
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens a new temporary file beside the path; false with errno set.
    bool Begin();
    std::FILE* stream() const { return stream_; }
    // Closes the temporary file and puts it in the path's place; false with errno set, and
    // then the file at the path is as it was.
    bool Commit();

  private:
    std::string path_;
    std::string temporary_;
    std::FILE* stream_ = nullptr;
};

}  // namespace ostrel
