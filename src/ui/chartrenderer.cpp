/*
 * Thin calls onto the program-wide gTrivoletDraw and gFileTemplates, which Create makes once and
 * Destroy deletes and nulls. Every call except Create, Destroy, SetMessageHandler and
 * TemplatePicture dereferences gTrivoletDraw without a check, so they all need Create to have run.
 * UseProgramSettings also needs gFileTemplates. The results of a drawing (the length, the preview,
 * the fan centre and the error) are read back after Generate or GeneratePlotter.
 */
#include "ui/chartrenderer.h"

#include "project/tq_filetemplates.h"
#include "project/tq_trivoletprojekt.h"
#include "services/globalneunit.h"

#include "render/tq_trivoletdraw.h"

namespace ChartRenderer {

void Create()
{
    // Calling Create twice keeps the existing objects.
    if (!gTrivoletDraw)
        gTrivoletDraw = new TQ_TrivoletDraw;
    if (!gFileTemplates)
        gFileTemplates = new TQ_FileTemplates;
}

void Destroy()
{
    delete gTrivoletDraw;
    gTrivoletDraw = nullptr;
    delete gFileTemplates;
    gFileTemplates = nullptr;
}

bool Generate(TQ_TrivoletProjekt* project, const QString& outFile, int mode, const QString& workDir)
{
    return gTrivoletDraw->GenerateView(false, QString(), project, outFile, mode, workDir);
}

bool GeneratePlotter(TQ_TrivoletProjekt* project, const QString& outFile, const QString& workDir)
{
    // The plotter page is always written as PDF, whatever mode the preview uses.
    return gTrivoletDraw->GenerateView(true, QStringLiteral("AX"), project, outFile, kModePdf, workDir);
}

double PrintedLength()
{
    return gTrivoletDraw->PrintedLength;
}

const QByteArray* Preview()
{
    // This is not a copy: the bytes stay with the renderer.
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

bool LastFailureWasWriting()
{
    return gTrivoletDraw->LastFailure == TQ_RenderFailure::Writing;
}

QString PhotoFile(TQ_DaneItem& cell)
{
    // The cut the last preview drew: the live photo then matches the picture around it.
    return gTrivoletDraw->PreparePhotoFile(MultimediaFilePath(cell.Picture), &cell, cell.PhotoRect,
                                           gTrivoletDraw->PhotoPixelsPerPoint);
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

void UseProgramSettings(const QString& templatesFolder)
{
    gFileTemplates->SetFolder(templatesFolder);
    gFileTemplates->SetPassphrase(gTemplatePassphrase);
    // This replaces any store given earlier by SetTemplates.
    gTrivoletDraw->Templates = gFileTemplates;
    gTrivoletDraw->PdfOwnerPassword = gPdfOwnerPassword;
}

QByteArray TemplatePicture(const QString& name)
{
    // This is the only call that tolerates a missing renderer or store.
    TQ_FileTemplates* store = gTrivoletDraw ? gTrivoletDraw->Templates : nullptr;
    const TQ_FileTemplate* entry = store ? store->GetTemplate(name, true) : nullptr;
    // A template entry of size 0 counts as unreadable.
    return entry && entry->Size > 0 ? entry->Data : QByteArray();
}

} // namespace ChartRenderer
