#include "ui/chartrenderer.h"

#include "project/tq_trivoletprojekt.h"
#include "services/globalneunit.h"

// The renderer is built by its own part of the program; until it is there, the windows run without pictures.
#if __has_include("render/tq_trivoletdraw.h")
#include "render/tq_trivoletdraw.h"

namespace ChartRenderer {

void Create()
{
    if (!gTrivoletDraw)
        gTrivoletDraw = new TQ_TrivoletDraw;
}

void Destroy()
{
    delete gTrivoletDraw;
    gTrivoletDraw = nullptr;
}

bool Available()
{
    return true;
}

bool Generate(TQ_TrivoletProjekt* project, const QString& outFile, int mode, const QString& workDir)
{
    return gTrivoletDraw->GenerateView(false, QString(), project, outFile, mode, workDir);
}

const QByteArray* Preview()
{
    return gTrivoletDraw->PreviewStream.get();
}

QPointF FanCentre()
{
    return {gTrivoletDraw->FanCenterX, gTrivoletDraw->FanCenterY};
}

QString LastError()
{
    return gTrivoletDraw->LastError;
}

QString PhotoFile(TQ_DaneItem& cell)
{
    return gTrivoletDraw->PreparePhotoFile(MultimediaFilePath(cell.Picture), &cell, cell.PhotoRect);
}

bool ConvertPdfPage(const QString& pdfFile, const QString& outFile, int page)
{
    return gTrivoletDraw->ConvertPdfToPng(pdfFile, outFile, page);
}

void SetMessageHandler(std::function<void(const QString&)> handler)
{
    SetRenderMessageHandler(std::move(handler));
}

void SetNoUpscale(bool on)
{
    gTrivoletDraw->NoUpscale = on;
}

void SetTemplates(TQ_FileTemplates* templates)
{
    gTrivoletDraw->Templates = templates;
}

} // namespace ChartRenderer

#else

namespace ChartRenderer {

namespace {
std::function<void(const QString&)> gMessages;
} // namespace

void Create() {}
void Destroy() {}
bool Available()
{
    return false;
}
bool Generate(TQ_TrivoletProjekt*, const QString&, int, const QString&)
{
    return false;
}
const QByteArray* Preview()
{
    return nullptr;
}
QPointF FanCentre()
{
    return {};
}
QString LastError()
{
    return {};
}
QString PhotoFile(TQ_DaneItem&)
{
    return {};
}
bool ConvertPdfPage(const QString&, const QString&, int)
{
    return false;
}
void SetMessageHandler(std::function<void(const QString&)> handler)
{
    gMessages = std::move(handler);
}
void SetNoUpscale(bool) {}
void SetTemplates(TQ_FileTemplates*) {}

} // namespace ChartRenderer

#endif
