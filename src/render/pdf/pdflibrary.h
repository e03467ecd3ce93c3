// The drawing layer: a PDF document of pages drawn in points, written as a PDF (optionally encrypted) or
// rasterised to PNG/JPEG, plus rendering a page of an existing PDF. The renderer speaks only these operations;
// cairo, Pango, qpdf and poppler stay behind the private implementation.
//
// Conventions: lengths in points, colours red/green/blue 0..1, angles in degrees. With SetOrigin(1) the origin
// is the page's top left and y grows downwards; with origin 0 (the default of a new page) it is the bottom left
// and y grows upwards. Visual directions (clockwise sweeps, text rotation) do not depend on the origin.
// Operations that the original library reports by an int keep that: 1 success, 0 failure; ids start at 1.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class PdfLibrary {
public:
    PdfLibrary();
    ~PdfLibrary();
    PdfLibrary(const PdfLibrary&) = delete;
    PdfLibrary& operator=(const PdfLibrary&) = delete;

    // Output formats of the rendering operations.
    static constexpr int kFormatJpeg = 1;
    static constexpr int kFormatPng = 5;
    // Encryption strengths.
    static constexpr int kStrengthAes128 = 2;
    static constexpr int kStrengthAes256 = 3;

    // --- Pages ---
    // Size of the selected page in points; 1, or 0 for a size that is not positive and finite.
    int SetPageDimensions(double width, double height);
    // 1: origin at the top left, y down; 0: bottom left, y up.
    int SetOrigin(int origin);
    // Rendering hints of the original library; accepted and ignored (antialiasing is always on).
    int SetGDIPlusOptions(int option, int value);
    double PageWidth() const;
    double PageHeight() const;
    // Appends a page of the selected page's size, selects it; returns the new page count.
    int NewPage();
    int PageCount() const;
    // Selects page n (1-based); 0 when there is no such page.
    int SelectPage(int page);
    // Transparency groups are implicit in the output; accepted for compatibility.
    int SetPageTransparencyGroup(int colorSpace, int isolate, int knockout);

    // --- Paint state (saved and restored by SaveState/LoadState) ---
    int SetFillColor(double r, double g, double b);
    int SetLineColor(double r, double g, double b);
    int SetTextColor(double r, double g, double b);
    int SetLineWidth(double width);
    // Dash pattern; (0, 0) is solid.
    int SetLineDash(double on, double off);
    // 0 butt, 1 round, 2 projecting square.
    int SetLineCap(int cap);
    // 0 opaque .. 100 invisible; applies to fills, strokes, text and images.
    int SetTransparency(int transparency);
    // A named two-colour axial gradient in page coordinates; extend 0 paints nothing beyond its end points,
    // any other value continues the end colours.
    int NewRGBAxialShader(const QString& name, double startX, double startY, double startR, double startG,
                          double startB, double endX, double endY, double endR, double endG, double endB,
                          int extend);
    // Fills now use the named shader, until the next SetFillColor. 0 for an unknown name.
    int SetFillShader(const QString& name);

    // --- Shapes: box = left, top, width, height; option 0 outline, 1 fill, 2 fill and outline ---
    int DrawBox(double left, double top, double width, double height, int option);
    int DrawRoundedBox(double left, double top, double width, double height, double radius, int option);
    int DrawCircle(double x, double y, double radius, int option);
    int DrawLine(double x0, double y0, double x1, double y1);
    // The path is the library's own: it survives DrawPath and SetClippingPath and is cleared by StartPath.
    int StartPath(double x, double y);
    int AddLineToPath(double x, double y);
    int AddCurveToPath(double c1x, double c1y, double c2x, double c2y, double endX, double endY);
    // Arc about (cx, cy) from the current point; sweep in degrees, positive clockwise.
    int AddArcToPath(double cx, double cy, double sweep);
    // Adds a closed box as its own sub-path (anticlockwise on the page, like the PDF "re" operator).
    int AddBoxToPath(double left, double top, double width, double height);
    // Starts a new sub-path at (x, y).
    int MovePath(double x, double y);
    int ClosePath();
    int DrawPath(int option);
    // Intersects the clip with the current path (non-zero winding).
    int SetClippingPath();
    int SaveState();
    int LoadState();

    // --- Text ---
    // Registers a font; " [Bold]", " [Italic]", " [BoldItalic]" at the end of the name pick the face. Fonts are
    // found through fontconfig (an unknown family falls back to a substitute). The output embeds subsets of
    // the glyphs actually drawn, so `characters` is only a hint. Returns a font id (>= 1), 0 on failure.
    int AddTrueTypeSubsettedFont(const QString& name, const QString& characters, int options);
    int SelectFont(int fontId);
    // Family name of the face that a font id resolved to (e.g. "Liberation Sans" for "Arial").
    QString FontFamilyLoaded(int fontId) const;
    int SetTextSize(double size);
    double GetTextSize() const;
    // 0 fill, 1 outline, 2 fill then outline (line colour and width), 3 invisible.
    int SetTextMode(int mode);
    // 0 left, 1 centre, 2 right: where the x of DrawText/DrawRotatedText lies on the line.
    int SetTextAlign(int align);
    double GetTextWidth(const QString& text);
    double GetTextAscent();
    double GetTextDescent();
    // Ascent plus descent of the selected font at the text size.
    double GetTextHeight();
    int DrawText(double x, double baseline, const QString& text);
    // Text turned about (x, y) by angle degrees anticlockwise; y is the baseline.
    int DrawRotatedText(double x, double y, double angle, const QString& text);
    // Text along the circle of radius about (cx, cy), baseline on the circle, starting at angle (0 up,
    // clockwise). Orientation 0: letters upright outside the circle reading clockwise; 1: inside, reading
    // anticlockwise.
    int DrawTextArc(double cx, double cy, double radius, double angle, const QString& text, int orientation);

    // --- Images ---
    int CreateBuffer(int size);
    int AddToBuffer(int bufferId, const QByteArray& data);
    int ReleaseBuffer(int bufferId);
    // Returns an image id >= 1, or 0 when the data cannot be read as a picture. Options 0 and 6 both keep an
    // alpha channel. A JPEG keeps its original bytes in the PDF.
    int AddImageFromFile(const QString& fileName, int options);
    int AddImageFromString(const QByteArray& source, int options);
    int AddImageFromBuffer(int bufferId, int options);
    // Decodes a picture ahead into the cache that every library shares, so that adding the same bytes later
    // finds it decoded; safe from any thread. False when the bytes are not a readable picture.
    static bool PrepareImage(const QByteArray& source);
    int SelectImage(int imageId);
    int ImageWidth() const;
    int ImageHeight() const;
    int DrawImage(double left, double top, double width, double height);
    // Keeps the aspect; alignment 0 start, 1 centre, 2 end; rotate is ignored (0 expected).
    int FitImage(double left, double top, double width, double height, int hAlign, int vAlign, int rotate);
    // Maps the image's unit square (origin bottom left, y up) to the page (origin bottom left, y up).
    int DrawImageMatrix(double a, double b, double c, double d, double e, double f);

    // --- Captured pages ---
    // Takes page n out of the document and returns a capture id (0 on failure).
    int CapturePage(int page);
    int DrawCapturedPage(int captureId, double left, double top, double width, double height);

    // --- Output ---
    // Writes the document (encrypted when Encrypt was called); written beside the target and renamed, so a
    // failure leaves no partial file. 1 or 0.
    int SaveToFile(const QString& fileName);
    // Rasterises a page (painted white first) at dpi; format kFormatJpeg or kFormatPng. Empty on failure.
    QByteArray RenderPageToString(double dpi, int page, int format);
    int RenderPageToFile(double dpi, int page, int format, const QString& fileName);
    // 1: the rasters that follow are only looked at on the screen (the preview), drawn faster in ways that a
    // 144-dpi picture cannot show (coarser curves and edge smoothing); 0 (the default): exact, for files.
    int SetRasterForScreen(int screen);
    // Byte count of the last RenderPageToString result.
    int AnsiStringResultLength() const;
    // Permission flags: print, copy, change, annotate, fill forms, accessibility, assemble, high-quality print.
    static int EncodePermissions(int canPrint, int canCopy, int canChange, int canAddNotes, int canFillForms,
                                 int canCopyForAccess, int canAssemble, int canPrintFull);
    // Encrypts the document at SaveToFile. Strength kStrengthAes128 or kStrengthAes256; others refused (0).
    int Encrypt(const QString& owner, const QString& user, int strength, int permissions);
    // Encrypts an existing PDF file into outFile (beside it and renamed). 1 or 0.
    static int EncryptFile(const QString& inFile, const QString& outFile, const QString& owner,
                           const QString& user, int strength, int permissions);

    // --- Reading existing PDF files ---
    // Replaces the document by blank pages of the sizes of a PDF file's pages (for PageCount and the sizes;
    // the content is read through the DA operations). 1 or 0.
    int LoadFromFile(const QString& fileName, const QString& password);
    // Direct access: a read-only handle (>= 1) or 0.
    int DAOpenFileReadOnly(const QString& fileName, const QString& password);
    // A page reference (>= 1) for page number n, or 0.
    int DAFindPage(int fileHandle, int page);
    // Renders a page to a file; options kFormatPng or kFormatJpeg. 1 or 0.
    int DARenderPageToFile(int fileHandle, int pageRef, int options, double dpi, const QString& fileName);
    int DACloseFile(int fileHandle);

    // Text of the last failure, in Polish: shown under the renderer's messages.
    QString LastErrorText() const;
    // The last failure was writing a file (not drawing it); then the system's error number, 0 when unknown.
    bool LastFailureWasWriting() const;
    int LastSystemError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

