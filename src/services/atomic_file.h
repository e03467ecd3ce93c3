#pragma once
// Files written whole or not at all. The new content goes to a file of unpredictable name beside the target,
// created exclusively and never through a link, is written and synced, and takes the target's name only when
// every step succeeded; on any failure the temporary file is removed and the old file stays byte for byte. A
// file the user may not write is never replaced (see IsReadOnlyFile), nor anything that is no regular file: a
// folder (EISDIR), a device, a pipe or a socket (ENODEV). A link at the target's name stays a link: the file it
// leads to is replaced, under the same rules, unless the system would not let the user follow the link (see
// kUntrustedLinkError). A replaced file keeps its mode, and its owner and group as far as the user may give them.
// Failures keep the system's error number (errno) for the caller's message.
#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

// The reason for a link the writers do not follow, as the system does not (fs.protected_symlinks): one in a
// folder anybody may write to and nobody may clear of others' files (world-writable and sticky, as /tmp) that
// belongs neither to the user nor to the folder's owner. Somebody else may have planted it there, so that a file
// of the user's own would be replaced. The rule holds whether the system's own switch is on or not. The system
// says EACCES, which would tell the user nothing; no error number is this one.
constexpr int kUntrustedLinkError = 1 << 16;

// Mode of a file the write makes anew; a replaced file keeps its own.
enum class NewFileMode {
    Private, // 0600: the program's own files (settings, cuts, downloads, temporary copies)
    Shared,  // 0666 less the user's umask, as for any document the user makes
};

class AtomicFile {
public:
    explicit AtomicFile(const QString& target, NewFileMode mode = NewFileMode::Shared);
    ~AtomicFile(); // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Open();
    bool Write(const char* data, qint64 size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Syncs, closes and renames over the target; false (and the target untouched) when any step failed.
    bool Commit();
    // Drops what was written; the target stays as it was.
    void Cancel();

    // errno of the first step that failed (or kUntrustedLinkError); 0 when none did.
    int Error() const { return error_; }

private:
    // What a replaced file keeps.
    struct Kept {
        mode_t mode;
        uid_t owner;
        gid_t group;
    };

    bool Fail(int errnum);

    QString target_;
    NewFileMode mode_;
    int folder_ = -1;      // the folder of the target, its links followed; where the checks looked
    QByteArray name_;      // the target's name in that folder
    QByteArray temporary_; // in the same folder; empty when there is none
    std::optional<Kept> kept_;
    int fd_ = -1;
    int error_ = 0;
};

// The whole of bytes written to target as AtomicFile does; on failure *errnum (when given) is the errno.
bool WriteFileAtomically(const QString& target, const QByteArray& bytes, NewFileMode mode = NewFileMode::Shared,
                         int* errnum = nullptr);

// Whether path, its links followed, is an existing file that the user may not write: one without any write
// permission (which the superuser, whom the system lets write anything, respects too) or one the system would not
// let the user open for writing. The writers above refuse to replace it, with EACCES.
bool IsReadOnlyFile(const QString& path);

// A new empty file in folder named prefix followed by random letters, created exclusively with mode 0600 and
// never through a link: a name that nobody could have made beforehand. Empty (and *errnum set) on failure.
QString CreateUniqueFile(const QString& folder, const QString& prefix, int* errnum = nullptr);
