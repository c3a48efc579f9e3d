// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/console_output.h"

#include <cstdint>

#include "results/name_decoding.h"

namespace ostrel {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
// Gathered for a console before it is written out: one call for many small pieces.
constexpr std::size_t kGathered = 1 << 14;

void AppendUtf16(std::u16string& out, char32_t code) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
        return;
    }
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

bool IsContinuation(char byte) {
    return (static_cast<std::uint8_t>(byte) & 0xC0u) == 0x80;
}

// How many bytes a sequence that starts with this byte announces.
std::size_t AnnouncedLength(char byte) {
    const auto lead = static_cast<std::uint8_t>(byte);
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Where a sequence begins that the end of `text` cuts: a lead byte followed by fewer
// continuation bytes than it announces. text.size() where none is cut.
std::size_t CutSequence(std::string_view text) {
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const char byte = text[size - back];
        if (IsContinuation(byte)) continue;
        // A byte that starts no sequence is shown now: what follows cannot make it valid.
        const auto lead = static_cast<std::uint8_t>(byte);
        const bool starts = lead >= 0xC2 && lead <= 0xF4;
        return starts && AnnouncedLength(byte) > back ? size - back : size;
    }
    return size;
}

void AppendCharacters(std::string_view utf8, std::u16string& out) {
    for (std::size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<std::uint8_t>(utf8[at]);
        if (byte < 0x80) {
            out += static_cast<char16_t>(byte);
            ++at;
            continue;
        }
        const Utf8Character character = Utf8CharacterAt(utf8, at);
        if (character.length == 0) {
            out += kReplacement;
            ++at;
        } else {
            AppendUtf16(out, character.code);
            at += character.length;
        }
    }
}

}  // namespace

void Utf16Pieces::Add(std::string_view utf8, std::u16string& out) {
    if (!kept_.empty()) {
        // The kept sequence takes the continuation bytes it lacks; the rest goes on alone,
        // since a sequence ends where a byte is no continuation.
        const std::size_t length = AnnouncedLength(kept_.front());
        while (kept_.size() < length && !utf8.empty() && IsContinuation(utf8.front())) {
            kept_ += utf8.front();
            utf8.remove_prefix(1);
        }
        if (kept_.size() < length && utf8.empty()) return;
        AppendCharacters(kept_, out);
        kept_.clear();
    }
    const std::size_t cut = CutSequence(utf8);
    AppendCharacters(utf8.substr(0, cut), out);
    kept_.assign(utf8.substr(cut));
}

void Utf16Pieces::Finish(std::u16string& out) {
    out.append(kept_.size(), kReplacement);
    kept_.clear();
}

bool ConsoleWriter::Write(std::string_view utf8) {
    pieces_.Add(utf8, gathered_);
    if (gathered_.size() >= kGathered) Flush();
    return !failed_;
}

bool ConsoleWriter::Flush() {
    if (!gathered_.empty()) {
        failed_ = !device_.Write(gathered_) || failed_;
        gathered_.clear();
    }
    return !failed_;
}

bool ConsoleWriter::Finish() {
    pieces_.Finish(gathered_);
    return Flush();
}

bool WriteOut(std::FILE* stream, std::string_view utf8) {
    ConsoleWriter* console = StandardConsole(stream);
    bool written = console != nullptr
                       ? console->Write(utf8)
                       : std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
    // A message is read as it comes, also from a file that standard error is redirected to.
    if (stream == stderr) written = FlushOut(stream) && written;
    return written;
}

bool FlushOut(std::FILE* stream) {
    if (ConsoleWriter* console = StandardConsole(stream)) return console->Flush();
    return std::fflush(stream) == 0 && !std::ferror(stream);
}

}  // namespace ostrel
