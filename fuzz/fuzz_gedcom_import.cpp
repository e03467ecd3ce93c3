// libFuzzer target: any bytes as a .ged file, read as the program reads a data file (YK_Baza::Import,
// whose GEDCOM path reads the file a piece at a time), and read again cut into small pieces, so that
// even a small input is cut. The two reads must give the same database.
#include "gedcom/gedcom_convert.h"
#include "genealogy/yk_baza.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QString& FilePath()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("fuzz.ged"));
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Messages about broken records would flood the output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    gGedcom().messageCallback = [](const QString&) {};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = FilePath();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
    file.close();

    YK_Baza baza;
    const bool ok = baza.Import(path, true, QString());

    YK_Baza pieces;
    _Gedcom doc;
    doc.messageCallback = [](const QString&) {};
    // Two threads are enough to read pieces out of order; more only cost time.
    const bool piecesOk = ImportGedcomFile(pieces, doc, path, 48, 2);
    if (piecesOk != ok || pieces.GetOsobaCount() != baza.GetOsobaCount()
        || pieces.GetRodzinaCount() != baza.GetRodzinaCount()
        || pieces.GetMultimediaCount() != baza.GetMultimediaCount()) {
        std::fprintf(stderr, "pieces read %s %d/%d/%d, the program's read %s %d/%d/%d\n", piecesOk ? "ok" : "failed",
                     pieces.GetOsobaCount(), pieces.GetRodzinaCount(), pieces.GetMultimediaCount(),
                     ok ? "ok" : "failed", baza.GetOsobaCount(), baza.GetRodzinaCount(), baza.GetMultimediaCount());
        std::abort();
    }
    // A failed read says why.
    if (!ok && baza.LastError.isEmpty())
        std::abort();
    return 0;
}
