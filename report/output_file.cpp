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

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
#ifdef _WIN32
    const int process = _getpid();
#else
    const int process = ::getpid();
#endif
    // In the same folder, so that the rename stays on one file system.
    temporary_ = path_ + ".part-" + std::to_string(process);
}

OutputFile::~OutputFile() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        RemovePath(temporary_);
    }
}

bool OutputFile::Begin() {
    stream_ = OpenPath(temporary_, "wb");
    return stream_ != nullptr;
}

bool OutputFile::Commit() {
    const bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
    const int error = errno;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (written && closed && ReplacePath(temporary_, path_)) return true;
    const int why = written ? errno : error;
    RemovePath(temporary_);
    errno = why;
    return false;
}

}  // namespace ostrel
