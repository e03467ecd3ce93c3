#include "ui/pobieraniezdjec.h"

#include <QStringList>

#include "ui/tuidialogs.h"

namespace {

// In the order of their answers, kOdpTak first.
const QStringList kPrzyciski = {QStringLiteral("Tak"), QStringLiteral("Tak na wszystkie"), QStringLiteral("Nie"),
                                QStringLiteral("Nie na wszystkie")};

} // namespace

QString TekstPobieraniaZdjecia(const QString& address)
{
    QString wrapped = address;
    wrapped.replace(QLatin1Char('/'), QStringLiteral(" / "));
    wrapped.replace(QStringLiteral(" /  / "), QStringLiteral("//"));
    return QStringLiteral("Czy chcesz pobrać zdjęcie z internetu?\n\n") + wrapped;
}

int TUiPhotoQuestions::AskDownloadZdjecie(const QString& address)
{
    const int button = UiDialogs().ChooseButton(QStringLiteral("Pobieranie zdjęć z internetu"),
                                                TekstPobieraniaZdjecia(address), kPrzyciski);
    return button < 0 ? button : kOdpTak + button;
}

YK_PhotoQuestions& PhotoQuestions()
{
    static TUiPhotoQuestions questions;
    return questions;
}
