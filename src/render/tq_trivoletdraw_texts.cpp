// The texts of a person's cell: horizontal lines for the proband, arcs for generations 2 to 4,
// radial lines for generations 5 to 9.
#include "render/tq_trivoletdraw.h"

#include "project/tq_trivoletprojekt.h"
#include "render/drawable_project.h"
#include "services/utilfunction.h"

#include <algorithm>
#include <cmath>

namespace {

// Strips blanks and control characters from both ends only; those inside stay. For example, "\t
// Ann\n" gives "Ann".
QString Trimmed(const QString& s)
{
    // QString::trimmed drops white space; control characters go too.
    int begin = 0;
    int end = s.size();
    auto blank = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    while (begin < end && blank(s[begin]))
        ++begin;
    while (end > begin && blank(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

// nameLine and datesLine join two texts into one line, for the cells with too little room for four
// lines.
struct CellTexts {
    QString givenName;
    QString shownSurname;
    QString birthText;
    QString deathText;
    QString nameLine;
    QString datesLine;
};

// Each text cut to max characters before anything lays it out.
CellTexts MakeTexts(const TQ_DaneItem* item, const TQ_Parametry& p, qsizetype max)
{
    CellTexts t;
    if (!item)
        return t;
    t.givenName = CutToDrawn(item->Imie, max);
    t.shownSurname = CutToDrawn(p.ShowNazwiskoRodowe ? item->NazwiskoRodowe : item->Nazwisko, max);
    t.birthText = CutToDrawn(Trimmed(BirthDateText(item, p.PrefiksDlaDatyUr)), max);
    t.deathText = CutToDrawn(Trimmed(DeathDateText(item, p.PrefiksDlaDatyZg)), max);
    // The given name is trimmed first so that a missing part leaves no blank. An empty given name
    // turns " Kowalski" into "Kowalski".
    t.nameLine = CutToDrawn(Trimmed(Trimmed(t.givenName) + QLatin1Char(' ') + t.shownSurname), max);
    // A person with no death text gets only the birth text, with no trailing blank.
    t.datesLine = CutToDrawn(Trimmed(t.birthText + QLatin1Char(' ') + t.deathText), max);
    return t;
}

// The narrowest letter of a font, as a share of its size (a thin letter or a blank is some 0.25).
constexpr double kNarrowestLetterPerSize = 0.15;
// No page is larger than the largest sheet with the largest margins; no text smaller than the smallest size.
constexpr double kLargestPageCm = kMaxSheetCm + 2 * kMaxMarginCm;

// Angle 0 gives (cx, cy - r) and angle 90 gives (cx + r, cy).
TQ_Point PointAt(double cx, double cy, double a, double r)
{
    const double rad = (a - 90.0) * M_PI / 180.0;
    return {cx + r * std::cos(rad), cy + r * std::sin(rad)};
}

} // namespace

// The bound is twice the page's perimeter in the narrowest letters. For a 600 by 800 pt page at 10
// pt, that is 2 * 1400 / 1.5 = 1866 characters.
qsizetype MaxDrawnChars(double pageWidthPt, double pageHeightPt, double textSizePt)
{
    constexpr double kPointsPerCm = 72.0 / 2.54;
    constexpr double kMostChars = 4 * kLargestPageCm * kPointsPerCm / (kNarrowestLetterPerSize * kMinFontSizePt);
    const double chars = 2 * (pageWidthPt + pageHeightPt) / (kNarrowestLetterPerSize * textSizePt);
    // NaN and sizes below the smallest give the bound of the smallest.
    return qsizetype(chars >= 0 && chars < kMostChars ? chars : kMostChars);
}

QString CutToDrawn(const QString& text, qsizetype max)
{
    // UTILCutText is called only for text that is too long.
    return text.size() <= max ? text : UTILCutText(text, max).toString();
}

QString TQ_TrivoletDraw::DrawnText(const QString& text, double textSizePt) const
{
    return CutToDrawn(text, MaxDrawnChars(PageWidth, PageHeight, textSizePt));
}

QString BirthDateText(const TQ_DaneItem* item, const QString& prefix)
{
    // Empty for no item or no data. A person with data but no known date gets the prefix and "?".
    if (!item || !item->HasData())
        return QString();
    if (item->DataUr.isEmpty())
        return prefix + QLatin1Char('?');
    return prefix + item->DataUr;
}

QString DeathDateText(const TQ_DaneItem* item, const QString& prefix)
{
    // Only a person marked as dead gets a death text.
    if (!item || !item->Zmarla)
        return QString();
    if (item->DataZg.isEmpty())
        return prefix + QLatin1Char('?');
    return prefix + item->DataZg;
}

QString PersonCharacters(const TQ_DaneItem* item)
{
    if (!item)
        return QString();
    // Both surnames are included, whichever one the cell shows.
    return item->Imie + item->Nazwisko + item->NazwiskoRodowe + item->DataUr + item->DataZg;
}

bool HasAnyDate(const TQ_DaneItem* item)
{
    return item && (!item->DataUr.isEmpty() || !item->DataZg.isEmpty());
}

bool IsShortDataRange(const TQ_Parametry& p)
{
    return p.ZakresDanych < 2;
}

double ArcAngleOfLength(double length, double radius)
{
    // Degrees of arc that a length covers. At radius 100, 157.08 pt gives 90 degrees.
    return length * 360.0 / (2 * M_PI * radius);
}

// Example: angle 200 gives 340, or 160 with flip; angle 30 gives 150, or 330 with flip.
double NormalizeTextAngle(double angle, bool flip)
{
    double a = 180.0 - angle;
    if (a < 0)
        a += 360.0;
    if (flip)
        a += 180.0;
    while (a > 360.0)
        a -= 360.0;
    return a;
}

void TQ_TrivoletDraw::DrawCellTexts(TQ_DaneItem* item, double cx, double cy, double A, double B, double R,
                                    double band, double offsetY, int g, bool paternal, bool hasPhoto)
{
    PdfLibrary& dpl = *PdfLib;
    const TQ_Parametry& p = Project->Parametry;
    // Cells carry no text at all unless the data range is below 2.
    if (!IsShortDataRange(p))
        return;
    if (g == 1 && p.ViewType == 1)
        return;

    // The bound uses the text size already selected, so the font size must be set before this
    // call.
    const CellTexts t = MakeTexts(item, p, MaxDrawnChars(PageWidth, PageHeight, dpl.GetTextSize()));
    SetTextColour(Project->Kolory.GetNapisyKolor());
    SetLineColour(Project->Kolory.GetNapisyObrysKolor());
    dpl.SetLineWidth(0.5);
    dpl.SetTextMode(2);

    // The middle of the cell's band.
    const double Rm = R - band / 2;
    if (g == 1) {
        dpl.SetTextAlign(1);
        const double h = dpl.GetTextHeight();
        // With a photo, the proband's text starts nearer the centre, at 0.8 of the band. The four
        // lines then go down one text height each.
        const double rho = hasPhoto ? R - 0.8 * band : Rm;
        const TQ_Point at = PointAt(cx, cy, A + B / 2, rho);
        dpl.DrawRotatedText(at.x, at.y + h + offsetY, 0, t.givenName);
        dpl.DrawRotatedText(at.x, at.y + 2 * h + offsetY, 0, t.shownSurname);
        dpl.DrawRotatedText(at.x, at.y + 3 * h + offsetY, 0, t.birthText);
        dpl.DrawRotatedText(at.x, at.y + 4 * h + offsetY, 0, t.deathText);
    } else if (g == 2 && (p.ViewType == 1 || p.ViewType == 2)) {
        const double h = dpl.GetTextHeight();
        dpl.SetTextAlign(paternal ? 2 : 0);
        // The father's texts stand 10 pt left of the centre with align 2, the mother's 10 pt
        // right. Both rise up to four text heights above the centre.
        const double x = paternal ? cx - 10 : cx + 10;
        dpl.DrawRotatedText(x, cy - 4 * h, 0, t.givenName);
        dpl.DrawRotatedText(x, cy - 3 * h, 0, t.shownSurname);
        dpl.DrawRotatedText(x, cy - 2 * h, 0, t.birthText);
        dpl.DrawRotatedText(x, cy - h, 0, t.deathText);
    } else if (g <= 4) {
        dpl.SetTextAlign(0);
        const double M = A + B / 2;
        // Starting half the text's arc before the middle angle centres it. For example, 50 pt at
        // radius 200 covers 14.3 degrees, so the text starts at M - 7.16.
        auto arcLine = [&](const QString& text, double rho) {
            if (text.isEmpty())
                return;
            const double w = dpl.GetTextWidth(text);
            dpl.DrawTextArc(cx, cy, rho, M - ArcAngleOfLength(w, rho) / 2, text, 0);
        };
        // Generation 2 has three rows, with the given name and surname joined into one line.
        if (g == 2) {
            arcLine(t.nameLine, R - 0.29 * band);
            arcLine(t.birthText, R - 0.58 * band);
            arcLine(t.deathText, R - 0.87 * band);
        } else {
            arcLine(t.givenName, R - 0.22 * band);
            arcLine(t.shownSurname, R - 0.44 * band);
            arcLine(t.birthText, R - 0.66 * band);
            arcLine(t.deathText, R - 0.88 * band);
        }
    } else {
        dpl.SetTextAlign(1);
        // Lines in reading order: the father's side from the largest angle down, the mother's from the smallest up.
        QStringList lines;
        double step = 0;
        double shift = 0;
        // Trace for g = 5, B = 10: step 2.25. On the father's side, lines go from A + 7.75 down to
        // A + 1. On the mother's side, they go from A + 2 up to A + 8.75.
        if (g <= 6) {
            lines = {t.givenName, t.shownSurname, t.birthText, t.deathText};
            step = 0.9 * B / 4;
            shift = paternal ? 0.1 * B : 0.2 * B;
        } else if (g == 7) {
            lines = {t.givenName, t.shownSurname, t.datesLine};
            step = 0.85 * B / 3;
            shift = paternal ? 0.15 * B : 0.3 * B;
        } else {
            // The dates line is dropped only when dates are hidden and the person has no date.
            const bool showDates = !p.UkryjDaty || HasAnyDate(item);
            step = B / 2;
            if (showDates) {
                lines = {t.nameLine, t.datesLine};
                shift = paternal ? 0.135 * B : 0.365 * B;
            } else {
                lines = {t.nameLine};
                shift = paternal ? -0.075 * B : 0.575 * B;
            }
        }
        const int n = int(lines.size());
        // A single name line on the father's side stands at j = 1.
        const int top = (g >= 8 && n == 1) ? 1 : n - 1;
        for (int i = 0; i < n; ++i) {
            const int j = paternal ? top - i : i;
            const double theta = A + shift + j * step;
            const TQ_Point at = PointAt(cx, cy, theta, Rm);
            // An empty text is skipped but keeps its slot, so the other lines do not move.
            if (!lines[i].isEmpty())
                dpl.DrawRotatedText(at.x, at.y, NormalizeTextAngle(theta - 90, !paternal), lines[i]);
        }
    }
    // The mode goes back to plain fill, which later drawing expects.
    dpl.SetTextMode(0);
}
