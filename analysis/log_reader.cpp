#include "analysis/log_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>

#include "analysis/app_info.h"

namespace ostrel {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

std::size_t FindOrEnd(std::string_view text, char c, std::size_t from) {
    const std::size_t at = text.find(c, from);
    return at == std::string_view::npos ? text.size() : at;
}

bool HasLine(std::string_view text, std::size_t position, LineEnds ends) {
    // A line may begin no later than the last but one character. In LF mode position 0 is the
    // start of the text, whose virtual CR LF form is one character longer per LF.
    if (ends == LineEnds::LineFeedOnly && position == 0) {
        return text.size() >= 2 || (text.size() == 1 && text[0] == kLF);
    }
    return position + 1 < text.size();
}

}  // namespace

LineEnds DetectLineEnds(std::string_view text) {
    return text.find(kCR) == std::string_view::npos ? LineEnds::LineFeedOnly
                                                    : LineEnds::CarriageReturn;
}

LogLine ReadLine(std::string_view text, std::size_t& position, LineEnds ends) {
    if (ends == LineEnds::CarriageReturn) {
        if (text[position] == kCR) return {{}, true};
        const std::size_t end = FindOrEnd(text, kCR, position);
        const std::size_t start = position + (text[position] == kLF ? 1 : 0);
        position = end + 1;
        return {text.substr(start, end - start), false};
    }
    // LF only: each LF stands for CR LF. The first line starts at the text's start; every later
    // line starts at the LF that ended the previous one, and that LF is dropped.
    if (position == 0) {
        if (text[0] == kLF) return {{}, true};
        const std::size_t end = FindOrEnd(text, kLF, 0);
        position = end;
        return {text.substr(0, end), false};
    }
    const std::size_t start = position + 1;
    const std::size_t end = FindOrEnd(text, kLF, start);
    position = end;
    return {text.substr(start, end - start), false};
}

bool LogLines::Next(LogLine& line) {
    if (finished_ || !HasLine(text_, position_, ends_)) return false;
    line = ReadLine(text_, position_, ends_);
    // An empty line does not move the position, so nothing can follow it.
    finished_ = line.empty;
    return true;
}

void ReportUnreadable(const std::string& path, std::string_view reason, MessageSink& messages) {
    std::string text = "Cannot read the file \"";
    text += path;
    text += "\": ";
    text += reason;
    text += '.';
    messages.ShowMessage(text, kInfoTitle, MessageIcon::Information);
}

void ReportTooLarge(const std::string& path, MessageSink& messages) {
    // A file larger than the memory at hand is a file that cannot be read, not a crash.
    ReportUnreadable(path, "it is too large to read into memory", messages);
}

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

bool LogFile::Open(const std::string& path, MessageSink& messages) {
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

bool LogFile::Unchanged() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return false;
    const FileStamp now = StampOf(info);
    return now.size == size_ &&
           std::equal(std::begin(now.modified), std::end(now.modified), modified_) &&
           std::equal(std::begin(now.changed), std::end(now.changed), changed_);
}

bool ReadLogFile(const std::string& path, std::string& contents, MessageSink& messages) {
    contents.clear();
    LogFile file;
    if (!file.Open(path, messages)) return false;

    // Read to the end, wherever that is now: the file may still be growing or shrinking.
    std::size_t capacity = static_cast<std::size_t>(file.Size()) + 1;
    std::size_t size = 0;
    try {
        for (;;) {
            if (size == capacity) capacity += capacity / 2 + 4096;
            // resize_and_overwrite is C++23; the zero fill costs little next to the read.
            contents.resize(capacity);
            std::size_t got = 0;
            if (!file.ReadAt(size, contents.data() + size, capacity - size, got)) {
                const int error = errno;
                contents.clear();
                ReportUnreadable(path, std::strerror(error), messages);
                return false;
            }
            if (got == 0) break;
            size += got;
        }
    } catch (const std::bad_alloc&) {
        std::string().swap(contents);
        ReportTooLarge(path, messages);
        return false;
    } catch (const std::length_error&) {
        std::string().swap(contents);
        ReportTooLarge(path, messages);
        return false;
    }
    contents.resize(size);
    return true;
}

}  // namespace ostrel
