#include "render/pdf/pdflibrary.h"

// Placeholder bodies: the real drawing lands next.
struct PdfLibrary::Impl {};

PdfLibrary::PdfLibrary() : d(std::make_unique<Impl>()) {}
PdfLibrary::~PdfLibrary() = default;

int PdfLibrary::SetPageDimensions(double width, double height) { return 0; }
int PdfLibrary::SetOrigin(int origin) { return 0; }
int PdfLibrary::SetGDIPlusOptions(int option, int value) { return 0; }
double PdfLibrary::PageWidth() const { return 0.0; }
double PdfLibrary::PageHeight() const { return 0.0; }
int PdfLibrary::NewPage() { return 0; }
int PdfLibrary::PageCount() const { return 0; }
int PdfLibrary::SelectPage(int page) { return 0; }
int PdfLibrary::SetPageTransparencyGroup(int colorSpace, int isolate, int knockout) { return 0; }
int PdfLibrary::SetFillColor(double r, double g, double b) { return 0; }
int PdfLibrary::SetLineColor(double r, double g, double b) { return 0; }
int PdfLibrary::SetTextColor(double r, double g, double b) { return 0; }
int PdfLibrary::SetLineWidth(double width) { return 0; }
int PdfLibrary::SetLineDash(double on, double off) { return 0; }
int PdfLibrary::SetLineCap(int cap) { return 0; }
int PdfLibrary::SetTransparency(int transparency) { return 0; }
int PdfLibrary::NewRGBAxialShader(const QString& name, double startX, double startY, double startR, double startG, double startB, double endX, double endY, double endR, double endG, double endB, int extend) { return 0; }
int PdfLibrary::SetFillShader(const QString& name) { return 0; }
int PdfLibrary::DrawBox(double left, double top, double width, double height, int option) { return 0; }
int PdfLibrary::DrawRoundedBox(double left, double top, double width, double height, double radius, int option) { return 0; }
int PdfLibrary::DrawCircle(double x, double y, double radius, int option) { return 0; }
int PdfLibrary::DrawLine(double x0, double y0, double x1, double y1) { return 0; }
int PdfLibrary::StartPath(double x, double y) { return 0; }
int PdfLibrary::AddLineToPath(double x, double y) { return 0; }
int PdfLibrary::AddCurveToPath(double c1x, double c1y, double c2x, double c2y, double endX, double endY) { return 0; }
int PdfLibrary::AddArcToPath(double cx, double cy, double sweep) { return 0; }
int PdfLibrary::AddBoxToPath(double left, double top, double width, double height) { return 0; }
int PdfLibrary::MovePath(double x, double y) { return 0; }
int PdfLibrary::ClosePath() { return 0; }
int PdfLibrary::DrawPath(int option) { return 0; }
int PdfLibrary::SetClippingPath() { return 0; }
int PdfLibrary::SaveState() { return 0; }
int PdfLibrary::LoadState() { return 0; }
int PdfLibrary::AddTrueTypeSubsettedFont(const QString& name, const QString& characters, int options) { return 0; }
int PdfLibrary::SelectFont(int fontId) { return 0; }
QString PdfLibrary::FontFamilyLoaded(int fontId) const { return {}; }
int PdfLibrary::SetTextSize(double size) { return 0; }
int PdfLibrary::SetTextMode(int mode) { return 0; }
int PdfLibrary::SetTextAlign(int align) { return 0; }
double PdfLibrary::GetTextWidth(const QString& text) { return 0.0; }
double PdfLibrary::GetTextAscent() { return 0.0; }
double PdfLibrary::GetTextDescent() { return 0.0; }
double PdfLibrary::GetTextHeight() { return 0.0; }
int PdfLibrary::DrawText(double x, double baseline, const QString& text) { return 0; }
int PdfLibrary::DrawRotatedText(double x, double y, double angle, const QString& text) { return 0; }
int PdfLibrary::DrawTextArc(double cx, double cy, double radius, double angle, const QString& text, int orientation) { return 0; }
int PdfLibrary::CreateBuffer(int size) { return 0; }
int PdfLibrary::AddToBuffer(int bufferId, const QByteArray& data) { return 0; }
int PdfLibrary::ReleaseBuffer(int bufferId) { return 0; }
int PdfLibrary::AddImageFromFile(const QString& fileName, int options) { return 0; }
int PdfLibrary::AddImageFromString(const QByteArray& source, int options) { return 0; }
int PdfLibrary::AddImageFromBuffer(int bufferId, int options) { return 0; }
int PdfLibrary::SelectImage(int imageId) { return 0; }
int PdfLibrary::ImageWidth() const { return 0; }
int PdfLibrary::ImageHeight() const { return 0; }
int PdfLibrary::DrawImage(double left, double top, double width, double height) { return 0; }
int PdfLibrary::FitImage(double left, double top, double width, double height, int hAlign, int vAlign, int rotate) { return 0; }
int PdfLibrary::DrawImageMatrix(double a, double b, double c, double d, double e, double f) { return 0; }
int PdfLibrary::CapturePage(int page) { return 0; }
int PdfLibrary::DrawCapturedPage(int captureId, double left, double top, double width, double height) { return 0; }
int PdfLibrary::SaveToFile(const QString& fileName) { return 0; }
QByteArray PdfLibrary::RenderPageToString(double dpi, int page, int format) { return {}; }
int PdfLibrary::RenderPageToFile(double dpi, int page, int format, const QString& fileName) { return 0; }
int PdfLibrary::AnsiStringResultLength() const { return 0; }
int PdfLibrary::EncodePermissions(int canPrint, int canCopy, int canChange, int canAddNotes, int canFillForms, int canCopyForAccess, int canAssemble, int canPrintFull) { return 0; }
int PdfLibrary::Encrypt(const QString& owner, const QString& user, int strength, int permissions) { return 0; }
int PdfLibrary::EncryptFile(const QString& inFile, const QString& outFile, const QString& owner, const QString& user, int strength, int permissions) { return 0; }
int PdfLibrary::LoadFromFile(const QString& fileName, const QString& password) { return 0; }
int PdfLibrary::DAOpenFileReadOnly(const QString& fileName, const QString& password) { return 0; }
int PdfLibrary::DAFindPage(int fileHandle, int page) { return 0; }
int PdfLibrary::DARenderPageToFile(int fileHandle, int pageRef, int options, double dpi, const QString& fileName) { return 0; }
int PdfLibrary::DACloseFile(int fileHandle) { return 0; }
QString PdfLibrary::LastErrorText() const { return {}; }
