// Small helpers for the GEDCOM tests: a document read from text held in the test.
#pragma once

#include "gedcom/gedcom.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Reads GEDCOM lines given as UTF-8 text (LF between lines, written as CR LF) into a new document.
inline std::unique_ptr<_Gedcom> ParseGedcomText(const QString& text)
{
    auto doc = std::make_unique<_Gedcom>();
    QString withCrLf = text;
    withCrLf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    doc->LoadBytes(withCrLf.toUtf8());
    doc->ParseRecords();
    return doc;
}

// The same, for raw bytes.
inline std::unique_ptr<_Gedcom> ParseGedcomBytes(const QByteArray& bytes)
{
    auto doc = std::make_unique<_Gedcom>();
    doc->LoadBytes(bytes);
    doc->ParseRecords();
    return doc;
}

inline QString SharedGedcomDir()
{
    return QStringLiteral(VELTRANA_SHARED_TESTDATA "/gedcom");
}
