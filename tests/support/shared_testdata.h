#pragma once
// The real files beside the project in ../shared/testdata (GEDCOM files written by other programs), read in place,
// never copied here. A lone clone has no such folder: a test that reads it begins with SKIP_WITHOUT_SHARED_TESTDATA()
// and takes its files from SharedTestdata("gedcom/royal92.ged").
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

// The folder, or a file in it; empty text when the folder is absent.
inline QString SharedTestdata(const QString& file = QString())
{
    const QString folder = QStringLiteral(VELTRANA_SHARED_TESTDATA);
    if (!QFileInfo(folder).isDir())
        return {};
    return file.isEmpty() ? folder : folder + QLatin1Char('/') + file;
}

#define SKIP_WITHOUT_SHARED_TESTDATA()                                                                             \
    do {                                                                                                            \
        if (SharedTestdata().isEmpty())                                                                             \
            GTEST_SKIP() << "reads the real files of ../shared/testdata, and ../shared/testdata is absent ("        \
                         << VELTRANA_SHARED_TESTDATA << ")";                                                        \
    } while (false)
