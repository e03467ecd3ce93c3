// Background and corner pictures: the first two layers of the page.
#include "render/tq_trivoletdraw.h"

#include "project/tq_filetemplates.h"
#include "render/picture_file_check.h"
#include "render/rotate.h"

#include <cmath>

namespace {

// Option passed to DrawBox for a filled box; the gradient halves and the overlay layer are both
// drawn with it.
constexpr int kOptionFill = 1;
// Picture options: template pictures and user files without ".png" in their path use the plain
// option, while PNG user files and every corner picture use the alpha option.
constexpr int kImageOptionPlain = 0;
constexpr int kImageOptionAlpha = 6;
// Types 3 to 8 split the page at a quarter, a half or three quarters.
constexpr double kSplitFractions[3] = {0.25, 0.5, 0.75};
// The two halves of a split gradient overlap by this much on each side of the split line.
constexpr double kShaderOverlapPt = 3.0;
// Each box of a split gradient reaches 1 pt past the split line, which stays inside the 3 pt that
// each gradient runs past it, so both boxes cover the seam.
constexpr double kBoxOverlapPt = 1.0;


// Scales each channel of the two colours to the unit range and registers an axial shader under the
// given name, running from c0 at (x0, y0) to c1 at (x1, y1).
void AxialShader(PdfLibrary& dpl, const QString& name, double x0, double y0, TColor c0, double x1, double y1,
                 TColor c1)
{
    const TColorRGB a(c0), b(c1);
    dpl.NewRGBAxialShader(name, x0, y0, ColorChannelToUnit(a.R), ColorChannelToUnit(a.G), ColorChannelToUnit(a.B),
                          x1, y1, ColorChannelToUnit(b.R), ColorChannelToUnit(b.G), ColorChannelToUnit(b.B), 0);
}

// The named shader must already be registered by AxialShader. It becomes the fill and paints the
// box.
void ShadedBox(PdfLibrary& dpl, const QString& name, double left, double top, double width, double height)
{
    dpl.SetFillShader(name);
    dpl.DrawBox(left, top, width, height, kOptionFill);
}

// Horizontal and vertical alignment of a fitted picture (0 start, 1 centre, 2 end) by Wyrownanie 1 to 9.
void AlignmentOf(int wyrownanie, int& h, int& v)
{
    // Values outside 1 to 9 fall back to start alignment on both axes.
    if (wyrownanie < 1 || wyrownanie > 9) {
        h = 0;
        v = 0;
        return;
    }
    // Wyrownanie runs row by row. For example, 6 gives h = 5 % 3 = 2 (end) and v = 5 / 3 = 1
    // (centre).
    h = (wyrownanie - 1) % 3;
    v = (wyrownanie - 1) / 3;
}

bool UserPictureUsable(const QString& file)
{
    // A path from the project file may name anything; only a picture that decodes within limits is drawn.
    return IsReadablePictureFile(file);
}

int PictureOption(const QString& file)
{
    // The match ignores case and looks anywhere in the path, not only at its end.
    return file.toLower().contains(QStringLiteral(".png")) ? kImageOptionAlpha : kImageOptionPlain;
}

} // namespace

// Paints the gradient chosen by GradientType over the whole page and sets the page transparency
// group. It then places the background picture inside the margins and, if enabled, lays a
// coloured, partly transparent layer over the page. The picture and the layer are drawn only when
// a picture loads.
void TQ_TrivoletDraw::DrawBackground()
{
    PdfLibrary& dpl = *PdfLib;
    const TQ_Tlo& tlo = Project->Tlo;
    const double W = PageWidth;
    const double H = PageHeight;
    const TColor from = tlo.TloKolorFrom;
    const TColor to = tlo.TloKolorTo;
    const QString first = QStringLiteral("Test1");
    const QString second = QStringLiteral("Test2");

    // Types 0, 1 and 2 run one gradient along the page width, the height and the diagonal. Types 3
    // to 8 mirror two gradients about a split line, with "from" at the page edges and "to" at the
    // split.
    switch (tlo.GradientType) {
    case 0:
        AxialShader(dpl, first, 0, 0, from, W, 0, to);
        ShadedBox(dpl, first, 0, 0, W, H);
        break;
    case 1:
        AxialShader(dpl, first, 0, 0, from, 0, H, to);
        ShadedBox(dpl, first, 0, 0, W, H);
        break;
    case 2:
        AxialShader(dpl, first, 0, 0, from, W, H, to);
        ShadedBox(dpl, first, 0, 0, W, H);
        break;
    case 3:
    case 4:
    case 5: {
        // For example, type 4 on a page 595 pt wide gives s = 297.5. The first gradient runs from
        // 0 to 300.5 and the second from 294.5 to 595, with the colours reversed.
        const double s = W * kSplitFractions[tlo.GradientType - 3];
        AxialShader(dpl, first, 0, 0, from, s + kShaderOverlapPt, 0, to);
        AxialShader(dpl, second, s - kShaderOverlapPt, 0, to, W, 0, from);
        ShadedBox(dpl, first, 0, 0, s + kBoxOverlapPt, H);
        ShadedBox(dpl, second, s - kBoxOverlapPt, 0, W, H);
        break;
    }
    case 6:
    case 7:
    case 8: {
        const double s = H * kSplitFractions[tlo.GradientType - 6];
        AxialShader(dpl, first, 0, 0, from, 0, s + kShaderOverlapPt, to);
        AxialShader(dpl, second, 0, s - kShaderOverlapPt, to, 0, H, from);
        ShadedBox(dpl, first, 0, 0, W, s + kBoxOverlapPt);
        ShadedBox(dpl, second, 0, s - kBoxOverlapPt, W, H);
        break;
    }
    // Any other GradientType draws no gradient, but the transparency group below is still set.
    default:
        break;
    }
    dpl.SetPageTransparencyGroup(1, 0, 0);

    // A TypZdjecia of -1 ends here, so the overlay layer at the end is skipped too.
    if (tlo.TypZdjecia == -1)
        return;

    // Negative margins count as zero.
    const double marginLeft = std::max(tlo.ZdjecieMarginLeft, 0.0);
    const double marginTop = std::max(tlo.ZdjecieMarginTop, 0.0);
    const double marginRight = std::max(tlo.ZdjecieMarginRight, 0.0);
    const double marginBottom = std::max(tlo.ZdjecieMarginBottom, 0.0);
    // The picture area is inset by 1 pt on the top and left. With zero margins, x0 = 1 and width =
    // W - 1, so the area still ends at the right edge of the page.
    const double x0 = CmToPoints(marginLeft) + 1;
    const double y0 = CmToPoints(marginTop) + 1;
    const double width = W - 1 - CmToPoints(marginLeft + marginRight);
    const double height = H - 1 - CmToPoints(marginTop + marginBottom);

    int imageId = 0;
    // A user file is taken only for TypZdjecia 0 with a name set. TypZdjecia 0 with an empty name
    // loads the template "tlo_0.shp".
    if (tlo.TypZdjecia == 0 && !tlo.ZdjecieUserFileName.isEmpty()) {
        if (UserPictureUsable(tlo.ZdjecieUserFileName))
            imageId = dpl.AddImageFromFile(tlo.ZdjecieUserFileName, PictureOption(tlo.ZdjecieUserFileName));
    } else {
        const int buffer = LoadTemplatePicture(QStringLiteral("tlo_%1.shp").arg(tlo.TypZdjecia));
        if (buffer > 0) {
            // The buffer is released right after the image is added, and only when the buffer was
            // created.
            imageId = dpl.AddImageFromBuffer(buffer, kImageOptionPlain);
            dpl.ReleaseBuffer(buffer);
        }
    }
    // When no picture loads, the overlay layer is skipped as well.
    if (imageId < 1)
        return;

    // Margins wider than the page leave no room: nothing to place.
    if (width > 0 && height > 0) {
        dpl.SelectImage(imageId);
        // Polozenie 0 stretches the picture over the area, and 1 fits it with the Wyrownanie
        // alignment. Any other value places no picture, but the overlay is still drawn.
        if (tlo.Polozenie == 0) {
            dpl.DrawImage(x0, y0, width, height);
        } else if (tlo.Polozenie == 1) {
            int h = 0, v = 0;
            AlignmentOf(tlo.Wyrownanie, h, v);
            dpl.FitImage(x0, y0, width, height, h, v, 0);
        }
    }

    if (tlo.ZdjecieWarstwa == 1) {
        SetFillColour(tlo.ZdjecieWarstwaKolor);
        // The visibility is multiplied by ten before it is turned into transparency. The
        // transparency is reset to 0 afterwards so that later layers draw opaque.
        dpl.SetTransparency(VisibilityToTransparency(10 * tlo.ZdjecieWarstwaWidocznosc));
        dpl.DrawBox(0, 0, W, H, kOptionFill);
        dpl.SetTransparency(0);
    }
}

// Places one corner picture, user file or template, at each visible page corner, mirrored to face
// inward. The size and the offsets from the page edges are truncated to whole points.
void TQ_TrivoletDraw::DrawCorners()
{
    PdfLibrary& dpl = *PdfLib;
    const TQ_Narozniki& n = Project->Narozniki;
    const double W = PageWidth;
    const double H = PageHeight;
    const double w = std::trunc(CmToPoints(n.Width));
    const double h = std::trunc(CmToPoints(n.Height));
    const double oL = std::trunc(CmToPoints(n.OdstepLeft));
    const double oR = std::trunc(CmToPoints(n.OdstepRight));
    const double oT = std::trunc(CmToPoints(n.OdstepTop));
    const double oB = std::trunc(CmToPoints(n.OdstepBottom));
    // A picture drawn at no size has no matrix to place it by: the corners are left out.
    if (!(w > 0) || !(h > 0))
        return;

    int imageId = 0;
    // The user and template choice follows the same rule as the background picture.
    if (n.TypNaroznika == 0 && !n.UserNaroznikFile.isEmpty()) {
        if (UserPictureUsable(n.UserNaroznikFile))
            imageId = dpl.AddImageFromFile(n.UserNaroznikFile, kImageOptionAlpha);
    } else {
        const int buffer = LoadTemplatePicture(QStringLiteral("naroznik_%1.shp").arg(n.TypNaroznika));
        if (buffer > 0) {
            imageId = dpl.AddImageFromBuffer(buffer, kImageOptionAlpha);
            dpl.ReleaseBuffer(buffer);
        }
    }
    if (imageId < 1)
        return;

    // The picture is drawn for the top left corner; the matrices (origin bottom left, y up) mirror it into
    // the others.
    dpl.SelectImage(imageId);
    // With y pointing up, a negative y scale and a translation raised by h make the bottom-left
    // picture span oB to oB + h, flipped vertically. The right-hand corners use a negative x scale
    // anchored at W - oR.
    if (n.BottomLeftVisible)
        dpl.DrawImageMatrix(w, 0, 0, -h, oL, oB + h);
    if (n.TopLeftVisible)
        dpl.DrawImageMatrix(w, 0, 0, h, oL, H - h - oT);
    if (n.TopRightVisible)
        dpl.DrawImageMatrix(-w, 0, 0, h, W - oR, H - h - oT);
    if (n.BottomRightVisible)
        dpl.DrawImageMatrix(-w, 0, 0, -h, W - oR, oB + h);
}

// Returns a buffer id holding the bytes of the named template, or 0 when there are no templates,
// the entry is missing or empty, or buffer creation fails. Both callers release a returned buffer
// after adding the image.
int TQ_TrivoletDraw::LoadTemplatePicture(const QString& name)
{
    if (!Templates)
        return 0;
    const TQ_FileTemplate* entry = Templates->GetTemplate(name, true);
    if (!entry || entry->Size <= 0)
        return 0;
    PdfLibrary& dpl = *PdfLib;
    const int buffer = dpl.CreateBuffer(entry->Size);
    if (buffer <= 0)
        return 0;
    // QByteArray::fromRawData wraps the template's bytes without copying them into the array.
    dpl.AddToBuffer(buffer, QByteArray::fromRawData(reinterpret_cast<const char*>(entry->Data.constData()), entry->Size));
    return buffer;
}
