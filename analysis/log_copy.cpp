// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a log: a regular file as it is; standard input and gzip files as a temporary copy,
// decompressed through zlib where the text begins with gzip's magic bytes. A gzip file may hold
// several members one after the other (as `cat a.gz b.gz` makes), and is read whole.
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "analysis/log_reader.h"

namespace ostrel {

namespace {

constexpr unsigned char kGzipMagic[] = {0x1f, 0x8b};
constexpr std::size_t kBlock = 256 * 1024;

constexpr const char* kDamagedGzip = "it is a damaged gzip file";
constexpr const char* kCutGzip = "it is not a complete gzip file";

// Reads the next bytes of the text to copy; got is 0 at its end. False with errno set.
using ReadNext = std::function<bool(char* to, std::size_t size, std::size_t& got)>;

bool StartsWithGzipMagic(const char* text, std::size_t size) {
    return size >= sizeof kGzipMagic && std::memcmp(text, kGzipMagic, sizeof kGzipMagic) == 0;
}

// Reads until to holds at least want bytes or the text has ended.
bool ReadAtLeast(const ReadNext& read, std::vector<char>& to, std::size_t& have, std::size_t want) {
    while (have < want) {
        std::size_t got = 0;
        if (!read(to.data() + have, to.size() - have, got)) return false;
        if (got == 0) break;
        have += got;
    }
    return true;
}

// Decompresses the gzip members of the text through write; the first have bytes of the text
// are in in already. Nullptr when all went well, else why not.
const char* Inflate(const ReadNext& read, std::vector<char>& in, std::size_t have,
                    const std::function<bool(const char*, std::size_t)>& write) {
    z_stream stream{};
    // 16 + the largest window: gzip members only.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return kDamagedGzip;
    struct End {
        z_stream& stream;
        ~End() { inflateEnd(&stream); }
    } end{stream};
    std::vector<char> out(kBlock);
    stream.next_in = reinterpret_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(have);
    bool in_member = true;  // begun and not ended
    for (;;) {
        if (stream.avail_in == 0) {
            std::size_t got = 0;
            if (!read(in.data(), in.size(), got)) return std::strerror(errno);
            if (got == 0) return in_member ? kCutGzip : nullptr;
            stream.next_in = reinterpret_cast<Bytef*>(in.data());
            stream.avail_in = static_cast<uInt>(got);
        }
        in_member = true;
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return kDamagedGzip;
        const std::size_t made = out.size() - stream.avail_out;
        if (made > 0 && !write(out.data(), made)) return std::strerror(errno);
        if (result == Z_STREAM_END) {
            // Whatever follows must be another member.
            in_member = false;
            if (inflateReset(&stream) != Z_OK) return kDamagedGzip;
        }
    }
}

}  // namespace

bool LogFile::Open(const std::string& path, MessageSink& messages) {
    if (path == kStandardInput) return OpenCopy(path, messages);
    if (!OpenRegular(path, messages)) return false;
    // One small read tells a gzip file; a plain one is read as it is.
    char start[sizeof kGzipMagic];
    std::size_t got = 0;
    if (!ReadAt(0, start, sizeof start, got)) {
        ReportUnreadable(path, std::strerror(errno), messages);
        return false;
    }
    if (!StartsWithGzipMagic(start, got)) return true;
    return OpenCopy(path, messages);
}

// Copies standard input, or the gzip file open in this, into a temporary file that this then
// reads instead.
bool LogFile::OpenCopy(const std::string& path, MessageSink& messages) {
    std::uint64_t offset = 0;
    const ReadNext read = [&](char* to, std::size_t size, std::size_t& got) {
        if (path == kStandardInput) return ReadStandardInput(to, size, got);
        if (!ReadAt(offset, to, size, got)) return false;
        offset += got;
        return true;
    };
    LogFile copy;
    bool copy_failed = false;
    const auto write = [&copy, &copy_failed](const char* data, std::size_t size) {
        copy_failed = !copy.Append(data, size);
        return !copy_failed;
    };
    std::vector<char> in(kBlock);
    std::size_t have = 0;
    std::string problem;
    // Read from before the copy is made, so that where standard input is closed, the copy
    // cannot take its place.
    if (!ReadAtLeast(read, in, have, sizeof kGzipMagic)) {
        problem = std::strerror(errno);
    } else if (!copy.OpenTemporary()) {
        copy_failed = true;
        problem = std::strerror(errno);
    } else if (StartsWithGzipMagic(in.data(), have)) {
        if (const char* inflated = Inflate(read, in, have, write)) problem = inflated;
    } else {
        // Standard input as it comes.
        for (std::size_t got = have; got > 0;) {
            if (!write(in.data(), got) || !read(in.data(), in.size(), got)) {
                problem = std::strerror(errno);
                break;
            }
        }
    }
    if (!problem.empty()) {
        // A full disk is no fault of the log.
        if (copy_failed) problem = "cannot make a temporary copy of it: " + problem;
        ReportUnreadable(path, problem, messages);
        return false;
    }
    Swap(copy);
    return true;
}

}  // namespace ostrel
