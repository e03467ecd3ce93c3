#pragma once
// What the windows ask of the chart renderer: the preview picture, the export files, a PDF page as a picture
// and the cut photo of a cell. One place that holds the program's renderer.
#include <QByteArray>
#include <QPointF>
#include <QString>
#include <functional>

class TQ_TrivoletProjekt;
class TQ_DaneItem;
class TQ_FileTemplates;

namespace ChartRenderer {

void Create();
void Destroy();
// mode 0 the preview picture, 1 PDF, 2 PNG, 3 JPEG file.
bool Generate(TQ_TrivoletProjekt* project, const QString& outFile, int mode, const QString& workDir);
// The PDF for the print service: the sheet laid out on the plotter roll. False also when no roll takes the
// sheet (the renderer says so itself).
bool GeneratePlotter(TQ_TrivoletProjekt* project, const QString& outFile, const QString& workDir);
// Centimetres of roll that the last plotter page takes.
double PrintedLength();
// JPEG bytes of the last preview; null before the first.
const QByteArray* Preview();
// The fan's centre on the chart page of the last drawing, in page points.
QPointF FanCentre();
QString LastError();
// The last Generate failed writing its file (not drawing it).
bool LastFailureWasWriting();
QString PhotoFile(TQ_DaneItem& cell);
bool ConvertPdfPage(const QString& pdfFile, const QString& outFile, int page);
void SetMessageHandler(std::function<void(const QString&)> handler);
void SetNoUpscale(bool on);
void SetTemplates(TQ_FileTemplates* templates);
// The program's one template picture store: its folder and the configured passphrase are set and the
// renderer is given the store; nothing is written into the folder. Also hands the renderer the configured PDF
// owner password.
void UseProgramSettings(const QString& templatesFolder);
// A built-in picture ("tlo_3.shp") as the renderer reads it, from the renderer's store; empty when there is
// no store or the picture cannot be read.
QByteArray TemplatePicture(const QString& name);

} // namespace ChartRenderer
