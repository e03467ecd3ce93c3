#include "ui/pobieraniezdjec.h"

#include <QStringList>

#include "genealogy/yk_zdjecia.h"
#include "ui/tuidialogs.h"

namespace {

// In the order of their answers, kOdpTak first.
const QStringList kPrzyciski = {QStringLiteral("Tak"), QStringLiteral("Tak na wszystkie"), QStringLiteral("Nie"),
                                QStringLiteral("Nie na wszystkie")};

} // namespace

QString TekstPobieraniaZdjecia(const QString& address)
{
    // The database's text breaks its lines the Windows way; a window here wants plain line feeds.
    return PobieranieZdjeciaTresc(address).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

int TUiPhotoQuestions::AskDownloadZdjecie(const QString& address)
{
    const int button = UiDialogs().ChooseButton(kPobieranieTytul,
                                                TekstPobieraniaZdjecia(address), kPrzyciski);
    return button < 0 ? button : kOdpTak + button;
}

YK_PhotoQuestions& PhotoQuestions()
{
    static TUiPhotoQuestions questions;
    return questions;
}
