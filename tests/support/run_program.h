// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a program for a test with a time limit and a memory cap, and reports how it ended, what
// it printed and how much memory it used at most.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ostrel::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

struct ProgramLimits {
    std::chrono::seconds time{30};
    // Peak resident memory allowed; also enforced as a hard cap that keeps a runaway program
    // from taking the machine.
    long memoryMb = 1024;
};

// AddressSanitizer's shadow memory and quarantine of freed blocks need room of their own.
inline long MemoryLimitMb(const ProgramLimits& limits) {
    return kAddressSanitizer ? 2 * limits.memoryMb + 64 : limits.memoryMb;
}

struct ProgramResult {
    bool timedOut = false;
    int exitCode = -1;  // when it exited
    int signal = 0;     // when a signal ended it
    long maxRssMb = 0;  // peak resident memory
    double seconds = 0;
    std::string out;
    std::string err;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs argv[0] with the arguments argv[1..] in folder, with standard input closed, and waits
// at most limits.time before killing it. Standard output goes to output when one is given.
inline ProgramResult RunProgram(const std::vector<std::string>& argv,
                                const std::filesystem::path& folder, const ProgramLimits& limits,
                                const std::filesystem::path& output = {}) {
    // Everything the child needs is prepared before fork: after it only system calls are safe.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const std::string outPath = (output.empty() ? folder / "stdout.txt" : output).string();
    const std::string errPath = (folder / "stderr.txt").string();
    const std::string dir = folder.string();
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!std::string_view(*entry).starts_with("ASAN_OPTIONS="))
            environment.emplace_back(*entry);
    }
    const long memoryMb = MemoryLimitMb(limits);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of address space, so an address space limit would
    // stop it at once; its own watchdog enforces a resident memory limit instead.
    const char* inherited = std::getenv("ASAN_OPTIONS");
    environment.push_back("ASAN_OPTIONS=" + std::string(inherited ? inherited : "") +
                          ":hard_rss_limit_mb=" + std::to_string(memoryMb));
    const bool limitAddressSpace = false;
#else
    if (const char* inherited = std::getenv("ASAN_OPTIONS")) {
        environment.push_back("ASAN_OPTIONS=" + std::string(inherited));
    }
    const bool limitAddressSpace = true;
#endif
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // Address space also counts mapped libraries and locale data, so its cap leaves room; the
    // peak resident memory is the figure a test checks.
    const rlim_t addressSpace = static_cast<rlim_t>(memoryMb + 1024) * 1024 * 1024;

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
            ::dup2(err, 2) < 0 || ::chdir(dir.c_str()) != 0) {
            ::_exit(126);
        }
        if (limitAddressSpace) {
            const rlimit cap{addressSpace, addressSpace};
            ::setrlimit(RLIMIT_AS, &cap);
        }
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }

    ProgramResult result;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (done < 0) return result;
        if (std::chrono::steady_clock::now() - start > limits.time) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.maxRssMb = usage.ru_maxrss / 1024;
    if (output.empty()) result.out = ReadWholeFile(outPath);
    result.err = ReadWholeFile(errPath);
    return result;
}

}  // namespace ostrel::testing
