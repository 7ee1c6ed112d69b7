#include "engine/storage/FileIO.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/storage/Paths.h"

namespace engine {
namespace {

std::string ErrorText(int error) { return std::strerror(error); }

void LogFailure(std::string_view what, const std::string& path, int error) {
    std::string line = "[FileIO] ";
    line += what;
    line += ' ';
    line += path;
    line += ": ";
    line += ErrorText(error);
    Log::Warning(line);
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string ParentOf(const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// A rename is only durable once the folder entry itself reaches the disk.
void SyncFolder([[maybe_unused]] const std::string& folder) {
#ifndef __EMSCRIPTEN__
    int fd = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#endif
}

constexpr std::string_view kTemporaryMark = ".tmp-";

std::string TemporaryNameFor(const std::string& path) {
    // The pid keeps two processes apart, the counter two writers in one
    // process; O_EXCL below catches anything left over from a crash.
    static std::atomic<unsigned> counter{0};
    return path + std::string(kTemporaryMark) + std::to_string(static_cast<long>(::getpid())) + "-" +
           std::to_string(counter.fetch_add(1));
}

// The writer's pid in a name TemporaryNameFor made; nullopt for any other name.
std::optional<long> TemporaryWriter(const std::string& name) {
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0) return std::nullopt;
    const std::string tail = name.substr(mark + kTemporaryMark.size());
    const std::size_t dash = tail.find('-');
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.size() <= 18 &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dash == std::string::npos || !digits(std::string_view(tail).substr(0, dash)) ||
        !digits(std::string_view(tail).substr(dash + 1)))
        return std::nullopt;
    return std::stol(tail.substr(0, dash));
}

bool StillWriting([[maybe_unused]] long pid) {
#ifdef __EMSCRIPTEN__
    // One page, one writer, and nothing written yet when this is asked.
    return false;
#else
    if (pid <= 0 || pid == static_cast<long>(::getpid())) return pid > 0;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
#endif
}

// A file-size limit (ulimit -f) would otherwise end the process with
// SIGXFSZ at the write that crosses it; ignored, that write fails with EFBIG
// like any other failed write. A handler someone else installed stays.
void IgnoreFileSizeSignal() {
#if defined(SIGXFSZ) && !defined(__EMSCRIPTEN__)
    static const bool once = [] {
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            ::sigaction(SIGXFSZ, &ignore, nullptr);
        }
        return true;
    }();
    (void)once;
#endif
}

}  // namespace

std::optional<std::string> FileIO::ReadFile(const std::string& path, std::size_t maxBytes) {
    // Non-blocking open: a FIFO or device would otherwise wait for a writer
    // before fstat can refuse it. Regular files ignore the flag.
    int fd = OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) LogFailure("cannot open", path, errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        LogFailure("cannot inspect", path, errno);
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        Log::Warning("[FileIO] not a regular file: " + path);
        ::close(fd);
        return std::nullopt;
    }
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxBytes) {
        Log::Warning("[FileIO] file too large, not read: " + path);
        ::close(fd);
        return std::nullopt;
    }

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            LogFailure("cannot read", path, errno);
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        // The file may grow while we read it; the cap still holds.
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            Log::Warning("[FileIO] file too large, not read: " + path);
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

bool FileIO::WriteFileAtomic(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    IgnoreFileSizeSignal();
    const std::string folder = ParentOf(path);
    if (!CreateDirectories(folder)) {
        Log::Warning("[FileIO] cannot create folder " + folder);
        return false;
    }

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = TemporaryNameFor(path);
        fd = OpenRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        LogFailure("cannot create", temporary, errno);
        return false;
    }

    bool ok = WriteAll(fd, bytes);
    int error = ok ? 0 : errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        LogFailure("cannot write", path, error);
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    Paths::RunAfterWriteHook();
    return true;
}

int FileIO::RemoveStaleTemporaries(const std::string& folder) {
    int removed = 0;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return 0;
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        const std::optional<long> writer = TemporaryWriter(name);
        if (!writer || StillWriting(*writer) || !entry.is_regular_file(error)) continue;
        if (::unlink(entry.path().c_str()) == 0) {
            Log::Info("[FileIO] removed " + entry.path().string() + ", left by a write cut short");
            ++removed;
        }
    }
    if (removed > 0) {
        SyncFolder(folder);
        Paths::RunAfterWriteHook();
    }
    return removed;
}

bool FileIO::Rename(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        LogFailure("cannot rename", from, errno);
        return false;
    }
    SyncFolder(ParentOf(to));
    Paths::RunAfterWriteHook();
    return true;
}

std::string FileIO::AsideName(const std::string& path, std::string_view tag, int n) {
    std::string name = path + "." + std::string(tag);
    return n > 1 ? name + "-" + std::to_string(n) : name;
}

std::optional<std::string> FileIO::MoveAside(const std::string& path, std::string_view tag) {
    if (!Exists(path)) return std::nullopt;
    std::string target = AsideName(path, tag, 1);
    for (int n = 2; Exists(target); ++n) {
        if (n > 1000) {
            Log::Warning("[FileIO] no free name to move aside " + path);
            return std::nullopt;
        }
        target = AsideName(path, tag, n);
    }
    if (!Rename(path, target)) return std::nullopt;
    return target;
}

bool FileIO::RemoveFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0) {
        if (errno == ENOENT) return true;
        LogFailure("cannot remove", path, errno);
        return false;
    }
    SyncFolder(ParentOf(path));
    Paths::RunAfterWriteHook();
    return true;
}

bool FileIO::Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool FileIO::FolderExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::size_t> FileIO::RegularFileSize(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return std::nullopt;
    return static_cast<std::size_t>(info.st_size);
}

std::string FileIO::ParentFolder(const std::string& path) { return ParentOf(path); }

bool FileIO::IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileIO::IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool FileIO::CreateDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

}  // namespace engine
