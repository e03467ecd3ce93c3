// "The file loaded last": a data file counts as already loaded only while its path, size and modification
// time are those seen at its load, so that a file changed on disk is loaded again rather than served stale.
#pragma once

#include <QString>

class TPlikWczytany {
public:
    // Remembers the file as it is on disk now (call it before reading the file, so that a change made
    // during the read shows next time).
    void Zapamietaj(const QString& path);
    void Zapomnij();
    // The same path, and the file still has the size and modification time it had when remembered.
    bool TenSam(const QString& path) const;
    const QString& Sciezka() const { return path_; }
    bool Pusty() const { return path_.isEmpty(); }

private:
    QString path_;
    qint64 size_ = -1;
    qint64 mtimeMs_ = -1;
};
