// SPDX-License-Identifier: GPL-3.0-or-later
// Standard output and standard error on Windows: where one is a console (GetConsoleMode
// answers for its handle), its text goes through a ConsoleWriter to WriteConsoleW; a pipe, a
// file or a device such as NUL gets the bytes through the C library, in binary mode.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "report/console_output.h"

namespace ostrel {

namespace {

// Characters per WriteConsoleW: older consoles refuse a call of more than about 64 KB.
constexpr std::size_t kPerCall = 8192;

class HandleConsole final : public ConsoleDevice {
  public:
    explicit HandleConsole(HANDLE handle) : handle_(handle) {}

    bool Write(std::u16string_view text) override {
        while (!text.empty()) {
            std::size_t size = std::min(text.size(), kPerCall);
            // A surrogate pair stays in one call.
            if (size < text.size() && text[size - 1] >= 0xD800 && text[size - 1] < 0xDC00) --size;
            DWORD written = 0;
            if (::WriteConsoleW(handle_, reinterpret_cast<const wchar_t*>(text.data()),
                                static_cast<DWORD>(size), &written, nullptr) == 0 ||
                written == 0) {
                errno = EIO;
                return false;
            }
            text.remove_prefix(std::min<std::size_t>(written, text.size()));
        }
        return true;
    }

  private:
    HANDLE handle_;
};

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           ::GetConsoleMode(handle, &mode) != 0;
}

struct Console {
    explicit Console(HANDLE handle) : device(handle), writer(device) {}
    HandleConsole device;
    ConsoleWriter writer;  // after the device, so that it is finished first
};

// Standard output's and standard error's consoles, looked up on their first write; null for a
// stream that is no console. Finished when the program ends.
struct StandardStream {
    bool known = false;
    std::unique_ptr<Console> console;
};
StandardStream standard_streams[2];

}  // namespace

ConsoleWriter* StandardConsole(std::FILE* stream) {
    const int index = stream == stdout ? 0 : stream == stderr ? 1 : -1;
    if (index < 0) return nullptr;
    StandardStream& standard = standard_streams[index];
    if (!standard.known) {
        standard.known = true;
        const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
        if (IsConsole(handle)) standard.console = std::make_unique<Console>(handle);
    }
    return standard.console ? &standard.console->writer : nullptr;
}

bool WriteConsoleText(void* handle, std::string_view utf8) {
    if (!IsConsole(handle)) return false;
    HandleConsole device(handle);
    ConsoleWriter writer(device);
    writer.Write(utf8);
    return writer.Finish();
}

}  // namespace ostrel
