// Renderer entry: draws the layers in their fixed order and produces the output of the chosen mode.
#include "render/tq_trivoletdraw.h"

#include "project/tq_trivoletprojekt.h"
#include "render/drawable_project.h"
#include "render/rotate.h"
#include "services/atomic_file.h"
#include "services/globalneunit.h"
#include "services/utilfunction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>


TQ_TrivoletDraw* gTrivoletDraw = nullptr;
TQ_FileTemplates* gFileTemplates = nullptr;

namespace {

// Dpi of the preview and the PNG and JPEG files; at 72 points per inch that is 2 pixels per point.
constexpr double kPreviewDpi = 144.0;
// Dpi of the PNG that ConvertPdfToPng renders.
constexpr double kPdfRenderDpi = 300.0;
constexpr int kFormatJpeg = PdfLibrary::kFormatJpeg;
constexpr int kFormatPng = PdfLibrary::kFormatPng;
// Depth of the white bands laid over the sheet's edges on the plotter page.
constexpr double kWhiteBandCm = 0.2;
// The cut lines are 0.05 cm wide and dashed 0.2 cm on, 0.1 cm off.
constexpr double kCutLineWidthCm = 0.05;
constexpr double kCutDashOnCm = 0.2;
constexpr double kCutDashOffCm = 0.1;
constexpr int kAes128 = PdfLibrary::kStrengthAes128;

// Shown when no plotter roll fits the sheet; PlotterRollFailureText returns this same string.
const QString kRollFailure = QStringLiteral(
    "Nie można dopasować wymiarów wydruku do obsługiwanej rolki plotera. Ploter obsługuje rolki o wymiarach: "
    "42 cm, 59,4 cm i 84,1 cm");
const QString kPreviewFailure = QStringLiteral("Błąd podczas generowania widoku trivoleta");

// A function-local static, so the handler exists on first use whatever the order of static
// initialisation. It is empty until SetRenderMessageHandler is called.
std::function<void(const QString&)>& MessageHandler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}

// Whether a file can be made in the folder of path; the reason when not, from the system's error number (its
// own text is English). The probe has a name nobody could have made beforehand, and is removed at once.
bool CanCreate(const QString& path, QString* reason)
{
    int errnum = 0;
    const QString probe = CreateUniqueFile(QFileInfo(path).absolutePath(), QStringLiteral(".probe-"), &errnum);
    // reason must not be null: it is written on this failure path.
    if (probe.isEmpty()) {
        *reason = OpisBleduPliku(errnum);
        return false;
    }
    QFile::remove(probe);
    return true;
}

// Any format other than PNG is named JPEG.
QString RasterName(int format)
{
    return format == kFormatPng ? QStringLiteral("PNG") : QStringLiteral("JPEG");
}

} // namespace

// Replaces any earlier handler; an empty function silences messages again.
void SetRenderMessageHandler(std::function<void(const QString&)> handler)
{
    MessageHandler() = std::move(handler);
}

// With no handler set, the text is dropped.
void ShowRenderMessage(const QString& text)
{
    if (MessageHandler())
        MessageHandler()(text);
}

const QString& PlotterRollFailureText()
{
    return kRollFailure;
}

// Example: 128 gives about 0.502, and 255 gives 1.
double ColorChannelToUnit(double channel)
{
    return channel * (1.0 / 255.0);
}

// Example: 70 gives 30, while 120 gives 0 and -5 gives 100 after clamping.
int VisibilityToTransparency(int v)
{
    return std::clamp(100 - v, 0, 100);
}

// Bold with italic gives the one suffix " [BoldItalic]", not two suffixes.
QString FontNameWithStyle(const QString& name, bool bold, bool italic)
{
    if (bold && italic)
        return name + QStringLiteral(" [BoldItalic]");
    if (bold)
        return name + QStringLiteral(" [Bold]");
    if (italic)
        return name + QStringLiteral(" [Italic]");
    return name;
}

// The owner password starts at the built-in default; a caller may replace it before a PDF export.
TQ_TrivoletDraw::TQ_TrivoletDraw() : PdfOwnerPassword(QString::fromLatin1(kDefaultPdfOwnerPassword)) {}

TQ_TrivoletDraw::~TQ_TrivoletDraw() = default;

void TQ_TrivoletDraw::SetFillColour(TColor colour)
{
    // -1 becomes white (1, 1, 1) through TColorRGB's defaults; the line and text colours follow
    // the same path.
    const TColorRGB c(colour);
    PdfLib->SetFillColor(ColorChannelToUnit(c.R), ColorChannelToUnit(c.G), ColorChannelToUnit(c.B));
}

void TQ_TrivoletDraw::SetLineColour(TColor colour)
{
    const TColorRGB c(colour);
    PdfLib->SetLineColor(ColorChannelToUnit(c.R), ColorChannelToUnit(c.G), ColorChannelToUnit(c.B));
}

void TQ_TrivoletDraw::SetTextColour(TColor colour)
{
    const TColorRGB c(colour);
    PdfLib->SetTextColor(ColorChannelToUnit(c.R), ColorChannelToUnit(c.G), ColorChannelToUnit(c.B));
}

bool TQ_TrivoletDraw::GenerateView(bool plotterLayout, const QString& format, TQ_TrivoletProjekt* project,
                                   const QString& outFile, int mode, const QString& workDir)
{
    // The previous call's errors are cleared first, so LastError is empty after any success.
    LastError.clear();
    LastFailure = TQ_RenderFailure::None;
    Project = project;
    WorkFolder = workDir;
    if (!Project) {
        LastError = QStringLiteral("Brak projektu");
        LastFailure = TQ_RenderFailure::Drawing;
        return false;
    }
    // The layers draw a copy whose numbers they can draw; the cells get their geometry back from it.
    TQ_TrivoletProjekt drawn = DrawableProject(*project);
    // From here on, Project points at the local copy. Any return added before Project is restored
    // would leave it pointing at a destroyed object.
    Project = &drawn;
    // A fresh drawing-layer document is made for each call and released once the output is made.
    PdfLib = std::make_unique<PdfLibrary>();
    // A photo that failed in the last drawing is tried again: its file may have been mended meanwhile.
    FailedCuts.clear();
    PendingPhotoFailures.clear();
    // A raster shows no more of a photo than its own pixels; print keeps up to 300 dpi.
    const bool raster = mode == kModePreview || mode == kModePng || mode == kModeJpeg;
    // Example: at 144 dpi and 72 points per inch, a raster keeps 2 photo pixels per point; a PDF
    // keeps 300 / 72, about 4.17.
    PhotoPixelsPerPoint = raster ? kPreviewDpi / PointsPerInch : kPrintPhotoPixelsPerPoint;

    // The fan page is set up before any layer. The layers draw in this order, so later ones lie on
    // top.
    SetupPage(QString());
    DrawBackground();
    DrawCorners();
    DrawTrivolet();
    DrawSideCaptions();
    DrawHeaders();

    // The output comes before the geometry copy-back and the photo report, so those run whether or
    // not the output succeeded.
    const bool ok = ProduceOutput(plotterLayout, format, outFile, mode);
    PdfLib.reset();
    // The original project receives the cell geometry drawn on the copy, and only then becomes
    // Project again.
    CopyDrawnGeometry(drawn, *project);
    Project = project;
    ReportPhotoFailures();
    return ok;
}

bool TQ_TrivoletDraw::ProduceOutput(bool plotterLayout, const QString& format, const QString& outFile, int mode)
{
    PdfLibrary& dpl = *PdfLib;
    switch (mode) {
    case kModePdf:
        // The plotter page needs a roll that fits the sheet; without one the user sees the roll
        // message and no file is saved.
        if (plotterLayout) {
            if (!DrawPlotterLayout(format)) {
                LastError = kRollFailure;
                LastFailure = TQ_RenderFailure::PlotterRoll;
                ShowRenderMessage(kRollFailure);
                return false;
            }
        } else {
            // The sheet PDF is encrypted with AES-128 under the owner password and an empty user
            // password, so it opens without a password.
            const int permissions = PdfLibrary::EncodePermissions(1, 0, 0, 0, 0, 0, 0, 1);
            dpl.Encrypt(PdfOwnerPassword, QString(), kAes128, permissions);
            DrawSheetLayout();
        }
        return SaveDocument(outFile);
    case kModePng:
        return RenderToFile(outFile, kFormatPng);
    case kModeJpeg:
        return RenderToFile(outFile, kFormatJpeg);
    case kModePreview:
        return RenderPreview();
    default:
        // An unknown mode draws the chart but produces nothing, and counts as success.
        return true;
    }
}

// Page 1 holds the drawn chart. A new page is set up as the sheet, and page 1 is captured and
// drawn on it inside the sheet borders. Example: an 842-point-wide page with 30-point borders
// draws the chart 782 points wide.
void TQ_TrivoletDraw::DrawSheetLayout()
{
    PdfLibrary& dpl = *PdfLib;
    const TQ_Parametry& p = Project->Parametry;
    dpl.NewPage();
    SetupPage(QStringLiteral("LOCAL"));
    const double W = dpl.PageWidth();
    const double H = dpl.PageHeight();
    double bx = CmToPoints(SheetBorderX(p));
    double by = CmToPoints(SheetBorderY(p));
    // Borders that leave no inner area would draw the chart with no or negative size: drop them.
    if (!(W - 2 * bx > 0) || !(H - 2 * by > 0))
        bx = by = 0;
    const int captured = dpl.CapturePage(1);
    dpl.DrawCapturedPage(captured, bx, by, W - 2 * bx, H - 2 * by);
}

bool TQ_TrivoletDraw::DrawPlotterLayout(const QString& format)
{
    PdfLibrary& dpl = *PdfLib;
    const TQ_Parametry& p = Project->Parametry;
    dpl.NewPage();
    // The roll page set-up fails when no roll fits; nothing more is drawn, and the caller reports
    // the roll message.
    if (!SetupPage(format))
        return false;
    const double W = dpl.PageWidth();
    const double H = dpl.PageHeight();
    // dx and dy centre the sheet on the roll page: each is half the room left beside or above the
    // sheet.
    const double dx = (W - CmToPoints(p.KartkaWidth)) / 2;
    const double dy = (H - CmToPoints(p.KartkaHeight)) / 2;
    const double bx = CmToPoints(SheetBorderX(p));
    const double by = CmToPoints(SheetBorderY(p));

    const int captured = dpl.CapturePage(1);
    // The chart goes inside the sheet's own borders, so it loses both margins on each side.
    dpl.DrawCapturedPage(captured, dx + bx, dy + by, W - 2 * dx - 2 * bx, H - 2 * dy - 2 * by);

    dpl.SetFillColor(1, 1, 1);
    dpl.SetLineColor(1, 1, 1);
    // White bands J deep are drawn along the sheet's four edges, with white line and fill.
    const double J = CmToPoints(kWhiteBandCm);
    dpl.DrawBox(dx, dy, W - dx, J, 2);
    dpl.DrawBox(dx, H - dy - J, W - dx, J, 2);
    dpl.DrawBox(dx, dy, J, H - dy, 2);
    dpl.DrawBox(W - dx - J, dy, J, H - dy, 2);

    const double grey = ColorChannelToUnit(128);
    dpl.SetLineColor(grey, grey, grey);
    dpl.SetLineWidth(CmToPoints(kCutLineWidthCm));
    dpl.SetLineDash(CmToPoints(kCutDashOnCm), CmToPoints(kCutDashOffCm));
    // Dashed grey cut lines run across the whole page at the sheet's edges, only where the page is
    // larger than the sheet.
    if (dx > 0) {
        dpl.DrawLine(dx, 0, dx, H);
        dpl.DrawLine(W - dx - 1, 0, W - dx - 1, H);
    }
    if (dy > 0) {
        dpl.DrawLine(0, dy, W, dy);
        dpl.DrawLine(0, H - dy, W, H - dy);
    }
    // Dashing is switched off, so later lines are solid.
    dpl.SetLineDash(0, 0);
    return true;
}

// The drawing layer writes the target whole or not at all, so that a failed write never leaves a half-written
// file there. The folder is tried first: a failure of the drawing layer after that is the drawing's, and is
// not blamed on the disk.
bool TQ_TrivoletDraw::WriteOutput(const QString& outFile, const QString& kind,
                                  const std::function<bool(const QString&)>& write)
{
    // Every writing failure names the file; the system's reason, when known, follows after a blank
    // line.
    auto writingFailed = [&](const QString& reason) {
        LastFailure = TQ_RenderFailure::Writing;
        LastError = QStringLiteral("Nie można zapisać pliku [") + outFile + QStringLiteral("]!");
        if (!reason.isEmpty())
            LastError += QStringLiteral("\n\n") + reason;
        return false;
    };
    // An empty target fails as a writing error with no reason.
    if (outFile.isEmpty())
        return writingFailed(QString());
    QString reason;
    if (!CanCreate(outFile, &reason))
        return writingFailed(reason);
    if (!write(outFile)) {
        // Anything but a failed write went wrong before the disk.
        if (PdfLib->LastFailureWasWriting())
            return writingFailed(OpisBleduPliku(PdfLib->LastSystemError()));
        const QString detail = PdfLib->LastErrorText();
        LastFailure = TQ_RenderFailure::Drawing;
        LastError = QStringLiteral("Błąd podczas generowania pliku ") + kind;
        if (!detail.isEmpty())
            LastError += QStringLiteral("\n") + detail;
        return false;
    }
    return true;
}

bool TQ_TrivoletDraw::SaveDocument(const QString& outFile)
{
    // The drawing layer returns 0 on failure, so any other result counts as written.
    return WriteOutput(outFile, QStringLiteral("PDF"), [&](const QString& path) { return PdfLib->SaveToFile(path) != 0; });
}

bool TQ_TrivoletDraw::RenderToFile(const QString& outFile, int fmt)
{
    // Page 1 is rendered at the preview's 144 dpi in the chosen raster format.
    return WriteOutput(outFile, RasterName(fmt),
                       [&](const QString& path) { return PdfLib->RenderPageToFile(kPreviewDpi, 1, fmt, path) != 0; });
}

bool TQ_TrivoletDraw::RenderPreview()
{
    // The old preview is dropped first, so after a failure PreviewStream is null rather than
    // stale.
    PreviewStream.reset();
    PdfLib->SetRasterForScreen(1);
    // An empty byte array is taken as failure.
    QByteArray bytes = PdfLib->RenderPageToString(kPreviewDpi, 1, kFormatJpeg);
    if (bytes.isEmpty()) {
        LastError = kPreviewFailure;
        LastFailure = TQ_RenderFailure::Drawing;
        ShowRenderMessage(kPreviewFailure);
        return false;
    }
    PreviewStream = std::make_unique<QByteArray>(std::move(bytes));
    return true;
}

bool TQ_TrivoletDraw::ConvertPdfToPng(const QString& pdfFile, const QString& outFile, int page)
{
    LastError.clear();
    LastFailure = TQ_RenderFailure::None;
    // This uses a document of its own, replacing any PdfLib and releasing it at the end.
    PdfLib = std::make_unique<PdfLibrary>();
    bool ok = false;
    const int handle = PdfLib->DAOpenFileReadOnly(pdfFile, QString());
    if (handle) {
        const int pageRef = PdfLib->DAFindPage(handle, page);
        if (pageRef) {
            ok = WriteOutput(outFile, RasterName(kFormatPng), [&](const QString& path) {
                return PdfLib->DARenderPageToFile(handle, pageRef, kFormatPng, kPdfRenderDpi, path) != 0;
            });
        }
        // The file is closed whenever it was opened, whether or not the page rendered.
        PdfLib->DACloseFile(handle);
    }
    // A writing failure keeps WriteOutput's message. Any other failure, such as a file that does
    // not open or a page DAFindPage cannot find, still has LastFailure None and gets the
    // conversion message here.
    if (!ok && LastFailure != TQ_RenderFailure::Writing) {
        LastFailure = TQ_RenderFailure::Drawing;
        LastError = QStringLiteral("Nie można przekształcić pliku PDF: ") + pdfFile;
    }
    PdfLib.reset();
    return ok;
}
