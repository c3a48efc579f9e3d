// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/log_follower.h"

#include <bit>
#include <cstring>
#include <utility>

#include "analysis/line_cutter.h"
#include "match/log_lines.h"

namespace ostrel {

namespace {

// Messages of a replaced log that cannot be opened yet: it is tried again later, in silence.
class Silent final : public MessageSink {
  public:
    void ShowMessage(std::string_view, std::string_view, MessageIcon) override {}
};

}  // namespace

LogFollower::LogFollower(std::string path, FollowTarget& target)
    : path_(std::move(path)), target_(target), buffer_(kChunk + match::kLongestLine + kReadSlack) {}

bool LogFollower::Start(MessageSink& messages) {
    if (!Open(messages)) return false;
    ReadNew();
    target_.CaughtUp();
    return true;
}

bool LogFollower::Open(MessageSink& messages) {
    // Watched before it is read, so that nothing written in between goes unnoticed.
    auto watch = std::make_unique<FileWatch>(path_);
    const FileIdentity identity = IdentityOf(path_);
    auto file = std::make_unique<LogFile>();
    if (!file->Open(path_, messages)) return false;
    file_ = std::move(file);
    watch_ = std::move(watch);
    identity_ = identity;
    offset_ = 0;
    held_ = 0;
    skipping_ = false;
    return true;
}

void LogFollower::Update() {
    // A gzip log is read from its copy, once: no game writes to it.
    if (file_->Copied()) return;
    const FileIdentity now = IdentityOf(path_);
    if (now.exists && !now.SameFile(identity_)) {
        Silent silent;
        if (Open(silent)) {
            target_.Afresh();
            ReadNew();
            target_.CaughtUp();
            return;
        }
    } else if (now.exists && now.size < offset_) {
        offset_ = 0;
        held_ = 0;
        skipping_ = false;
        target_.Afresh();
        ReadNew();
        target_.CaughtUp();
        return;
    }
    if (ReadNew()) target_.CaughtUp();
}

bool LogFollower::Wait(std::chrono::milliseconds timeout) {
    return watch_->Wait(timeout) != FileWatch::Woken::Stopped;
}

void LogFollower::Finish() {
    if (!skipping_ && held_ > 0) {
        target_.Line(std::string_view(buffer_.data(), held_));
        target_.EndOfChunk();
    }
    held_ = 0;
}

bool LogFollower::ReadNew() {
    bool read = false;
    for (;;) {
        std::size_t got = 0;
        if (!file_->ReadAt(offset_, buffer_.data() + held_, kChunk, got) || got == 0) return read;
        read = true;
        offset_ += got;
        Cut(held_ + got);
    }
}

void LogFollower::Cut(std::size_t have) {
    using match::kLongestLine;
    std::size_t start = 0;
    // The bytes held have no line end: only the new ones are searched.
    for (std::size_t block = held_; block < have; block += 64) {
        std::uint64_t ends = match::LineEndMask(buffer_.data() + block);
        if (const std::size_t left = have - block; left < 64) {
            ends &= (std::uint64_t{1} << left) - 1;
        }
        for (; ends != 0; ends &= ends - 1) {
            const std::size_t end = block + static_cast<std::size_t>(std::countr_zero(ends));
            if (skipping_) {
                skipping_ = false;
            } else if (end > start && end - start <= kLongestLine) {
                target_.Line(std::string_view(buffer_.data() + start, end - start));
            }
            start = end + 1;
        }
    }
    target_.EndOfChunk();
    const std::size_t rest = have - start;
    if (skipping_ || rest > kLongestLine) {
        skipping_ = true;
        held_ = 0;
    } else {
        std::memmove(buffer_.data(), buffer_.data() + start, rest);
        held_ = rest;
    }
}

}  // namespace ostrel
