#pragma once
// Scaled copies of picture files for the photo cells, and the program-wide list of temporary files
// that are deleted when the program ends.

#include <QString>
#include <QStringList>

class MiniaturyUnit {
public:
    MiniaturyUnit() = default;
    // Deletes every registered file, in the order registered; missing files are skipped.
    ~MiniaturyUnit();
    MiniaturyUnit(const MiniaturyUnit&) = delete;
    MiniaturyUnit& operator=(const MiniaturyUnit&) = delete;

    // "file_temp_unique_{GUID}.jpg" with a fresh upper-case GUID.
    static QString UniqueTempFileName();

    // aspect -1 fits the whole picture into width x height (a size of -1 follows the other one); any other
    // aspect (frame width / height) crops the largest centred part of that aspect and scales it to
    // width x height. Both sizes are then multiplied by factor. Writes BMP data to target, or to a unique
    // name in folder when target is empty, registers the file as temporary and returns its path; empty
    // text when nothing was written.
    QString MakeThumbnail(double aspect, const QString& source, const QString& target, const QString& folder,
                          int width, int height, double factor);

    // Registers a file to delete when the program ends.
    void AddTempFile(const QString& path) { tempFiles_.append(path); }
    const QStringList& TempFiles() const { return tempFiles_; }

private:
    QStringList tempFiles_;
};

// The program's one instance, alive for the whole run.
extern MiniaturyUnit gMiniatury;

// 32 lower-case hexadecimal characters of the MD5 of the text's UTF-8 bytes; names cached photo files.
QString MD5Hex(const QString& text);
