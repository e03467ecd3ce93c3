// Files that are no regular file, made by a test in its own folder, and a check that a reader given one ends at
// once instead of waiting on it.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct SpecialFile {
    const char* what;
    QString path;
    int errnum; // what the opening for reading reports
};

// A socket bound at path and closed at once: the name stays.
inline bool MakeSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof(address.sun_path)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

// In dir, each named "<kind><suffix>": a pipe, a link to /dev/zero, a folder and a socket. Empty when the
// system does not let them be made.
inline std::vector<SpecialFile> MakeSpecialFiles(const QDir& dir, const QString& suffix)
{
    const QString pipe = dir.filePath(QStringLiteral("pipe") + suffix);
    const QString zero = dir.filePath(QStringLiteral("zero") + suffix);
    const QString folder = dir.filePath(QStringLiteral("folder") + suffix);
    const QString socket = dir.filePath(QStringLiteral("socket") + suffix);
    if (::mkfifo(QFile::encodeName(pipe).constData(), 0600) != 0 || !QFile::link(QStringLiteral("/dev/zero"), zero)
        || !dir.mkpath(folder))
        return {};
    if (!MakeSocket(socket))
        return {};
    return {{"pipe", pipe, ENODEV}, {"link to /dev/zero", zero, ENODEV}, {"folder", folder, EISDIR},
            {"socket", socket, ENODEV}};
}

// A character device at path with the numbers of /dev/null, so that whatever might reach it is lost harmlessly.
// Empty when made; else why not (only the superuser may make a device), for the test to skip with.
inline const char* MakeCharacterDevice(const QString& path)
{
    struct stat null {};
    if (::stat("/dev/null", &null) != 0 || !S_ISCHR(null.st_mode))
        return "there is no /dev/null to copy";
    if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, null.st_rdev) != 0)
        return errno == EPERM ? "only the superuser may make a device" : "the system would not make a device here";
    return "";
}

// Whether path (not followed when it is a link) is still a pipe, a character device or a folder, as made.
inline bool IsNodeOfKind(const QString& path, mode_t kind)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

// Runs read here (a window's handler too) under a watch: true when it ended within 30 s. A reader still waiting
// then for the writer of one of the pipes among files is let go (the pipe's writing end opened and closed, which it
// reads as an end of file), so that the test fails rather than hangs.
inline bool EndsAtOnce(const std::function<void()>& read, const std::vector<SpecialFile>& files = {})
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool late = false;
    std::thread watch([&] {
        std::unique_lock lock(mutex);
        if (ended.wait_for(lock, std::chrono::seconds(30), [&] { return done; }))
            return;
        late = true;
        while (!ended.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; })) {
            for (const SpecialFile& file : files) {
                const int fd = ::open(QFile::encodeName(file.path).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        }
    });
    read();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    ended.notify_all();
    watch.join();
    return !late;
}

// A copy of a small file made exactly bytes long (zeros after its end, stored sparse), as a picture file
// extended by anyone can be.
inline QString LongCopy(const QString& source, const QString& target, qint64 bytes)
{
    if (!QFile::copy(source, target))
        return {};
    QFile file(target);
    return file.resize(bytes) ? target : QString();
}
