// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/log_follower.h"

#include <span>
#include <utility>

#include "analysis/line_cutter.h"

namespace ostrel {

namespace {

// Messages of a replaced log that cannot be opened yet: it is tried again later, in silence.
class Silent final : public MessageSink {
  public:
    void ShowMessage(std::string_view, std::string_view, MessageIcon) override {}
};

}  // namespace

LogFollower::LogFollower(std::string path, FollowTarget& target)
    : path_(std::move(path)), target_(target), lines_(kChunk) {}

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
    lines_.Clear();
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
        lines_.Clear();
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
    lines_.Finish([this](std::string_view line) { target_.Line(line); });
    target_.EndOfChunk();
}

bool LogFollower::ReadNew() {
    bool read = false;
    for (;;) {
        const std::span<char> room = lines_.Room();
        std::size_t got = 0;
        if (!file_->ReadAt(offset_, room.data(), room.size(), got) || got == 0) return read;
        read = true;
        offset_ += got;
        lines_.Filled(got);
        lines_.Cut([this](std::string_view line) { target_.Line(line); });
        target_.EndOfChunk();
    }
}

}  // namespace ostrel
