/*
 * Edits a chart's person cells in TQ_Dane directly. A surname gets its feminine form from a table
 * of endings, and each mother takes hers from the cell just before her. The photo flag can be set
 * for every cell or for one generation. KopiaRoboczaZdjecia returns a separate TQPictureInfo
 * value, so changes to it reach the cell only when the caller stores it back.
 */
#include "ui/celldata.h"

#include "render/rotate.h"
#include "services/globalneunit.h"

namespace {

struct Ending {
    const char* Male;
    const char* Female;
};

// Tested in this order, case-sensitively; "dzki" comes last, after "ski" and "cki" did not match.
constexpr Ending kEndings[] = {
    {"ski", "ska"}, {"SKI", "SKA"}, {"cki", "cka"}, {"CKI", "CKA"}, {"DZKI", "DZKA"}, {"dzki", "dzka"},
};

// Shorter surnames are returned unchanged; "ski" itself, three letters long, becomes "ska".
constexpr int kShortestChangedSurname = 3;

} // namespace

QString NazwiskoZenskie(const QString& surname)
{
    if (surname.size() < kShortestChangedSurname)
        return surname;
    // The first ending that matches is replaced: "Kowalski" becomes "Kowalska" and "Nowicki"
    // becomes "Nowicka", while a mixed-case ending such as "Ski" stays as it is.
    for (const Ending& ending : kEndings) {
        const QString male = QString::fromLatin1(ending.Male);
        if (surname.endsWith(male, Qt::CaseSensitive))
            return surname.left(surname.size() - male.size()) + QString::fromLatin1(ending.Female);
    }
    return surname;
}

bool AktualizujNazwiskaKobiet(TQ_Dane& dane)
{
    bool changed = false;
    for (int i = 0; i < dane.Count(); ++i) {
        TQ_DaneItem& woman = *dane.GetItem(i);
        const int number = i + 1;
        // Numbers are 1-based, so only cells 3, 5, 7 and so on are taken; cell 3 (index 2) gets
        // the surname of cell 2 (index 1).
        if (number <= 1 || number % 2 == 0 || !woman.HasData())
            continue;
        const TQ_DaneItem& husband = *dane.GetItem(i - 1);
        if (husband.Nazwisko.isEmpty())
            continue;
        const QString surname = NazwiskoZenskie(husband.Nazwisko);
        // The surname is written even when it is equal; changed only records whether any surname
        // differed.
        changed = changed || woman.Nazwisko != surname;
        woman.Nazwisko = surname;
    }
    return changed;
}

bool UstawPokazZdjec(TQ_Dane& dane, bool show, int generation)
{
    bool changed = false;
    for (int i = 0; i < dane.Count(); ++i) {
        TQ_DaneItem& cell = *dane.GetItem(i);
        if (generation > 0 && cell.Generation != generation)
            continue;
        changed = changed || cell.PictureShow != show;
        cell.PictureShow = show;
    }
    return changed;
}

TQPictureInfo KopiaRoboczaZdjecia(const TQ_DaneItem& cell)
{
    if (cell.PictureAtr.IsFitted())
        return cell.PictureAtr;
    TQPictureInfo info;
    info.SetFileName(MultimediaFilePath(cell.Picture));
    double width = -1.0, height = -1.0, aspect = 0.0;
    GetImageFileSize(info.FileName, width, height, aspect);
    info.SetImageSize(width, height);
    info.Reset();
    info.FitToFrame(cell.PhotoRect.Width(), cell.PhotoRect.Height());
    return info;
}
