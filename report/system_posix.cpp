// SPDX-License-Identifier: GPL-3.0-or-later
// ostrel-report's parts of its own on Linux. Following a log: inotify on the log and on its
// folder (written, made, moved in or out, deleted), and SIGINT and SIGTERM read from a signalfd,
// all waited for with one poll. Output files by their paths as bytes, and the terminal. Text
// blocks in huge pages where the system allows them.
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "report/log_follower.h"
#include "report/output_file.h"
#include "report/text_blocks.h"

namespace ostrel {

namespace {

// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

int stop_fd = -1;      // the signalfd of SIGINT and SIGTERM, once they are caught
bool stopped = false;  // a stop signal came

}  // namespace

OutputPlace PlaceOutput(const std::string& path) {
    OutputPlace place;
    std::string at = path;
    struct stat status {};
    // Links are followed one at a time, so that the file replaced is the one the path leads to.
    for (int links = 0;; ++links) {
        if (::lstat(at.c_str(), &status) != 0) {
            if (errno != ENOENT) return place;
            place.kind = OutputPlace::Kind::File;  // a new file
            place.file = at;
            return place;
        }
        if (!S_ISLNK(status.st_mode)) break;
        if (links == kMaxLinks) {
            errno = ELOOP;
            return place;
        }
        const std::size_t slash = at.rfind('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : at.substr(0, slash);
        // A link the system makes for an open file (/proc/self/fd/1, which /dev/stdout leads
        // to) names that open file, a pipe or a terminal, and no path; written as it is.
        struct statfs system {};
        if (::statfs(folder.c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC) break;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(at.c_str(), target.data(), target.size());
        if (length < 0) return place;
        target.resize(static_cast<std::size_t>(length));
        at = target.starts_with('/') ? target : folder + "/" + target;
    }
    if (S_ISREG(status.st_mode)) {
        place.kind = OutputPlace::Kind::File;
        place.file = at;
        return place;
    }
    if (S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return place;
    }
    // Never created or emptied; a file behind an open file's link gets the report at its end,
    // as standard output would.
    const int fd = ::open(at.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return place;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISDIR(opened.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return place;
    }
    place.stream = ::fdopen(fd, "ab");
    if (place.stream == nullptr) {
        ::close(fd);
        return place;
    }
    place.kind = OutputPlace::Kind::Direct;
    return place;
}

std::FILE* CreatePath(const std::string& path) {
    return std::fopen(path.c_str(), "wb");
}

std::FILE* ReopenPath(const std::string& path, const char* mode, std::FILE* stream) {
    return std::freopen(path.c_str(), mode, stream);
}

bool ReplacePath(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void RemovePath(const std::string& path) {
    std::remove(path.c_str());
}

char* AllocateTextBlock(std::size_t size) {
    void* block = std::aligned_alloc(TextBlocks::kBlockSize, size);
#ifdef MADV_HUGEPAGE
    // Advice only: where the system has no huge pages to give, the block is as any other.
    if (block != nullptr) ::madvise(block, size, MADV_HUGEPAGE);
#endif
    return static_cast<char*>(block);
}

void FreeTextBlock(char* block) {
    std::free(block);
}

bool TerminalWithMoves(std::FILE* stream) {
    return ::isatty(::fileno(stream)) != 0;
}

FileIdentity IdentityOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {};
    return {true, static_cast<std::uint64_t>(status.st_dev),
            static_cast<std::uint64_t>(status.st_ino), static_cast<std::uint64_t>(status.st_size)};
}

void CatchStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked, so that they wait in the signalfd instead of ending the program.
    ::sigprocmask(SIG_BLOCK, &signals, nullptr);
    stop_fd = ::signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
}

struct FileWatch::System {
    int fd = -1;
    int file = -1;     // the watch of the log
    int folder = -1;   // the watch of its folder
    std::string name;  // the log's name in its folder
};

FileWatch::FileWatch(const std::string& path) : system_(std::make_unique<System>()) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    system_->name = slash == std::string::npos ? path : path.substr(slash + 1);
    system_->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (system_->fd < 0) return;
    system_->file = ::inotify_add_watch(system_->fd, path.c_str(), IN_MODIFY | IN_ATTRIB);
    system_->folder =
        ::inotify_add_watch(system_->fd, folder.c_str(),
                            IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM);
}

FileWatch::~FileWatch() {
    if (system_->fd >= 0) ::close(system_->fd);
}

FileWatch::Woken FileWatch::Wait(std::chrono::milliseconds timeout) {
    if (stopped) return Woken::Stopped;
    std::array<pollfd, 2> fds{{{system_->fd, POLLIN, 0}, {stop_fd, POLLIN, 0}}};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Woken::TimedOut;
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) return Woken::TimedOut;
        if (ready <= 0) continue;
        if ((fds[1].revents & POLLIN) != 0) {
            signalfd_siginfo info{};
            if (::read(stop_fd, &info, sizeof info) > 0) {
                stopped = true;
                return Woken::Stopped;
            }
        }
        if ((fds[0].revents & POLLIN) == 0) continue;
        // Events of other files in the folder are passed over.
        bool changed = false;
        alignas(inotify_event) std::array<char, 4096> events;
        ssize_t got = 0;
        while ((got = ::read(system_->fd, events.data(), events.size())) > 0) {
            for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
                inotify_event event{};
                std::memcpy(&event, events.data() + at, sizeof event);
                const char* name = events.data() + at + sizeof event;
                changed = changed || event.wd == system_->file ||
                          (event.len > 0 && system_->name == name) ||
                          (event.mask & IN_Q_OVERFLOW) != 0;
                at += sizeof event + event.len;
            }
        }
        if (changed) return Woken::Changed;
    }
}

}  // namespace ostrel
