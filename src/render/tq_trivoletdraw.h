// The chart renderer: draws a project as one page through the drawing layer and hands it on
// as the preview JPEG, a PDF, a PNG or a JPEG file.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "project/tq_trivoletprojekt.h"
#include "render/pdf/pdflibrary.h"

class TQ_FileTemplates;

// Output modes of GenerateView.
enum TQ_RenderMode { kModePreview = 0, kModePdf = 1, kModePng = 2, kModeJpeg = 3 };

// What made the last GenerateView fail: the drawing or its output, writing the file, or the plotter roll.
enum class TQ_RenderFailure { None, Drawing, Writing, PlotterRoll };

struct TQ_Point {
    double x = 0;
    double y = 0;
};

class TQ_TrivoletDraw {
public:
    TQ_TrivoletDraw();
    ~TQ_TrivoletDraw();
    TQ_TrivoletDraw(const TQ_TrivoletDraw&) = delete;
    TQ_TrivoletDraw& operator=(const TQ_TrivoletDraw&) = delete;

    // Draws the whole chart and produces the output of mode (0 preview, 1 PDF, 2 PNG, 3 JPEG).
    // False when the plotter layout finds no roll for the sheet or an output could not be made;
    // LastError then holds the message for the user.
    bool GenerateView(bool plotterLayout, const QString& format, TQ_TrivoletProjekt* project,
                      const QString& outFile, int mode, const QString& workDir);
    // Renders one page (1-based) of an existing PDF into a PNG file at 300 dpi.
    bool ConvertPdfToPng(const QString& pdfFile, const QString& outFile, int page);

    // Page set-up: "" the fan page, "AX" the plotter page, "LOCAL" the sheet.
    bool SetupPage(const QString& format);
    bool FitPlotterRoll(bool done, double rollCm, double& width, double& height);
    double CmToPoints(double cm) const;

    // Layers, in drawing order.
    void DrawBackground();
    void DrawCorners();
    void DrawTrivolet();
    void DrawSideCaptions();
    void DrawHeaders();

    // Fan and cells.
    void DrawOutline(double startAngle, double endAngle);
    QString GenerationLabel(int g) const;
    void DrawPersonCell(PdfLibrary* dpl, double cx, double cy, double slotStart, double slotSpan, double R,
                        double band, int g, int index, bool outermost, bool paternal);
    // Where a cell stands: its item, its radius and band as drawn, and whether it is drawn and shows a photo.
    struct CellPlace {
        TQ_DaneItem* item = nullptr;
        double R = 0;
        double band = 0;
        double offsetY = 0;
        bool drawn = false;
        bool showsPhoto = false;
    };
    // Writes the cell's geometry (and the proband's photo square) into its item; draws nothing.
    CellPlace PlaceCell(double cx, double cy, double slotStart, double slotSpan, double R, double band, int g,
                        int index);
    // Every cell of the fan in drawing order, outermost ring first: visit(g, index, slotStart, slotSpan, R, band).
    void ForEachCell(const std::function<void(int, int, double, double, double, double)>& visit) const;
    // Starts a path and adds the closed outline of the current ring cell (CellPoints).
    void AddCellPath(PdfLibrary* dpl, double cx, double cy, bool outermost, double cellAngle);

    // Titles and side captions (drawn by the titles layer).
    void DrawHeaderItem(const TQ_NaglowekItem& item, double extraCm);
    void DrawHeaderFrame(int pozycja, double textWidth, double ascent, double x, double y, double pad,
                         double lineWidth, bool filled, int type, TColor lineColour, TColor fillColour);

    // Pictures (drawn by the background and photo layers).
    // A drawing-layer buffer with the bytes of a built-in picture, or 0.
    int LoadTemplatePicture(const QString& name);
    // The most pixels per point that the cut of a fitted photo keeps for print: 300 dpi.
    static constexpr double kPrintPhotoPixelsPerPoint = 300.0 / 72.0;
    QString PreparePhotoFile(const QString& photoPath, TQ_DaneItem* item, const TQ_Rect& frame,
                             double pixelsPerPoint = kPrintPhotoPixelsPerPoint);
    // Cuts every photo that the fan shows, on several threads, before its cells are drawn.
    void PreparePhotos();
    // Threads that cut photos at once; 0 for one a core. A setting for tests and benchmarks.
    static inline int PhotoCutThreads = 0;
    // False when the file does not load as a picture; true when it is drawn or there is nothing to draw.
    bool DrawPicture(const QString& file, const TQ_Rect& rect, int shape, TColor outlineColour);
    void AddFrameShapePath(double x, double y, double w, double h, int shape);
    // The photo step of a cell: ring cells clip to the cell outline, the proband to its disc.
    void DrawCellPhoto(TQ_DaneItem* item, double cx, double cy, double R, double offsetY, int g, bool outermost,
                       double cellAngle);

    // A model colour (0x00BBGGRR, -1 white) as the drawing layer's fill, line or text colour.
    void SetFillColour(TColor colour);
    void SetLineColour(TColor colour);
    void SetTextColour(TColor colour);
    // The photo frame of a ring cell from its written geometry (the preview view's rule).
    void ComputeCellPhotoRect(TQ_DaneItem* item) const;

    TQ_TrivoletProjekt* Project = nullptr;
    TQ_FileTemplates* Templates = nullptr;
    std::unique_ptr<PdfLibrary> PdfLib;
    double PointsPerInch = 72.0;
    double PageWidth = 0;
    double PageHeight = 0;
    double FanCenterX = 0;
    double FanCenterY = 0;
    // JPEG bytes of the last preview; null before the first one.
    std::unique_ptr<QByteArray> PreviewStream;
    double FanStart = 0;
    double FanEnd = 0;
    double FanRange = 0;
    double FanRadius = 0;
    double PrintedLength = 0;
    TQ_Point CellPoints[14];
    double CornerAngleOuter = 1.0;
    double CornerAngleInner = 1.0;
    QString WorkFolder;
    bool NoUpscale = true;
    // The photo cuts' resolution in the last drawing: print for a PDF, the raster's own for the preview and the
    // PNG and JPEG files.
    double PhotoPixelsPerPoint = kPrintPhotoPixelsPerPoint;

    // Owner password of exported PDFs (a setting; this is its default).
    QString PdfOwnerPassword;
    // Why the last GenerateView or ConvertPdfToPng failed, in the user's language; empty after success.
    QString LastError;
    TQ_RenderFailure LastFailure = TQ_RenderFailure::None;

private:
    // Cut files that could not be made in this drawing: not tried again until the next one.
    QSet<QString> FailedCuts;
    // A photo that could not be read or drawn, and the cells that show it: position -> the person's name.
    struct PhotoFailure {
        QString photo;
        std::map<int, QString> cells;
    };
    std::vector<PhotoFailure> PendingPhotoFailures;
    // Photos already named to the user in this run.
    QSet<QString> ReportedPhotos;

    // Each failed photo is named in one message at the end of the drawing, by its cells and its file.
    void NotePhotoFailure(const QString& photoPath, const TQ_DaneItem* item);
    void ReportPhotoFailures();
    static QString PhotoFailureMessage(const std::vector<PhotoFailure>& failures);

    bool ProduceOutput(bool plotterLayout, const QString& format, const QString& outFile, int mode);
    bool DrawPlotterLayout(const QString& format);
    void DrawSheetLayout();
    bool SaveDocument(const QString& outFile);
    bool RenderToFile(const QString& outFile, int fmt);
    // kind names the file's type in the messages ("PDF", "PNG", "JPEG").
    bool WriteOutput(const QString& outFile, const QString& kind, const std::function<bool(const QString&)>& write);
    bool RenderPreview();
    void DrawCellTexts(TQ_DaneItem* item, double cx, double cy, double A, double B, double R, double band,
                       double offsetY, int g, bool paternal, bool hasPhoto);
    // The part of a text of that size that this page could show: laying out more only costs time and memory.
    QString DrawnText(const QString& text, double textSizePt) const;
};


// Colour channel 0..255 to the library's 0..1.
double ColorChannelToUnit(double channel);
// 100 - v within 0..100; callers pass 10 x a visibility level.
int VisibilityToTransparency(int v);
// The face name the drawing layer understands: name + " [Bold]", " [Italic]" or " [BoldItalic]".
QString FontNameWithStyle(const QString& name, bool bold, bool italic);
double PointsToMm(double points);
double SheetBorderX(const TQ_Parametry& p);
double SheetBorderY(const TQ_Parametry& p);
double GenerationGapCm(const TQ_Parametry& p);
// The angle at radius c that covers the arc length of angle a at radius b.
double ObliczKatDlaStalejWysokosci(double a, double b, double c);
double ArcAngleOfLength(double length, double radius);
double NormalizeTextAngle(double angle, bool flip);
// A birth or a death date is given.
bool HasAnyDate(const TQ_DaneItem* item);
bool IsShortDataRange(const TQ_Parametry& p);
QString BirthDateText(const TQ_DaneItem* item, const QString& prefix);
QString DeathDateText(const TQ_DaneItem* item, const QString& prefix);
QString PersonCharacters(const TQ_DaneItem* item);
// The most characters of a line of text of that size that a page of that size could ever show: no letter is
// narrower than a fraction of the size, and no line on the page runs longer than the page's perimeter.
qsizetype MaxDrawnChars(double pageWidthPt, double pageHeightPt, double textSizePt);
// The text cut to at most max characters, never between the halves of a surrogate pair.
QString CutToDrawn(const QString& text, qsizetype max);
QString CollectUsedCharacters(const TQ_Dane& dane);

// Where the renderer's messages go (the windows show them; by default they are dropped).
void SetRenderMessageHandler(std::function<void(const QString&)> handler);
void ShowRenderMessage(const QString& text);
// The message that a sheet no plotter roll takes gives; the renderer shows it itself.
const QString& PlotterRollFailureText();

extern TQ_TrivoletDraw* gTrivoletDraw;
// The program's one template picture store, built with the renderer.
extern TQ_FileTemplates* gFileTemplates;
