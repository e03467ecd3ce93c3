/*
 * Dialog for ordering a print of a PDF. Przygotuj records the file, its length or size text, and
 * resets the dialog. It must run before each show. On the first show afterwards, FormActivate
 * hides the main panel behind a busy circle. Timer1Timer then fetches the price list and fills the
 * quote. The fetch waits for the timer only when no price list text is held yet. Both consent
 * boxes must be ticked to enable the order button. The order encrypts a copy of the PDF with a
 * random password, uploads it with progress, and shows the shop link the server returns. Results
 * pass through the globals gHttpStatus, gHttpMsg and gHttpKeys. Closing is refused while the
 * circle shows or an upload runs.
 */
#include "ui/formzleceniewydruku.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include "render/pdf/pdflibrary.h"
#include "services/globalneunit.h"
#include "services/http_manager.h"
#include "ui/programsettings.h"
#include "ui/tuidialogs.h"

namespace {

// Delay in milliseconds before the price list request, so the window is drawn first.
constexpr int kPriceListDelayMs = 200;
const QString kServiceName = QStringLiteral("Zelvort Druk");

const QString kNoPriceList = QStringLiteral("Nie można pobrać aktualnego cennika wydruku.");
const QString kEncryptionFailed = QStringLiteral("Błąd podczas szyfrowania pliku PDF.");
const QString kSent = QStringLiteral("Plik został zaszyfrowany i wysłany na serwer. ");
const QString kLinkText = QStringLiteral("Kliknij, aby złożyć zamówienie.");
// A request counts as successful only when gHttpStatus equals this text exactly.
const QString kStatusOk = QStringLiteral("OK");

// The service name is escaped because the label shows rich text.
QString InfoHtml()
{
    return QStringLiteral("Po kliknięciu na przycisk <B>Zamów wydruk</B> plik do wydruku zostanie zaszyfrowany "
                          "losowym hasłem i wysłany na serwer. Po wysłaniu pojawi się unikalny link do strony sklepu "
                          "serwisu %1, na której dokończysz zamówienie: wybierzesz sposób dostawy i zapłacisz "
                          "zgodnie z przedstawioną wyceną.")
        .arg(kServiceName.toHtmlEscaped());
}

// Both the service name and the host come into rich text, so both are escaped.
QString Consent1Html()
{
    return QStringLiteral("Wyrażam zgodę na przesłanie pliku graficznego na serwer serwisu %1 (%2) w celu wykonania "
                          "wydruku na ploterze.")
        .arg(kServiceName.toHtmlEscaped(), gPrintServerHost.toHtmlEscaped());
}

// The terms address is built from gWebServerHost and escaped before it goes into the href
// attribute.
QString Consent2Html()
{
    const QString terms = QStringLiteral("https://") + gWebServerHost + QStringLiteral("/regulamin/");
    return QStringLiteral("Akceptuję wycenę i zapoznałem się z warunkami usługi wydruku na ploterze opisanymi w "
                          "<a href=\"%1\">Regulaminie</a> (sekcja: Zamówienia). ")
        .arg(terms.toHtmlEscaped());
}

// Appends the currency code to the amount as FormatujKwote formats it, here asked for two places.
QString Pln(double amount)
{
    return FormatujKwote(amount, 2) + QStringLiteral(" PLN");
}

// Plain text, so values built from the server's prices are never read as markup. They are aligned
// right so the amounts line up in one column.
QLabel* ValueLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// ------------------------------------------------------------------------------------------------ window

TFormZlecenieWydruku::TFormZlecenieWydruku(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Zamówienie wydruku"));
    resize(600, 440);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    HTMLabelInfo = new QLabel(InfoHtml(), Panel2);
    HTMLabelInfo->setObjectName(QStringLiteral("HTMLabelInfo"));
    HTMLabelInfo->setTextFormat(Qt::RichText);
    HTMLabelInfo->setWordWrap(true);
    HTMLabelLink = new QLabel(Panel2);
    HTMLabelLink->setObjectName(QStringLiteral("HTMLabelLink"));
    HTMLabelLink->setTextFormat(Qt::RichText);
    HTMLabelLink->setWordWrap(true);
    HTMLabelLink->setFrameShape(QFrame::StyledPanel);
    HTMLabelLink->setMargin(8);
    HTMLabelLink->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Links do not open by themselves. They go to OpenLink, which opens only what AdresSklepu
    // accepts.
    HTMLabelLink->setOpenExternalLinks(false);
    HTMLabelLink->hide();
    connect(HTMLabelLink, &QLabel::linkActivated, this, &TFormZlecenieWydruku::OpenLink);

    HTMLCheckBoxZgoda1 = new THTMLCheckBox(Panel2);
    HTMLCheckBoxZgoda1->setObjectName(QStringLiteral("HTMLCheckBoxZgoda1"));
    HTMLCheckBoxZgoda2 = new THTMLCheckBox(Panel2);
    HTMLCheckBoxZgoda2->setObjectName(QStringLiteral("HTMLCheckBoxZgoda2"));
    for (THTMLCheckBox* consent : {HTMLCheckBoxZgoda1, HTMLCheckBoxZgoda2}) {
        // Both boxes share the handler, which reads both states each time.
        connect(consent, &THTMLCheckBox::clicked, this, &TFormZlecenieWydruku::HTMLCheckBoxZgoda1Click);
        connect(consent->Caption, &QLabel::linkActivated, this, &TFormZlecenieWydruku::OpenLink);
    }
    // Must come before the layout below, which adds GroupBoxWycena.
    BuildQuote(Panel2);
    ProgressBar1 = new QProgressBar(Panel2);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();

    auto* panel2Layout = new QVBoxLayout(Panel2);
    panel2Layout->setContentsMargins(12, 12, 12, 4);
    panel2Layout->setSpacing(10);
    panel2Layout->addWidget(HTMLabelInfo);
    panel2Layout->addWidget(HTMLabelLink);
    panel2Layout->addWidget(HTMLCheckBoxZgoda1);
    panel2Layout->addWidget(HTMLCheckBoxZgoda2);
    panel2Layout->addWidget(GroupBoxWycena);
    panel2Layout->addWidget(ProgressBar1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    ButtonPokazPlikPDF = new QPushButton(QStringLiteral("Pokaż plik PDF"), Panel1);
    ButtonPokazPlikPDF->setObjectName(QStringLiteral("ButtonPokazPlikPDF"));
    ButtonZamowWydruk = new QPushButton(QStringLiteral("Zamów wydruk"), Panel1);
    ButtonZamowWydruk->setObjectName(QStringLiteral("ButtonZamowWydruk"));
    ButtonZamknij = new QPushButton(QStringLiteral("Zamknij"), Panel1);
    ButtonZamknij->setObjectName(QStringLiteral("ButtonZamknij"));
    auto* panel1Layout = new QHBoxLayout(Panel1);
    panel1Layout->setContentsMargins(12, 8, 12, 12);
    panel1Layout->addWidget(ButtonPokazPlikPDF);
    panel1Layout->addStretch();
    panel1Layout->addWidget(ButtonZamowWydruk);
    panel1Layout->addWidget(ButtonZamknij);
    for (QPushButton* button : {ButtonPokazPlikPDF, ButtonZamowWydruk, ButtonZamknij}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(110);
    }
    connect(ButtonPokazPlikPDF, &QPushButton::clicked, this, &TFormZlecenieWydruku::PokazPlikPDF);
    connect(ButtonZamowWydruk, &QPushButton::clicked, this, &TFormZlecenieWydruku::ButtonZamowWydrukClick);
    connect(ButtonZamknij, &QPushButton::clicked, this, &TFormZlecenieWydruku::ButtonZamknijClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel2);
    layout->addStretch(1);
    layout->addWidget(Panel1);

    // Over the other controls, outside the layout.
    AdvCircularProgress1 = new TCircularProgress(this);
    AdvCircularProgress1->setObjectName(QStringLiteral("AdvCircularProgress1"));
    AdvCircularProgress1->hide();

    Timer1 = new QTimer(this);
    Timer1->setInterval(kPriceListDelayMs);
    // One-shot in use: Timer1Timer stops the timer before anything else.
    connect(Timer1, &QTimer::timeout, this, &TFormZlecenieWydruku::Timer1Timer);
}

// Creates the quote group. The length caption and the size caption share the top-left cell, and
// Timer1Timer shows only one of them. The four cost captions are kept in m_captions in the same
// order as the values array in Wycena.
void TFormZlecenieWydruku::BuildQuote(QWidget* parent)
{
    GroupBoxWycena = new QGroupBox(QStringLiteral(" Wycena "), parent);
    GroupBoxWycena->setObjectName(QStringLiteral("GroupBoxWycena"));
    LabelDlugosc = new QLabel(QStringLiteral("Długość wydruku:"), GroupBoxWycena);
    LabelDlugosc->setObjectName(QStringLiteral("LabelDlugosc"));
    LabelRozmiar = new QLabel(QStringLiteral("Rozmiar wydruku:"), GroupBoxWycena);
    LabelRozmiar->setObjectName(QStringLiteral("LabelRozmiar"));
    LabelSzerokosc = ValueLabel(QStringLiteral("LabelSzerokosc"), GroupBoxWycena);
    LabelKosztWydruku = ValueLabel(QStringLiteral("LabelKosztWydruku"), GroupBoxWycena);
    LabelTuba = ValueLabel(QStringLiteral("LabelTuba"), GroupBoxWycena);
    LabelKosztWysylki = ValueLabel(QStringLiteral("LabelKosztWysylki"), GroupBoxWycena);
    LabelKosztCalosc = ValueLabel(QStringLiteral("LabelKosztCalosc"), GroupBoxWycena);
    QFont bold = LabelKosztCalosc->font();
    bold.setBold(true);
    LabelKosztCalosc->setFont(bold);
    // The price list's own text is kept but not shown: it is data from the server, never markup.
    LabelCennik = new QLabel(GroupBoxWycena);
    LabelCennik->setObjectName(QStringLiteral("LabelCennik"));
    LabelCennik->setTextFormat(Qt::PlainText);
    LabelCennik->hide();

    auto* grid = new QGridLayout(GroupBoxWycena);
    grid->setHorizontalSpacing(24);
    grid->addWidget(LabelDlugosc, 0, 0);
    grid->addWidget(LabelRozmiar, 0, 0);
    grid->addWidget(LabelSzerokosc, 0, 1);
    struct Row {
        const char* caption;
        QLabel* value;
    };
    const Row rows[] = {
        {"Koszt wydruku:", LabelKosztWydruku},
        {"Tuba ochronna:", LabelTuba},
        {"Koszt wysyłki:", LabelKosztWysylki},
        {"Koszt realizacji zamówienia:", LabelKosztCalosc},
    };
    // Row 0 holds the length or size, so the costs start at row 1.
    int row = 1;
    for (const Row& r : rows) {
        auto* caption = new QLabel(QString::fromUtf8(r.caption), GroupBoxWycena);
        if (r.value == LabelKosztCalosc)
            caption->setFont(bold);
        // Wycena pairs m_captions by index with its values array, so the two orders must match.
        m_captions << caption;
        grid->addWidget(caption, row, 0);
        grid->addWidget(r.value, row++, 1);
    }
    grid->setColumnStretch(1, 1);
}

// Sets m_aktywacja so that the next show runs FormActivate once. An empty sizeText later picks
// length mode. Clears the old values and consent states, and shows the info text again in place of
// the link.
void TFormZlecenieWydruku::Przygotuj(const QString& pdfFile, int lengthCm, const QString& sizeText)
{
    m_aktywacja = true;
    PlikPdf = pdfFile;
    DlugoscCm = lengthCm;
    Rozmiar = sizeText;
    for (QLabel* label : {LabelSzerokosc, LabelKosztWydruku, LabelTuba, LabelKosztWysylki, LabelKosztCalosc, LabelCennik})
        label->clear();
    HTMLCheckBoxZgoda1->setEnabled(true);
    HTMLCheckBoxZgoda2->setEnabled(true);
    // The service's addresses are settings: the texts naming them are made afresh.
    HTMLCheckBoxZgoda1->SetHtml(Consent1Html());
    HTMLCheckBoxZgoda2->SetHtml(Consent2Html());
    HTMLabelLink->hide();
    HTMLabelLink->clear();
    HTMLabelInfo->show();
    ProgressBar1->hide();
}

void TFormZlecenieWydruku::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Keeps the busy circle centred when the window changes size.
void TFormZlecenieWydruku::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    CentreBusyCircle();
}

// Centres the circle over the area above Panel1. Example: a 600×440 window, a 50-pixel Panel1 and
// a 60×60 circle give x = 300 − 30 = 270 and y = 390 / 2 − 30 = 165.
void TFormZlecenieWydruku::CentreBusyCircle()
{
    const int x = width() / 2 - AdvCircularProgress1->width() / 2;
    const int y = (height() - Panel1->height()) / 2 - AdvCircularProgress1->height() / 2;
    AdvCircularProgress1->move(x, y);
}

// Runs only once per Przygotuj, so later show events do not fetch again. Disables the order and
// close buttons, unticks both consents and hides the quote until the price list is in. If price
// list text is already held, the quote is filled at once.
void TFormZlecenieWydruku::FormActivate()
{
    if (!m_aktywacja)
        return;
    m_aktywacja = false;
    CentreBusyCircle();
    AdvCircularProgress1->show();
    AdvCircularProgress1->raise();
    ButtonZamowWydruk->setEnabled(false);
    ButtonZamknij->setEnabled(false);
    HTMLCheckBoxZgoda1->SetChecked(false);
    HTMLCheckBoxZgoda2->SetChecked(false);
    Panel2->hide();
    // The request waits until the window has been drawn, so that the user sees it wait.
    if (TekstCennika.isEmpty())
        Timer1->start();
    else
        Timer1Timer();
}

// Length mode applies when Rozmiar is empty. Example: DlugoscCm 120 shows "120 cm" beside "Długość
// wydruku:". Otherwise the size text shows beside "Rozmiar wydruku:".
void TFormZlecenieWydruku::Timer1Timer()
{
    Timer1->stop();
    const bool byLength = Rozmiar.isEmpty();
    LabelDlugosc->setVisible(byLength);
    LabelRozmiar->setVisible(!byLength);
    LabelSzerokosc->setText(byLength ? QString::number(DlugoscCm) + QStringLiteral(" cm") : Rozmiar);
    // Puts every price list key into gHttpKeys with an empty value before the request.
    // TCennikWydruku::FromKeys later reads the prices from the same keys.
    for (const QString& key : TCennikWydruku::Keys())
        gHttpKeys.Add(key, QString());
    if (TekstCennika.isEmpty() && !PobierzCennik()) {
        // When some other server answered, or the reply was over a limit, the message says so.
        const bool explained = gHttpStatus.isEmpty() && !gHttpMsg.isEmpty();
        UiDialogs().Message(explained ? kNoPriceList + QStringLiteral("\n\n") + gHttpMsg : kNoPriceList);
        AdvCircularProgress1->hide();
        // Queued, so the dialog closes after this handler returns and after the message. The
        // circle is hidden just above, so reject's FormCloseQuery check passes.
        QMetaObject::invokeMethod(this, &TFormZlecenieWydruku::reject, Qt::QueuedConnection);
        return;
    }
    AdvCircularProgress1->hide();
    Panel2->show();
    LabelCennik->setText(TekstCennika);
    PokazWycene();
    // The order button stays disabled until both consents are ticked.
    ButtonZamknij->setEnabled(true);
}

// Resets Ceny first, so a failed request leaves no prices from an earlier fetch. On success, the
// reply text is kept in TekstCennika, and FormActivate reuses it without asking again.
bool TFormZlecenieWydruku::PobierzCennik()
{
    Ceny = TCennikWydruku();
    HttpPostForm(gPrintServerHost, QString::fromLatin1(kPrintServerPath),
                 PolaCennika(ProgramSettings::InstallationId(gIniFile)), nullptr, QString(), true);
    if (gHttpStatus != kStatusOk)
        return false;
    TekstCennika = gHttpMsg;
    Ceny = TCennikWydruku::FromKeys(gHttpKeys);
    return true;
}

// Total = print cost for DlugoscCm + tube + shipping. Example: 80 + 10 + 20 gives "110" formatted
// with " PLN".
void TFormZlecenieWydruku::PokazWycene()
{
    const double cost = Ceny.KosztWydruku(DlugoscCm);
    LabelKosztWydruku->setText(Pln(cost));
    LabelTuba->setText(Pln(Ceny.Tuba));
    LabelKosztWysylki->setText(Pln(Ceny.Wysylka));
    LabelKosztCalosc->setText(Pln(cost + Ceny.Tuba + Ceny.Wysylka));
}

// The first pair is whichever of the length or size captions is visible, with its value. Then come
// the four cost captions with their values, in the order BuildQuote created them.
QList<std::pair<QString, QString>> TFormZlecenieWydruku::Wycena() const
{
    QList<std::pair<QString, QString>> rows;
    rows.append({(LabelRozmiar->isHidden() ? LabelDlugosc : LabelRozmiar)->text(), LabelSzerokosc->text()});
    const QLabel* values[] = {LabelKosztWydruku, LabelTuba, LabelKosztWysylki, LabelKosztCalosc};
    for (int i = 0; i < m_captions.size(); ++i)
        rows.append({m_captions[i]->text(), values[i]->text()});
    return rows;
}

void TFormZlecenieWydruku::HTMLCheckBoxZgoda1Click()
{
    // Enabled only when both consents are ticked and no upload is running.
    ButtonZamowWydruk->setEnabled(HTMLCheckBoxZgoda1->IsChecked() && HTMLCheckBoxZgoda2->IsChecked() && !m_wysylanie);
}

void TFormZlecenieWydruku::ButtonZamowWydrukClick()
{
    // m_wysylanie blocks a second order while one is being sent.
    if (m_wysylanie)
        return;
    // The password exists only here and in the request: never shown, logged or kept.
    QString password = HasloZlecenia(*QRandomGenerator::system());
    // The copy is made in a private folder inside the program's temporary folder and goes with it: nothing
    // beside the user's PDF is written or removed.
    QDir().mkpath(ProgramTempPath());
    // QTemporaryDir removes this folder and its contents when the function returns, on every path.
    QTemporaryDir folder(QDir(ProgramTempPath()).filePath(QStringLiteral("zlecenie-XXXXXX")));
    // If the folder could not be made, the empty result leads to the encryption failure message
    // below.
    const QString copy = folder.isValid() ? ZaszyfrowanaKopia(PlikPdf, folder.path()) : QString();
    // Overwrites and clears the password on every return. It is declared after the folder, so it
    // runs before the folder is removed.
    const auto cleanup = qScopeGuard([&] {
        password.fill(QLatin1Char('0'));
        password.clear();
    });
    // The same password is passed twice, in both password positions of EncryptFile.
    const int printOnly = PdfLibrary::EncodePermissions(1, 0, 0, 0, 0, 0, 0, 1);
    if (copy.isEmpty()
        || !PdfLibrary::EncryptFile(PlikPdf, copy, password, password, PdfLibrary::kStrengthAes256, printOnly)) {
        UiDialogs().Message(kEncryptionFailed);
        return;
    }

    // From here until the upload returns, the dialog cannot be closed, and the consent handler
    // keeps the order button off.
    m_wysylanie = true;
    ButtonZamowWydruk->setEnabled(false);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    HttpUploadFile([this](int percent) { ProgressBar1->setValue(percent); }, gPrintServerHost,
                   QString::fromLatin1(kPrintServerPath),
                   PolaZlecenia(password, DlugoscCm, ProgramSettings::InstallationId(gIniFile)), copy,
                   QString::fromLatin1(kOrderFileName));
    gHttpProgress = nullptr;
    ProgressBar1->hide();
    m_wysylanie = false;
    // Removes the encrypted copy whether or not the upload succeeded.
    QFile::remove(copy);

    // On success, gHttpMsg holds the shop address.
    if (gHttpStatus == kStatusOk) {
        PokazLink(gHttpMsg);
        return;
    }
    // On failure, the button follows the consents again so the user can retry, and the server's
    // message is shown.
    HTMLCheckBoxZgoda1Click();
    UiDialogs().Message(gHttpMsg);
}

// Shows the sent notice with the link in place of the info text. Disables the order button and
// both consents, so the same order cannot be sent twice from this dialog.
void TFormZlecenieWydruku::PokazLink(const QString& address)
{
    const QUrl shop = AdresSklepu(address);
    // Only an https address becomes a link; anything else the server sent is shown as the text it is.
    const QString target = shop.isEmpty()
                               ? address.toHtmlEscaped()
                               : QStringLiteral("<a href=\"%1\">%2</a>")
                                     .arg(shop.toString(QUrl::FullyEncoded).toHtmlEscaped(), kLinkText.toHtmlEscaped());
    HTMLabelLink->setText(QStringLiteral("<p align=\"center\">") + kSent.toHtmlEscaped() + target + QStringLiteral("</p>"));
    ButtonZamowWydruk->setEnabled(false);
    HTMLCheckBoxZgoda1->setEnabled(false);
    HTMLCheckBoxZgoda2->setEnabled(false);
    HTMLabelLink->show();
    HTMLabelInfo->hide();
}

// Handles every link in the dialog. A link that AdresSklepu turns into an empty URL is ignored.
void TFormZlecenieWydruku::OpenLink(const QString& link)
{
    const QUrl url = AdresSklepu(link);
    if (!url.isEmpty())
        UiDialogs().OpenUrl(url);
}

void TFormZlecenieWydruku::ButtonZamknijClick()
{
    reject();
}

void TFormZlecenieWydruku::PokazPlikPDF()
{
    // Opens the user's original PDF, not the encrypted copy.
    UiDialogs().OpenUrl(QUrl::fromLocalFile(PlikPdf));
}

// Closing is allowed only when the price list is no longer pending, shown by the hidden circle,
// and no upload runs.
bool TFormZlecenieWydruku::FormCloseQuery()
{
    return AdvCircularProgress1->isHidden() && !m_wysylanie;
}

void TFormZlecenieWydruku::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open when it is closed through the window frame.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The Zamknij button and Escape both come here. While the dialog is busy, the request is dropped
// without a message.
void TFormZlecenieWydruku::reject()
{
    if (FormCloseQuery())
        QDialog::reject();
}
