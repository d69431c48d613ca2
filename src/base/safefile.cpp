#include "base/safefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace base {

namespace {

// Failures inside one step: the system's error text.
struct Failure {
    std::string reason;
};

std::string errorText(int err)
{
    return std::strerror(err ? err : EIO);
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path finally names: symbolic links followed (a relative link
// from its own folder). A missing file is the path itself; a folder fails.
std::string resolveTarget(const std::string& path, struct stat& st, bool& exists)
{
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno != ENOENT)
                throw Failure{errorText(errno)};
            exists = false;
            return p;
        }
        if (S_ISDIR(st.st_mode))
            throw Failure{errorText(EISDIR)};
        if (!S_ISLNK(st.st_mode)) {
            // A device or a pipe is never replaced by a renamed file.
            if (!S_ISREG(st.st_mode))
                throw Failure{"Not a regular file"};
            exists = true;
            return p;
        }
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
        if (n < 0)
            throw Failure{errorText(errno)};
        if (static_cast<std::size_t>(n) >= buf.size())
            throw Failure{errorText(ENAMETOOLONG)};
        std::string link(buf.data(), static_cast<std::size_t>(n));
        p = link.starts_with('/') ? link : folderOf(p) + "/" + link;
    }
    throw Failure{errorText(ELOOP)};
}

// A rename would replace a file that the user may not write; it is refused
// as writing it in place would be. The superuser may write any file, but a
// file without a single write permission bit is still taken as read-only.
void checkWritable(const std::string& target, const struct stat& st)
{
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        throw Failure{errorText(errno)};
    if ((st.st_mode & 0222) == 0)
        throw Failure{errorText(EACCES)};
}

// The mode a newly created file gets: 0666 less the process's mask, read
// without changing it (setting it back and forth would race other threads).
mode_t newFileMode()
{
    mode_t mask = 022;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "Umask:", 6) == 0) {
                mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
                break;
            }
        std::fclose(f);
    }
    return 0666 & ~mask;
}

void writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw Failure{errorText(errno)};
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// A temporary file: its name, and its descriptor, which holds a lock on it
// until the file has been renamed or removed (so others see it is in use).
struct Temporary {
    std::string name;
    int fd = -1;
};

void release(Temporary& t)
{
    if (t.fd >= 0)
        ::close(t.fd);
    t.fd = -1;
}

// A fresh file beside target holding bytes, with the given mode, on disk.
Temporary writeTemporary(const std::string& target, std::string_view bytes, mode_t mode)
{
    Temporary t{folderOf(target) + "/." + nameOf(target) + ".XXXXXX"};
    t.fd = ::mkstemp(t.name.data()); // O_CREAT | O_EXCL: never an existing file or link
    if (t.fd < 0)
        throw Failure{errorText(errno)};
    try {
        ::flock(t.fd, LOCK_EX);
        writeAll(t.fd, bytes);
        if (::fchmod(t.fd, mode) != 0 || ::fsync(t.fd) != 0)
            throw Failure{errorText(errno)};
    } catch (...) {
        ::unlink(t.name.c_str());
        release(t);
        throw;
    }
    return t;
}

// Whether a folder entry is one of target's temporaries: "." name "." and
// the six characters mkstemp chose.
bool isTemporaryOf(std::string_view entry, std::string_view target)
{
    return entry.size() == target.size() + 8 && entry[0] == '.' && entry.substr(1, target.size()) == target &&
           entry[target.size() + 1] == '.';
}

// Removes the temporaries of target that a save left behind when it was
// killed: older than a few seconds (a save locks its file as it creates it)
// and locked by no one. Failures are ignored: the save goes on.
void removeLeftTemporaries(const std::string& target)
{
    const std::string folder = folderOf(target);
    const std::string name = nameOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        if (!isTemporaryOf(e->d_name, name))
            continue;
        const std::string path = folder + "/" + e->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat held {
        }, named{};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            now - held.st_mtime > 5 && ::lstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
            named.st_dev == held.st_dev)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

std::string readAll(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Failure{errorText(errno)};
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            throw Failure{errorText(err)};
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

void syncFolder(const std::string& file)
{
    const int fd = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

struct Pending {
    std::string target; // the resolved file
    bool existed = false;
    Temporary temporary; // the new content
    Temporary backup;    // a set's old content, while other files may still fail
    bool replaced = false;
};

} // namespace

std::optional<ReplaceFailure> replaceFiles(std::span<const FileContent> files)
{
    std::vector<Pending> pending(files.size());
    auto cleanUp = [&] {
        for (Pending& p : pending) {
            if (p.replaced) {
                // Put the old content back (or remove what was not there).
                if (p.existed)
                    ::rename(p.backup.name.c_str(), p.target.c_str());
                else
                    ::unlink(p.target.c_str());
            } else if (!p.backup.name.empty()) {
                ::unlink(p.backup.name.c_str());
            }
            if (!p.temporary.name.empty() && !p.replaced)
                ::unlink(p.temporary.name.c_str());
            release(p.temporary);
            release(p.backup);
        }
    };
    std::size_t current = 0;
    try {
        for (; current < files.size(); ++current) {
            Pending& p = pending[current];
            struct stat st {};
            p.target = resolveTarget(files[current].path, st, p.existed);
            if (p.existed)
                checkWritable(p.target, st);
            const mode_t mode = p.existed ? (st.st_mode & 07777) : newFileMode();
            removeLeftTemporaries(p.target);
            p.temporary = writeTemporary(p.target, files[current].bytes, mode);
            if (p.existed && files.size() > 1)
                p.backup = writeTemporary(p.target, readAll(p.target), mode);
        }
        for (current = 0; current < files.size(); ++current) {
            Pending& p = pending[current];
            if (::rename(p.temporary.name.c_str(), p.target.c_str()) != 0)
                throw Failure{errorText(errno)};
            p.replaced = true;
        }
    } catch (const Failure& f) {
        cleanUp();
        return ReplaceFailure{files[current].path, f.reason};
    }
    for (Pending& p : pending) {
        syncFolder(p.target);
        if (!p.backup.name.empty())
            ::unlink(p.backup.name.c_str());
        release(p.temporary);
        release(p.backup);
    }
    return std::nullopt;
}

} // namespace base
