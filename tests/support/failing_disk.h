#pragma once
// Ways to make a file write fail in a test. Any user: a limit on the size of the files this process writes (a
// longer write fails with EFBIG, as a full disk fails with ENOSPC). Root only: a small disk of its own, full.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace failing_disk {

// While it lives, no file of this process grows past `bytes`; SIGXFSZ is ignored so the write only fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*handler_)(int) = SIG_DFL;
};

// A small tmpfs mounted on a temporary folder (only root may mount), unmounted when it goes. Put the files the
// test needs there, then Fill() takes every byte left.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes = 256)
    {
        if (geteuid() != 0) {
            reason_ = "a disk of its own is mounted only as root";
            return;
        }
        if (!folder_.isValid()
            || mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", 0,
                     QByteArray("size=" + QByteArray::number(kilobytes) + "k,mode=0755").constData())
                   != 0) {
            reason_ = "cannot mount a tmpfs here";
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk()
    {
        if (mounted_)
            umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Empty when the disk is there; else why not (the test skips with it).
    const char* Reason() const { return reason_; }
    QString Path(const QString& name = QString()) const { return name.isEmpty() ? folder_.path() : QDir(folder_.path()).filePath(name); }
    // Writes a filler until the disk refuses another byte.
    void Fill() const
    {
        QFile filler(Path(".filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        filler.write(block.left(1));
    }

private:
    QTemporaryDir folder_;
    const char* reason_ = "";
    bool mounted_ = false;
};

} // namespace failing_disk
