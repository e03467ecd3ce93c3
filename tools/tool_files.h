#pragma once
// Files named on a developer tool's command line. An input the tool needs is looked at as the program's readers
// look at a file, so that the tool says their reason; an output is written whole or not at all, and never in
// place of a folder, a device, a pipe or a socket.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include "services/atomic_file.h"
#include "services/regular_file.h"
#include "services/utilfunction.h"

// The readers' reason why path cannot be read within maxBytes; empty when it can. The program reads a missing
// project or template as an empty one: a tool given a name says instead that there is no such file.
inline QString InputProblem(const QString& path, qint64 maxBytes)
{
    QFile file;
    int errnum = 0;
    return OtworzDoOdczytu(path, maxBytes, file, &errnum) ? QString() : OpisBleduOdczytu(errnum);
}

// The writers' reason why bytes could not be written to path; empty when they were.
inline QString OutputProblem(const QString& path, const QByteArray& bytes)
{
    int errnum = 0;
    return WriteFileAtomically(path, bytes, NewFileMode::Shared, &errnum) ? QString() : OpisBleduPliku(errnum);
}

// The same for a picture, in the format its name's extension names.
inline QString OutputPictureProblem(const QString& path, const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QFileInfo(path).suffix().toLatin1());
    if (!writer.write(picture))
        return writer.errorString();
    return OutputProblem(path, bytes);
}
