#include "render/pdf/pdffiles.h"

#include "services/atomic_file.h"
#include "services/utilfunction.h"

#define POINTERHOLDER_TRANSITION 4
#include <cairo-pdf.h>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <set>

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

std::string number(double v)
{
    return QByteArray::number(v, 'f', 4).toStdString();
}

// Turns each outlined-text section that cairo marked into text painted by the viewer with render mode 1 or 2:
// the mark becomes "q <stroke colour, width, cap, dash> <mode> Tr" and its end "Q". Whatever cairo set inside
// the section (fill colour, alpha, font) is set again after the Q, because cairo goes on assuming it.
class OutlinedTextFilter : public QPDFObjectHandle::TokenFilter {
public:
    explicit OutlinedTextFilter(std::vector<TextOutlineStyle> styles) : styles_(std::move(styles)) {}

    void handleToken(const QPDFTokenizer::Token& token) override
    {
        if (token.getType() != QPDFTokenizer::tt_word) {
            operands_.push_back(token);
            return;
        }
        const std::string& op = token.getValue();
        if (reopen_) {
            // The section's own state comes back inside the level cairo opened after its "Q".
            reopen_ = false;
            if (op == "q") {
                flush();
                writeToken(token);
                writeSectionStart(styles_[next_ - 1]);
                return;
            }
            if (op == "EMC" && !sections_.empty() && sections_.back())
                closed_ = true;
            else
                writeSectionStart(styles_[next_ - 1]);
        }
        if (op == "BDC" || op == "BMC") {
            // cairo also marks ligatures with the same tag (ActualText); only the numbered marks are ours.
            const bool ours = op == "BDC" && firstOperandIs(std::string("/").append(kOutlinedTextTag)) &&
                hasOperand("/MCID") && next_ < styles_.size();
            sections_.push_back(ours);
            if (ours) {
                operands_.clear();
                writeSectionStart(styles_[next_++]);
                inside_ = true;
                depth_ = 0;
                restore_.clear();
                return;
            }
        } else if (op == "EMC" && !sections_.empty()) {
            const bool ours = sections_.back();
            sections_.pop_back();
            if (ours) {
                operands_.clear();
                if (!closed_)
                    write("\nQ\n");
                write(restore_);
                inside_ = false;
                closed_ = false;
                return;
            }
        } else if (inside_) {
            if (op == "q") {
                ++depth_;
            } else if (op == "Q" && depth_ == 0) {
                // cairo drops its clip with "Q q" inside the section: that Q must not pop the section's own
                // level, or the clip stays over the rest of the page. The section closes first and opens again.
                flush();
                write("\nQ\n");
                writeToken(token);
                restore_.clear();
                reopen_ = true;
                return;
            } else if (op == "Q") {
                --depth_;
            } else if (depth_ == 0 && kStateOperators.count(op))
                restore_ += text(token) + "\n";  // operands keep their leading space
        }
        flush();
        writeToken(token);
    }

    void handleEOF() override { flush(); }

private:
    inline static const std::set<std::string> kStateOperators = {
        "cs", "sc", "scn", "g", "rg", "k", "CS", "SC", "SCN", "G", "RG", "K", "w", "J", "j", "M", "d",
        "gs", "ri", "i", "Tf", "Tc", "Tw", "Tz", "TL", "Ts", "Tr"};

    bool firstOperandIs(const std::string& name) const
    {
        for (const auto& t : operands_) {
            if (t.getType() == QPDFTokenizer::tt_space || t.getType() == QPDFTokenizer::tt_comment)
                continue;
            return t.getType() == QPDFTokenizer::tt_name && t.getValue() == name;
        }
        return false;
    }
    bool hasOperand(const std::string& name) const
    {
        for (const auto& t : operands_) {
            if (t.getType() == QPDFTokenizer::tt_name && t.getValue() == name)
                return true;
        }
        return false;
    }
    // The operator with its operands, as written.
    std::string text(const QPDFTokenizer::Token& op) const
    {
        std::string s;
        for (const auto& t : operands_)
            s += t.getRawValue();
        return s + op.getRawValue();
    }
    void flush()
    {
        for (const auto& t : operands_)
            writeToken(t);
        operands_.clear();
    }
    void writeSectionStart(const TextOutlineStyle& s)
    {
        // Appended, not "literal" + string: GCC 12 takes the latter for an overlapping copy (-Wrestrict).
        std::string out = "\nq ";
        out += number(s.r) + " " + number(s.g) + " " + number(s.b) + " RG " + number(s.width) + " w " +
            std::to_string(int(s.cap == CAIRO_LINE_CAP_ROUND ? 1 : s.cap == CAIRO_LINE_CAP_SQUARE ? 2 : 0)) + " J ";
        if (s.dashOn > 0 || s.dashOff > 0) {
            out += '[';
            out += number(s.dashOn) + " " + number(s.dashOff) + "] 0 d ";
        }
        out += std::to_string(s.renderMode) + " Tr\n";
        write(out);
    }

    std::vector<TextOutlineStyle> styles_;
    size_t next_ = 0;
    std::vector<QPDFTokenizer::Token> operands_;
    std::vector<bool> sections_;
    bool inside_ = false;
    bool reopen_ = false;  // the section's level was closed for cairo's Q and opens again at the next operator
    bool closed_ = false;  // the section ended while closed: its end writes no Q
    int depth_ = 0;
    std::string restore_;
};

// Applies the encryption parameters to a writer.
bool setEncryption(QPDFWriter& writer, const Encryption& e, QString* error)
{
    if (e.strength != 2 && e.strength != 3) {
        *error = QStringLiteral("nieobsługiwany poziom szyfrowania %1").arg(e.strength);
        return false;
    }
    const int p = e.permissions;
    const qpdf_r3_print_e print = (p & kPermPrintFull) ? qpdf_r3p_full
        : (p & kPermPrint)                              ? qpdf_r3p_low
                                                        : qpdf_r3p_none;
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
    return true;
}

// Rewrites cairo's PDF: outlined texts get their render mode (the marks and the structure tree that cairo made
// for them go), and the file is encrypted when asked.
QByteArray finishPdf(const QByteArray& pdf, const std::vector<std::vector<TextOutlineStyle>>& outlines,
                     const Encryption* encryption, QString* error)
{
    try {
        // The rewritten page content is compressed again; the fastest level costs a few per cent of size.
        Pl_Flate::setCompressionLevel(1);  // zlib: best speed
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("document", pdf.constData(), size_t(pdf.size()));
        bool marked = false;
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        for (size_t i = 0; i < pages.size() && i < outlines.size(); ++i) {
            if (outlines[i].empty())
                continue;
            marked = true;
            pages[i].addContentTokenFilter(std::make_shared<OutlinedTextFilter>(outlines[i]));
            pages[i].getObjectHandle().removeKey("/StructParents");
        }
        if (marked) {
            QPDFObjectHandle root = document.getRoot();
            root.removeKey("/StructTreeRoot");
            root.removeKey("/MarkInfo");
        }
        QPDFWriter writer(document);
        writer.setOutputMemory();
        if (encryption && !setEncryption(writer, *encryption, error))
            return {};
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& ex) {
        // qpdf's own text is English and means nothing to the user.
        *error = QStringLiteral("błąd zapisu struktury dokumentu");
        return {};
    }
}

} // namespace

QByteArray writePdf(const std::vector<std::shared_ptr<Page>>& pages, QString* error, const Encryption* encryption)
{
    if (pages.empty()) {
        *error = QStringLiteral("dokument nie ma stron");
        return {};
    }
    QByteArray out;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(appendBytes, &out, pages.front()->width, pages.front()->height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Veltrana");
    cairo_t* cr = cairo_create(surface);
    std::vector<std::vector<TextOutlineStyle>> outlines(pages.size());
    bool anyOutline = false;
    for (size_t i = 0; i < pages.size(); ++i) {
        ReplayContext context;
        context.vector = true;
        context.textOutlines = &outlines[i];
        cairo_pdf_surface_set_size(surface, pages[i]->width, pages[i]->height);
        pages[i]->replay(cr, context);
        cairo_show_page(cr);
        anyOutline = anyOutline || !outlines[i].empty();
    }
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        *error = QStringLiteral("błąd rysowania nr %1").arg(int(status));
        return {};
    }
    if (!anyOutline && !encryption)
        return out;
    return finishPdf(out, outlines, encryption, error);
}

QByteArray encryptPdf(const QByteArray& pdf, const Encryption& e, QString* error)
{
    return finishPdf(pdf, {}, &e, error);
}

bool writeFileAtomically(const QString& fileName, const QByteArray& bytes, QString* error, int* systemError)
{
    int errnum = 0;
    const bool ok = WriteFileAtomically(fileName, bytes, NewFileMode::Shared, &errnum);
    if (systemError)
        *systemError = errnum;
    if (!ok)
        *error = fileName.isEmpty() ? QStringLiteral("brak nazwy pliku") : OpisBleduPliku(errnum);
    return ok;
}

} // namespace pdfdraw
