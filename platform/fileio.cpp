/*
 * Opens, reads, writes, seeks and closes files through POSIX descriptors, and adds share modes
 * that hold between the handles of this process. Opening and creating both turn the mode into an
 * entry, open the descriptor and pass it to Admit, which compares it with the other handles of the
 * same file and records it in one locked table. FileClose takes the entry out again, so handles
 * should be closed through it. The opening, reading, writing and seeking calls report failure as
 * -1 with the reason in errno.
 */
#include "platform/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace {

// The access a handle was opened with and what it denies to the other handles of its file.
struct TShareEntry {
    // Device and inode identify the file itself, so different paths or hard links to it are still
    // checked against each other.
    std::pair<dev_t, ino_t> File;
    bool Reads = false;
    bool Writes = false;
    bool DenyRead = false;
    bool DenyWrite = false;
};

// Tested both ways, since either handle may be the one that denies. If a reads and denies writing,
// a later b that writes is refused even when b denies nothing.
bool Conflicts(const TShareEntry& a, const TShareEntry& b) {
    return (a.Reads && b.DenyRead) || (a.Writes && b.DenyWrite) || (b.Reads && a.DenyRead) ||
           (b.Writes && a.DenyWrite);
}

// Handles this process opened, by descriptor and by file.
struct TShareTable {
    // Guards both maps. The methods below do not take it, so the caller must hold it.
    std::mutex Lock;
    std::unordered_map<int, TShareEntry> ByHandle;
    std::multimap<std::pair<dev_t, ino_t>, int> ByFile;

    // Both maps must change together: Admits looks handles up with at(), which throws if ByFile
    // names one that ByHandle lacks. An unknown handle is ignored.
    void Forget(int handle) {
        auto it = ByHandle.find(handle);
        if (it == ByHandle.end()) return;
        auto [first, last] = ByFile.equal_range(it->second.File);
        for (auto f = first; f != last; ++f)
            if (f->second == handle) {
                ByFile.erase(f);
                break;
            }
        ByHandle.erase(it);
    }
    bool Admits(const TShareEntry& entry) const {
        auto [first, last] = ByFile.equal_range(entry.File);
        for (auto f = first; f != last; ++f)
            if (Conflicts(entry, ByHandle.at(f->second))) return false;
        return true;
    }
    void Record(int handle, const TShareEntry& entry) {
        Forget(handle);  // a number reused after a close that bypassed FileClose
        ByHandle.emplace(handle, entry);
        ByFile.emplace(entry.File, handle);
    }
};

TShareTable& Shares() {
    static TShareTable table;
    return table;
}

bool SplitShareMode(Cardinal mode, TShareEntry& entry) {
    switch (mode & 0x00F0) {
        case fmShareCompat:
        case fmShareDenyNone: return true;
        case fmShareExclusive: entry.DenyRead = entry.DenyWrite = true; return true;
        case fmShareDenyWrite: entry.DenyWrite = true; return true;
        case fmShareDenyRead: entry.DenyRead = true; return true;
        default: return false;
    }
}

// errno is set after the close, which could overwrite it.
int Fail(int handle, int error) {
    if (handle >= 0) ::close(handle);
    errno = error;
    return -1;
}

// Checks the freshly opened handle against the share table and records it; on a conflict the
// handle is closed before anything (truncation) touches the file.
int Admit(int handle, TShareEntry entry, bool truncate) {
    struct stat st {};
    if (::fstat(handle, &st) != 0) return Fail(handle, errno);
    // POSIX lets a directory be opened for reading, so it has to be refused here.
    if (S_ISDIR(st.st_mode)) return Fail(handle, EISDIR);
    entry.File = {st.st_dev, st.st_ino};
    auto& table = Shares();
    // Held from the check to the record, so two threads cannot both be admitted with conflicting
    // modes.
    std::lock_guard guard(table.Lock);
    if (!table.Admits(entry)) return Fail(handle, EBUSY);
    // Limited to regular files, as ftruncate fails on a pipe.
    if (truncate && S_ISREG(st.st_mode) && ::ftruncate(handle, 0) != 0) return Fail(handle, errno);
    table.Record(handle, entry);
    return handle;
}

}  // namespace

Integer FileOpen(const String& FileName, Cardinal Mode) {
    TShareEntry entry;
    int flags = O_CLOEXEC;
    switch (Mode & 0x0003) {
        case fmOpenRead: flags |= O_RDONLY; entry.Reads = true; break;
        case fmOpenWrite: flags |= O_WRONLY; entry.Writes = true; break;
        case fmOpenReadWrite: flags |= O_RDWR; entry.Reads = entry.Writes = true; break;
        default: return Fail(-1, EINVAL);
    }
    if (!SplitShareMode(Mode, entry)) return Fail(-1, EINVAL);
    // Opened outside the table's lock: opening a FIFO may wait for its other end.
    const int handle = ::open(FileName.c_str(), flags);
    if (handle < 0) return -1;
    return Admit(handle, entry, false);
}

Integer FileCreate(const String& FileName, Cardinal Mode) {
    TShareEntry entry;
    entry.Reads = entry.Writes = true;
    if (!SplitShareMode(Mode, entry)) return Fail(-1, EINVAL);
    // Not O_TRUNC: a file that another handle holds against us must survive the attempt.
    const int handle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (handle < 0) return -1;
    return Admit(handle, entry, true);
}

Integer FileRead(Integer Handle, void* Buffer, Cardinal Count) {
    ssize_t n;
    // The cap at INT_MAX keeps the result within Integer. A call interrupted by a signal is
    // repeated; a short read is returned as it is, and 0 means the end of the file.
    do n = ::read(Handle, Buffer, std::min<std::size_t>(Count, INT_MAX));
    while (n < 0 && errno == EINTR);
    return static_cast<Integer>(n);
}

Integer FileWrite(Integer Handle, const void* Buffer, Cardinal Count) {
    ssize_t n;
    do n = ::write(Handle, Buffer, std::min<std::size_t>(Count, INT_MAX));
    while (n < 0 && errno == EINTR);
    return static_cast<Integer>(n);
}

Int64 FileSeek(Integer Handle, Int64 Offset, Integer Origin) {
    int whence = 0;
    switch (Origin) {
        case 0: whence = SEEK_SET; break;
        case 1: whence = SEEK_CUR; break;
        case 2: whence = SEEK_END; break;
        default: errno = EINVAL; return -1;
    }
    return static_cast<Int64>(::lseek(Handle, static_cast<off_t>(Offset), whence));
}

Integer FileSeek(Integer Handle, Integer Offset, Integer Origin) {
    const Int64 position = FileSeek(Handle, static_cast<Int64>(Offset), Origin);
    // A position of 2^31 or more does not fit the 32-bit result; -1 from the wide version passes
    // through with its errno.
    if (position > INT32_MAX) {
        errno = EOVERFLOW;
        return -1;
    }
    return static_cast<Integer>(position);
}

void FileClose(Integer Handle) {
    if (Handle < 0) return;
    {
        auto& table = Shares();
        std::lock_guard guard(table.Lock);
        // Forgotten before the close: once closed, the number can be given to another thread's
        // file, whose new entry would then be removed.
        table.Forget(Handle);
    }
    ::close(Handle);
}

bool FileExists(const String& FileName) {
    struct stat st {};
    // stat follows symbolic links, so a dangling link counts as missing, as does a path that
    // cannot be examined.
    return ::stat(FileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DeleteFile(const String& FileName) {
    return ::unlink(FileName.c_str()) == 0;
}

String SysErrorMessage(Integer ErrorCode) {
    return std::error_code(ErrorCode, std::generic_category()).message();
}
