// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/log_reader.h"

#include <cerrno>
#include <cstring>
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

std::string_view ShownPath(std::string_view path) {
    return path == kStandardInput ? kStandardInputName : path;
}

void ReportUnreadable(const std::string& path, std::string_view reason, MessageSink& messages) {
    std::string text = "Cannot read the file \"";
    text += ShownPath(path);
    text += "\": ";
    text += reason;
    text += '.';
    messages.ShowMessage(text, kInfoTitle, MessageIcon::Information);
}

void ReportTooLarge(const std::string& path, MessageSink& messages) {
    // A file larger than the memory at hand is a file that cannot be read, not a crash.
    ReportUnreadable(path, "it is too large to read into memory", messages);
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
