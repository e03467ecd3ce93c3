#include "ui/pobieraniezdjec.h"

#include <QApplication>
#include <QLabel>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "genealogy/yk_zdjecia.h"
#include "ui/tuidialogs.h"

namespace {

// In the order of their answers, kOdpTak first.
const QStringList kPrzyciski = {QStringLiteral("Tak"), QStringLiteral("Tak na wszystkie"), QStringLiteral("Nie"),
                                QStringLiteral("Nie na wszystkie")};
constexpr int kOknoPobieraniaWidth = 360;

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

TFormPobieranieZdjecia::TFormPobieranieZdjecia(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kPobieranieTytul);
    setModal(true);
    setMinimumWidth(kOknoPobieraniaWidth);
    auto* layout = new QVBoxLayout(this);
    Label = new QLabel(QStringLiteral("Pobieranie zdjęcia z internetu..."), this);
    layout->addWidget(Label);
    auto* busy = new QProgressBar(this);
    busy->setRange(0, 0); // no length known: it only shows that work goes on
    busy->setTextVisible(false);
    layout->addWidget(busy);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ButtonPrzerwij = new QPushButton(QStringLiteral("Przerwij"), this);
    buttons->addWidget(ButtonPrzerwij);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(ButtonPrzerwij, &QPushButton::clicked, this, &QDialog::reject);
}

bool CzekajNaPobranieZdjecia(QNetworkReply& reply)
{
    TFormPobieranieZdjecia window(QApplication::activeWindow());
    QObject::connect(&reply, &QNetworkReply::finished, &window, &QDialog::accept);
    if (reply.isFinished())
        return true;
    // The hourglass of the download would say the button cannot be used.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // Closing the window stops the download as "Przerwij" does.
    const bool finished = window.exec() == QDialog::Accepted;
    QApplication::restoreOverrideCursor();
    return finished;
}
