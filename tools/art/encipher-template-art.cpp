// Enciphers the built-in template pictures of a folder (tlo_N.jpg, naroznik_N.png) into the store the program
// reads (tlo_N.shp, naroznik_N.shp), with the shipped passphrase.
// Usage: encipher-template-art <folder> (the build runs it after make-template-art, see cmake/templates.cmake)
// The program itself never writes there: its folder may belong to someone else.
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include <cstdio>

#include "project/cryptograph.h"
#include "project/tq_filetemplates.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: encipher-template-art <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "encipher-template-art: no such folder: %s\n", argv[1]);
        return 1;
    }
    TQ_FileTemplates store;
    store.SetFolder(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
    if (!store.EncryptPlainPictures(QString::fromLatin1(kDefaultTemplatePassphrase))) {
        std::fprintf(stderr, "encipher-template-art: cannot encipher the pictures in %s\n", argv[1]);
        return 1;
    }
    return 0;
}
