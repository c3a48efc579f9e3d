// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/output_file.h"

#include <cerrno>
#include <utility>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace ostrel {

// Sends a report either to a temporary file that is later renamed over its target, or straight to
// a path that is no regular file. Begin has to succeed before either commit, since both use the
// stream unchecked. A non-empty temporary_ means the rename is still due, and the destructor then
// removes that file.
OutputFile::OutputFile(std::string path) : path_(std::move(path)) {}

OutputFile::~OutputFile() {
    if (stream_ != nullptr) std::fclose(stream_);
    if (!temporary_.empty()) RemovePath(temporary_);
}

bool OutputFile::Begin() {
    OutputPlace place = PlaceOutput(path_);
    if (place.kind == OutputPlace::Kind::Failed) return false;
    if (place.kind == OutputPlace::Kind::Direct) {
        stream_ = place.stream;
        return true;
    }
#ifdef _WIN32
    const int process = _getpid();
#else
    const int process = ::getpid();
#endif
    file_ = std::move(place.file);
    // In the same folder, so that the rename stays on one file system.
    temporary_ = file_ + ".part-" + std::to_string(process);
    stream_ = CreatePath(temporary_);
    // With no file created here, the destructor must not remove whatever has that name.
    if (stream_ == nullptr) temporary_.clear();
    return stream_ != nullptr;
}

bool OutputFile::Written() {
    return std::fflush(stream_) == 0 && !std::ferror(stream_);
}

bool OutputFile::Commit() {
    const bool written = Written();
    // The fclose below may change errno, so a failed flush's error is kept for the caller.
    const int error = errno;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!written) errno = error;
    if (!written || !closed) return false;
    if (temporary_.empty()) return true;
    if (!ReplacePath(temporary_, file_)) return false;
    temporary_.clear();
    return true;
}

bool OutputFile::CommitAndKeepOpen() {
    if (!Written()) return false;
    if (temporary_.empty()) return true;
    if (!ReplacePath(temporary_, file_)) return false;
    temporary_.clear();
    return true;
}

}  // namespace ostrel
