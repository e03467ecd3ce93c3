#pragma once
// Files written whole or not at all. The new content goes to a file of unpredictable name beside the target,
// created exclusively and never through a link, is written and synced, and takes the target's name only when
// every step succeeded; on any failure the temporary file is removed and the old file stays byte for byte. A
// file the user may not write is never replaced (see IsReadOnlyFile), nor anything that is no regular file: a
// folder (EISDIR), a device, a pipe or a socket (ENODEV). A link at the target's name stays a link: the file it
// leads to is replaced, under the same rules. Failures keep the system's error number (errno) for the caller's
// message.
#include <QByteArray>
#include <QString>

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

    // errno of the first step that failed; 0 when none did.
    int Error() const { return error_; }

private:
    bool Fail(int errnum);

    QString target_;
    NewFileMode mode_;
    QByteArray final_;     // the target, its links followed
    QByteArray temporary_; // empty when there is none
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
