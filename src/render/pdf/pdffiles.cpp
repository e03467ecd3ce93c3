#include "render/pdf/pdffiles.h"

#include <QSaveFile>

#define POINTERHOLDER_TRANSITION 4
#include <cairo-pdf.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace pdfdraw {

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(data), qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}

// The older handler takes Latin-1 passwords; a password outside it is passed as UTF-8.
std::string legacyPassword(const QString& password)
{
    for (QChar c : password) {
        if (c.unicode() > 0xFF)
            return password.toUtf8().toStdString();
    }
    return password.toLatin1().toStdString();
}

} // namespace

QByteArray writePdf(const std::vector<std::shared_ptr<Page>>& pages, QString* error)
{
    if (pages.empty()) {
        *error = QStringLiteral("the document has no page");
        return {};
    }
    QByteArray out;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(appendBytes, &out, pages.front()->width, pages.front()->height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Veltrana");
    cairo_t* cr = cairo_create(surface);
    ReplayContext context;
    context.vector = true;
    for (const auto& page : pages) {
        cairo_pdf_surface_set_size(surface, page->width, page->height);
        page->replay(cr, context);
        cairo_show_page(cr);
    }
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        *error = QString::fromUtf8(cairo_status_to_string(status));
        return {};
    }
    return out;
}

QByteArray encryptPdf(const QByteArray& pdf, const Encryption& e, QString* error)
{
    if (e.strength != 2 && e.strength != 3) {
        *error = QStringLiteral("unsupported encryption strength %1").arg(e.strength);
        return {};
    }
    const int p = e.permissions;
    const qpdf_r3_print_e print = (p & kPermPrintFull) ? qpdf_r3p_full
        : (p & kPermPrint)                              ? qpdf_r3p_low
                                                        : qpdf_r3p_none;
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("document", pdf.constData(), size_t(pdf.size()));
        QPDFWriter writer(document);
        writer.setOutputMemory();
        if (e.strength == 2) {
            const std::string user = legacyPassword(e.user), owner = legacyPassword(e.owner);
            writer.setR4EncryptionParametersInsecure(user.c_str(), owner.c_str(), p & kPermAccess, p & kPermCopy,
                                                     p & kPermAssemble, p & kPermNotes, p & kPermForms,
                                                     p & kPermChange, print, true, true);
        } else {
            const std::string user = e.user.toUtf8().toStdString(), owner = e.owner.toUtf8().toStdString();
            writer.setR6EncryptionParameters(user.c_str(), owner.c_str(), p & kPermAccess, p & kPermCopy,
                                             p & kPermAssemble, p & kPermNotes, p & kPermForms, p & kPermChange,
                                             print, true);
        }
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& ex) {
        *error = QString::fromUtf8(ex.what());
        return {};
    }
}

bool writeFileAtomically(const QString& fileName, const QByteArray& bytes, QString* error)
{
    if (fileName.isEmpty()) {
        *error = QStringLiteral("no file name");
        return false;
    }
    QSaveFile file(fileName);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace pdfdraw
