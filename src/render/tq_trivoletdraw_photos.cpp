// Photos in cells: a JPEG of just the part of the photo that a cell shows, at the resolution of the output, is
// cut once per run into the working folder (the cuts of one drawing on several threads before its cells are
// drawn) and then drawn clipped to the cell. A photo that cannot be read or drawn is named to the user once.
#include "render/tq_trivoletdraw.h"

#include "project/tq_trivoletprojekt.h"
#include "render/miniaturyunit.h"
#include "render/photo_cache.h"
#include "render/pdf/displaylist.h"
#include "render/picture_file_check.h"
#include "services/atomic_file.h"
#include "services/globalneunit.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <vector>

namespace {

constexpr int kShapeNone = 0;
constexpr int kShapeBox = 1;
constexpr int kShapeEllipse = 2;
constexpr int kShapeOctagon = 3;
constexpr double kOctagonCut = 0.2;
constexpr int kImageOptionAlpha = 6;
constexpr int kOptionOutline = 0;
constexpr TColor kPhotoOutlineGrey = 0x808080;
// A photo that is not fitted is kept at three times its frame's size, for print.
constexpr double kThumbnailFactor = 3.0;
constexpr int kCacheJpegQuality = 90;

// The JPEG written whole or not at all, so a file cut short (a crash, a full disk) never stands under the name
// that later drawings trust. Empty when it was not written: the next drawing makes the cut again.
QByteArray SaveJpegAtomically(const QImage& image, const QString& path)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(kCacheJpegQuality);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        return {};
    return WriteFileAtomically(path, jpeg, NewFileMode::Private) ? jpeg : QByteArray();
}

// The crop rectangle, measured on the photo enlarged by Zoom, in pixels of the source.
QRect SourceCut(const TQPictureInfo& info)
{
    const double k = 1.0 / info.Zoom;
    auto px = [](double v) { return int(std::clamp(std::trunc(v), double(INT_MIN / 2), double(INT_MAX / 2))); };
    return QRect(px(info.CropLeft * k), px(info.CropTop * k), px(info.CropWidth() * k), px(info.CropHeight() * k));
}

// The largest centred part of a picture of size w x h with the frame's aspect.
QRect CentredCut(QSize source, double aspect)
{
    const double w = source.width(), h = source.height();
    const double dx = w - h * aspect;
    const double dy = h - w / aspect;
    const int left = dx > 0 ? int(std::trunc(dx / 2)) : 0;
    const int top = dy > 0 ? int(std::trunc(dy / 2)) : 0;
    return QRect(left, top, source.width() - 2 * left, source.height() - 2 * top);
}

// The cut's size in pixels, made smaller (keeping its aspect) when it holds more than the frame shows at
// pixelsPerPoint.
QSize CappedCutSize(QSize cut, const TQ_Rect& frame, double pixelsPerPoint)
{
    const double maxW = std::max(1.0, frame.Width() * pixelsPerPoint);
    const double maxH = std::max(1.0, frame.Height() * pixelsPerPoint);
    const double scale = std::min({1.0, maxW / cut.width(), maxH / cut.height()});
    if (scale >= 1.0 || frame.Width() <= 0 || frame.Height() <= 0)
        return cut;
    return QSize(std::max(1, int(std::lround(cut.width() * scale))), std::max(1, int(std::lround(cut.height() * scale))));
}

QSize FrameTimes(const TQ_Rect& frame, double factor)
{
    return QSize(int(std::trunc(factor * frame.Width())), int(std::trunc(factor * frame.Height())));
}

// Where a cut comes from in the photo, in its pixels, and its size.
struct CutPlan {
    QRect source;
    QSize size;
};

// The cut drawn at pixelsPerPoint, and in print: a fitted photo's crop, at most that many pixels a point of its
// frame; another photo's centre in the frame's aspect at three times the frame, or at pixelsPerPoint of it where
// the photo has the pixels for three times and the output shows fewer. A photo with fewer pixels keeps the one
// cut for every output, and so the look it always had. An empty source when the photo is not readable.
CutPlan PlanCut(const QString& photoPath, const TQPictureInfo& info, const TQ_Rect& frame, double pixelsPerPoint,
                CutPlan* print)
{
    if (PhotoHasCut(info)) {
        const QRect rect = SourceCut(info);
        auto plan = [&](double ppp) {
            return CutPlan{rect, rect.isEmpty() ? QSize() : CappedCutSize(rect.size(), frame, ppp)};
        };
        *print = plan(TQ_TrivoletDraw::kPrintPhotoPixelsPerPoint);
        return plan(pixelsPerPoint);
    }
    const QSize picture = ScalablePictureSize(photoPath);
    if (!picture.isValid()) {
        *print = CutPlan{};
        return CutPlan{};
    }
    const QRect centre = CentredCut(picture, double(frame.Width()) / double(frame.Height()));
    const QSize full = FrameTimes(frame, kThumbnailFactor);
    *print = CutPlan{centre, full};
    const bool fewer = pixelsPerPoint < kThumbnailFactor && centre.width() >= full.width()
                       && centre.height() >= full.height();
    return CutPlan{centre, fewer ? FrameTimes(frame, pixelsPerPoint) : full};
}

// The file of a cut: the cache name, marked with its resolution where the output keeps fewer of the photo's
// pixels than print does, so that print never takes another output's cut.
QString CutFile(const QString& base, const CutPlan& cut, const CutPlan& print, double pixelsPerPoint)
{
    if (cut.size != print.size)
        return base + QStringLiteral("_%1dpi_rot.jpg").arg(qRound(pixelsPerPoint * 72));
    return base + QStringLiteral("_rot.jpg");
}

// The cut read at the size it is drawn, laid on white and written as JPEG to file. Returns the JPEG, empty when
// it was not made. Touches nothing shared, so cuts of several photos may be made at once.
QByteArray MakePhotoCut(const QString& photoPath, const CutPlan& plan, const QString& file)
{
    if (plan.source.isEmpty() || plan.size.isEmpty())
        return {};
    // Transparent parts print as the paper, never as the black that the bare colour channels hold.
    const QImage cut = LaidOnWhite(ReadPictureLimited(photoPath, plan.source, plan.size));
    return cut.isNull() ? QByteArray() : SaveJpegAtomically(cut, file);
}

// The person's name as a message shows it, cut so that a long one does not bury the rest.
QString NameInMessage(const TQ_DaneItem& item)
{
    constexpr qsizetype kMaxNameChars = 80;
    const QString name = (item.Imie + QLatin1Char(' ') + item.Nazwisko).simplified();
    if (name.size() <= kMaxNameChars)
        return name;
    return CutToDrawn(name, kMaxNameChars - 1) + QChar(0x2026);
}

// "5" or "6, 12 i 20", then the names of the persons in brackets.
QString PositionsAndNames(const std::map<int, QString>& cells)
{
    QStringList numbers, names;
    for (const auto& [position, name] : cells) {
        numbers << QString::number(position);
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    const QString last = numbers.takeLast();
    QString text = numbers.isEmpty() ? last : numbers.join(QStringLiteral(", ")) + QStringLiteral(" i ") + last;
    if (!names.isEmpty())
        text += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}

// The file the user chose for a stored photo where this run knows it; the stored file otherwise.
QString ChosenPhotoFile(const QString& photoPath)
{
    const QString name = QFileInfo(photoPath).fileName();
    const QString source = MultimediaPhotoSource(name);
    return !source.isEmpty() && MultimediaFilePath(name) == photoPath ? source : photoPath;
}

} // namespace

QString TQ_TrivoletDraw::PhotoFailureMessage(const std::vector<PhotoFailure>& failures)
{
    auto file = [](const PhotoFailure& f) { return QStringLiteral("plik: ") + ChosenPhotoFile(f.photo); };
    if (failures.size() == 1) {
        const PhotoFailure& f = failures.front();
        if (f.cells.empty())
            return QStringLiteral("Nie można wczytać zdjęcia, ") + file(f);
        return QStringLiteral("Nie można wczytać zdjęcia z pozycji ") + PositionsAndNames(f.cells) +
               QStringLiteral(", ") + file(f);
    }
    QStringList lines;
    for (const PhotoFailure& f : failures) {
        if (f.cells.empty())
            lines << QLatin1Char(' ') + file(f);
        else
            lines << (f.cells.size() == 1 ? QStringLiteral(" pozycja ") : QStringLiteral(" pozycje ")) +
                         PositionsAndNames(f.cells) + QStringLiteral(", ") + file(f);
    }
    return QStringLiteral("Nie można wczytać zdjęć:\n") + lines.join(QLatin1Char('\n'));
}

QString TQ_TrivoletDraw::PreparePhotoFile(const QString& photoPath, TQ_DaneItem* item, const TQ_Rect& frame,
                                          double pixelsPerPoint)
{
    // A frame without area has no shape to cut the photo to.
    if (!item || frame.Width() <= 0 || frame.Height() <= 0)
        return {};
    const QString base = PhotoCacheBase(WorkFolder, photoPath, item->PictureAtr, frame);
    if (base.isEmpty())
        return {};
    CutPlan print;
    const CutPlan plan = PlanCut(photoPath, item->PictureAtr, frame, pixelsPerPoint, &print);
    const QString result = CutFile(base, plan, print, pixelsPerPoint);
    if (FailedCuts.contains(result) || QFileInfo::exists(result))
        return result;
    // A failed cut still names the file: the cell then shows no photo.
    if (!MakePhotoCut(photoPath, plan, result).isEmpty()) {
        gMiniatury.AddTempFile(result);
    } else {
        FailedCuts.insert(result);
        NotePhotoFailure(photoPath, item);
    }
    return result;
}

void TQ_TrivoletDraw::PreparePhotos()
{
    struct Job {
        QString photo;
        CutPlan plan;
        QString file;
        const TQ_DaneItem* item = nullptr;
        bool made = false;
    };
    std::vector<Job> jobs;
    QSet<QString> files;
    // The same steps as the cells take before their photo is drawn, so that each finds its cut made.
    ForEachCell([&](int g, int k, double start, double span, double R, double band) {
        const CellPlace place = PlaceCell(FanCenterX, FanCenterY, start, span, R, band, g, k);
        TQ_DaneItem* item = place.item;
        if (!place.drawn || !place.showsPhoto)
            return;
        if (g != 1) {
            ComputeCellPhotoRect(item);
            item->PictureAtr.FitToFrame(item->PhotoRect.Width(), item->PhotoRect.Height());
        }
        const TQ_Rect& frame = item->PhotoRect;
        const QString photo = MultimediaFilePath(item->Picture);
        const QString base = PhotoCacheBase(WorkFolder, photo, item->PictureAtr, frame);
        if (frame.Width() <= 0 || frame.Height() <= 0 || base.isEmpty())
            return;
        CutPlan print;
        const CutPlan plan = PlanCut(photo, item->PictureAtr, frame, PhotoPixelsPerPoint, &print);
        const QString file = CutFile(base, plan, print, PhotoPixelsPerPoint);
        if (files.contains(file) || FailedCuts.contains(file) || QFileInfo::exists(file))
            return;
        files.insert(file);
        jobs.push_back(Job{photo, plan, file, item});
    });
    if (jobs.empty())
        return;
    std::atomic<size_t> next{0};
    // However many threads cut, the decodes among them hold no more than the shared decode budget.
    const int threads = PhotoCutThreads > 0 ? PhotoCutThreads : pdfdraw::workerThreads();
    pdfdraw::runOnThreads(int(std::min<size_t>(size_t(threads), jobs.size())), [&] {
        for (size_t i = next.fetch_add(1); i < jobs.size(); i = next.fetch_add(1)) {
            Job& job = jobs[i];
            const QByteArray jpeg = MakePhotoCut(job.photo, job.plan, job.file);
            job.made = !jpeg.isEmpty();
            // Decoded here too, so that the cell drawn next finds the picture ready.
            if (job.made)
                PdfLibrary::PrepareImage(jpeg);
        }
    });
    for (const Job& job : jobs) {
        if (job.made) {
            gMiniatury.AddTempFile(job.file);
        } else {
            FailedCuts.insert(job.file);
            NotePhotoFailure(job.photo, job.item);
        }
    }
}

void TQ_TrivoletDraw::NotePhotoFailure(const QString& photoPath, const TQ_DaneItem* item)
{
    if (ReportedPhotos.contains(photoPath))
        return;
    auto failure = std::find_if(PendingPhotoFailures.begin(), PendingPhotoFailures.end(),
                                [&](const PhotoFailure& f) { return f.photo == photoPath; });
    if (failure == PendingPhotoFailures.end())
        failure = PendingPhotoFailures.insert(failure, PhotoFailure{photoPath, {}});
    if (item)
        failure->cells[item->Numer] = NameInMessage(*item);
}

void TQ_TrivoletDraw::ReportPhotoFailures()
{
    if (PendingPhotoFailures.empty())
        return;
    // Listed in the order of their first cells.
    std::stable_sort(PendingPhotoFailures.begin(), PendingPhotoFailures.end(),
                     [](const PhotoFailure& a, const PhotoFailure& b) {
                         const int x = a.cells.empty() ? INT_MAX : a.cells.begin()->first;
                         const int y = b.cells.empty() ? INT_MAX : b.cells.begin()->first;
                         return x < y;
                     });
    for (const PhotoFailure& failure : PendingPhotoFailures)
        ReportedPhotos.insert(failure.photo);
    const QString text = PhotoFailureMessage(PendingPhotoFailures);
    PendingPhotoFailures.clear();
    ShowRenderMessage(text);
}

void TQ_TrivoletDraw::DrawCellPhoto(TQ_DaneItem* item, double cx, double cy, double, double, int g, bool outermost,
                                    double cellAngle)
{
    if (!item)
        return;
    const QString photoPath = MultimediaFilePath(item->Picture);
    if (g == 1) {
        // The proband's frame is the square around its disc, set by the cell; the photo is not fitted.
        const QString file = PreparePhotoFile(photoPath, item, item->PhotoRect, PhotoPixelsPerPoint);
        if (!DrawPicture(file, item->PhotoRect, kShapeEllipse, kPhotoOutlineGrey))
            NotePhotoFailure(photoPath, item);
        return;
    }
    PdfLibrary& dpl = *PdfLib;
    dpl.SaveState();
    AddCellPath(&dpl, cx, cy, outermost, cellAngle);
    dpl.SetClippingPath();
    ComputeCellPhotoRect(item);
    item->PictureAtr.FitToFrame(item->PhotoRect.Width(), item->PhotoRect.Height());
    const QString file = PreparePhotoFile(photoPath, item, item->PhotoRect, PhotoPixelsPerPoint);
    if (!DrawPicture(file, item->PhotoRect, kShapeNone, kPhotoOutlineGrey))
        NotePhotoFailure(photoPath, item);
    dpl.LoadState();
}

bool TQ_TrivoletDraw::DrawPicture(const QString& file, const TQ_Rect& rect, int shape, TColor outlineColour)
{
    const double width = rect.Width();
    const double height = rect.Height();
    if (width <= 0 || height <= 0 || file.isEmpty())
        return true;
    PdfLibrary& dpl = *PdfLib;
    dpl.SetPageTransparencyGroup(1, 0, 0);
    const int id = dpl.AddImageFromFile(file, kImageOptionAlpha);
    if (id < 1)
        return false;
    dpl.SelectImage(id);
    const double iw = dpl.ImageWidth();
    const double ih = dpl.ImageHeight();
    if (iw <= 0 || ih <= 0)
        return false;
    double fit = std::min(width / iw, height / ih);
    if (NoUpscale && fit > 1)
        fit = 1;
    const double padX = (width - iw * fit) / 2;
    const double padY = (height - ih * fit) / 2;
    const double left = rect.Left + padX;
    const double top = rect.Top + padY;
    const double areaW = width - 2 * padX;
    const double areaH = height - 2 * padY;

    if (shape == kShapeNone) {
        dpl.DrawImage(left, top, areaW, areaH);
        return true;
    }
    AddFrameShapePath(left + areaW / 2, top + areaH / 2, areaW, areaH, shape);
    dpl.SaveState();
    dpl.SetClippingPath();
    dpl.DrawImage(left, top, areaW, areaH);
    dpl.LoadState();
    AddFrameShapePath(left + areaW / 2, top + areaH / 2, areaW, areaH, shape);
    SetLineColour(outlineColour);
    dpl.SetLineWidth(1.0);
    dpl.DrawPath(kOptionOutline);
    return true;
}

void TQ_TrivoletDraw::AddFrameShapePath(double x, double y, double w, double h, int shape)
{
    PdfLibrary& dpl = *PdfLib;
    const double left = x - w / 2;
    const double top = y - h / 2;
    const double right = left + w;
    const double bottom = top + h;
    switch (shape) {
    case kShapeBox:
        dpl.StartPath(x, y);
        dpl.AddBoxToPath(left, top, w, h);
        break;
    case kShapeEllipse:
        // Two Bézier halves whose control points lie 2/3 of the width out: close to the inscribed ellipse.
        dpl.StartPath(x, top);
        dpl.AddCurveToPath(x + 2 * w / 3, top, x + 2 * w / 3, bottom, x, bottom);
        dpl.AddCurveToPath(x - 2 * w / 3, bottom, x - 2 * w / 3, top, x, top);
        dpl.ClosePath();
        break;
    case kShapeOctagon: {
        const double c = kOctagonCut * w;
        dpl.StartPath(left + c, top);
        dpl.AddLineToPath(right - c, top);
        dpl.AddLineToPath(right, top + c);
        dpl.AddLineToPath(right, bottom - c);
        dpl.AddLineToPath(right - c, bottom);
        dpl.AddLineToPath(left + c, bottom);
        dpl.AddLineToPath(left, bottom - c);
        dpl.AddLineToPath(left, top + c);
        dpl.ClosePath();
        break;
    }
    default:
        break;
    }
}
