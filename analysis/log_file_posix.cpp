// SPDX-License-Identifier: GPL-3.0-or-later
// The log file on POSIX systems: opened without blocking on what is not a regular file, read
// with pread, watched for writers through its size and time stamps. A temporary copy is an
// unlinked file in TMPDIR (else /tmp), gone with its descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "analysis/log_reader.h"

namespace ostrel {

namespace {

// Why a file of this type is refused, or nullptr for a regular file.
const char* RefusalFor(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "it is a folder";
    return "it is not a regular file";
}

struct FileStamp {
    std::uint64_t size;
    std::int64_t modified[2];
    std::int64_t changed[2];
};

FileStamp StampOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_size),
            {info.st_mtim.tv_sec, info.st_mtim.tv_nsec},
            {info.st_ctim.tv_sec, info.st_ctim.tv_nsec}};
}

}  // namespace

LogFile::~LogFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool LogFile::OpenRegular(const std::string& path, MessageSink& messages) {
    struct stat info {};
    // Checked before opening, so that opening a FIFO cannot block and a device is never touched.
    if (::stat(path.c_str(), &info) != 0) {
        ReportUnreadable(path, std::strerror(errno), messages);
        return false;
    }
    if (const char* refusal = RefusalFor(info.st_mode)) {
        ReportUnreadable(path, refusal, messages);
        return false;
    }
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        ReportUnreadable(path, std::strerror(errno), messages);
        return false;
    }
    // Checked again on the open file: the path may have been replaced in between.
    if (::fstat(fd_, &info) != 0) {
        ReportUnreadable(path, std::strerror(errno), messages);
        return false;
    }
    if (const char* refusal = RefusalFor(info.st_mode)) {
        ReportUnreadable(path, refusal, messages);
        return false;
    }
    const FileStamp stamp = StampOf(info);
    size_ = stamp.size;
    std::copy(std::begin(stamp.modified), std::end(stamp.modified), modified_);
    std::copy(std::begin(stamp.changed), std::end(stamp.changed), changed_);
    return true;
}

bool LogFile::ReadAt(std::uint64_t offset, char* to, std::size_t size, std::size_t& got) const {
    for (;;) {
        const ssize_t read = ::pread(fd_, to, size, static_cast<off_t>(offset));
        if (read >= 0) {
            got = static_cast<std::size_t>(read);
            return true;
        }
        if (errno != EINTR) return false;
    }
}

bool LogFile::OpenTemporary() {
    const char* folder = std::getenv("TMPDIR");
    std::string name = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    name += "/ostrel-XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    ::unlink(name.c_str());
    copied_ = true;
    return true;
}

bool LogFile::Append(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::pwrite(fd_, data, size, static_cast<off_t>(size_));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        size_ += static_cast<std::uint64_t>(written);
    }
    return true;
}

bool LogFile::ReadStandardInput(char* to, std::size_t size, std::size_t& got) {
    for (;;) {
        const ssize_t read = ::read(STDIN_FILENO, to, size);
        if (read >= 0) {
            got = static_cast<std::size_t>(read);
            return true;
        }
        if (errno != EINTR) return false;
    }
}

void LogFile::Swap(LogFile& other) {
    std::swap(fd_, other.fd_);
    std::swap(size_, other.size_);
    std::swap(modified_, other.modified_);
    std::swap(changed_, other.changed_);
    std::swap(copied_, other.copied_);
}

bool LogFile::Unchanged() const {
    // Nobody else has the name of a copy.
    if (copied_) return true;
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return false;
    const FileStamp now = StampOf(info);
    return now.size == size_ &&
           std::equal(std::begin(now.modified), std::end(now.modified), modified_) &&
           std::equal(std::begin(now.changed), std::end(now.changed), changed_);
}

}  // namespace ostrel
