// Files of the drawing layer: writing pages as a PDF, encrypting a PDF (qpdf), rendering a page of an existing
// PDF (poppler), and writing any output beside its target and renaming it into place.
#pragma once

#include "render/pdf/displaylist.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace pdfdraw {

struct Encryption {
    QString owner, user;
    int strength = 0;     // 2 AES-128, 3 AES-256
    int permissions = 0;  // bits of PdfLibrary::EncodePermissions
};
enum PermissionBit {
    kPermPrint = 1, kPermCopy = 2, kPermChange = 4, kPermNotes = 8, kPermForms = 16, kPermAccess = 32,
    kPermAssemble = 64, kPermPrintFull = 128,
};

// Writes the pages as a PDF, encrypted when `encryption` is given.
QByteArray writePdf(const std::vector<std::shared_ptr<Page>>& pages, QString* error,
                    const Encryption* encryption = nullptr);
QByteArray encryptPdf(const QByteArray& pdf, const Encryption& encryption, QString* error);
// Writes bytes to fileName whole or not at all (AtomicFile). On failure error says why in
// Polish and systemError (when given) holds the system's error number, 0 when there is none.
bool writeFileAtomically(const QString& fileName, const QByteArray& bytes, QString* error, int* systemError = nullptr);

} // namespace pdfdraw
