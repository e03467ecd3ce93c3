/*
 * Drives the print order window against a local HTTPS test server. The server answers price
 * requests with priceReply_ and orders with orderReply_, chosen by the request's action part. The
 * fixture points the program's globals (print server host, ini file, documents folder, HTTP
 * timeout) and the default locale at test values, and puts them back afterwards. TTestDialogs
 * records the window's messages and opened addresses. Each test opens the window through Open,
 * which waits for the price request to end, then reads the quote labels, clicks consents and the
 * order button, and checks what the server received; the last two tests check TQtUiDialogs message
 * boxes directly.
 */
#include "ui/formzleceniewydruku.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QStyle>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>
#include <optional>

#include "render/pdf/pdflibrary.h"
#include "services/globalneunit.h"
#include "services/http_manager.h"
#include "support/https_test_server.h"
#include "ui_test_support.h"

namespace {

using namespace testhttps;

QByteArray Json(const QJsonObject& object)
{
    // The object is sent in compact form as the body of a 200 reply.
    return HttpReply(200, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The order window against a print server of its own on 127.0.0.1, trusted by this test's TLS configuration.
class PrintOrderWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a certificate or a TLS backend the server cannot run. The skip leaves trust_
        // empty, which TearDown reads as nothing to restore.
        if (TestCertificate().certificate.isNull() || !QSslSocket::supportsSsl())
            GTEST_SKIP() << "no openssl command or TLS backend to make a test server";
        trust_.emplace(TestCertificate().certificate);
        savedLocale_ = QLocale();
        // With the Polish default locale, amounts show with a decimal comma, as in "40,00 PLN" in
        // the quotes below.
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        // Each global is saved before it changes. The ini file in the temporary folder receives
        // the installation id that the first test reads back.
        savedHost_ = gPrintServerHost;
        savedIni_ = gIniFile;
        savedDocuments_ = gDocumentsPath;
        gDocumentsPath = files_.filePath("Dokumenty/");
        savedTimeout_ = gHttpTimeoutMs;
        gHttpTimeoutMs = 10000;
        gIniFile = files_.filePath("Veltrana.ini");
        gHttpKeys = UTILStrStrList();
        SetUiDialogs(&dialogs_);

        ASSERT_TRUE(server_.Start(TestCertificate().certificate, TestCertificate().key));
        gPrintServerHost = server_.Host();
        // The lambda reads the reply members when each request arrives, so a test can change
        // priceReply_ or orderReply_ right before Open.
        server_.answer = [this](const QByteArray& request) {
            return PartValue(request, "action") == "getprice" ? priceReply_ : orderReply_;
        };
        pdf_ = files_.filePath("Kowalski.pdf");
        // A small one-page PDF with one box gives the window a real file to quote, show and
        // encrypt. SaveToFile returns 1 on success, as the assert expects.
        PdfLibrary page;
        page.SetPageDimensions(300, 200);
        page.DrawBox(10, 10, 50, 50, 1);
        ASSERT_EQ(page.SaveToFile(pdf_), 1);
        window_ = std::make_unique<TFormZlecenieWydruku>();
    }
    void TearDown() override
    {
        // The window goes first, while the test dialogs and globals are still in place.
        window_.reset();
        SetUiDialogs(nullptr);
        // An empty trust_ means SetUp skipped before saving anything. Restoring the
        // default-constructed saved values would then overwrite the real globals.
        if (!trust_)
            return;
        trust_.reset();
        QLocale::setDefault(savedLocale_);
        gPrintServerHost = savedHost_;
        gIniFile = savedIni_;
        gDocumentsPath = savedDocuments_;
        gHttpTimeoutMs = savedTimeout_;
    }

    // Shows the window as the launch does and waits until it shows the quote or has closed itself.
    void Open(int lengthCm, const QString& size = QString())
    {
        window_->Przygotuj(pdf_, lengthCm, size);
        window_->show();
        // Waits up to 20 s for the spinner to hide, which marks the end of the price request
        // whether it succeeded or failed.
        EXPECT_TRUE(QTest::qWaitFor([this] { return window_->AdvCircularProgress1->isHidden(); }, 20000));
        QTest::qWait(20); // the posted close, if any
    }
    QStringList Quote() const
    {
        TFormZlecenieWydruku& w = *window_;
        // In order: the width or size, print cost, tube, shipping, and total.
        return {w.LabelSzerokosc->text(), w.LabelKosztWydruku->text(), w.LabelTuba->text(), w.LabelKosztWysylki->text(),
                w.LabelKosztCalosc->text()};
    }
    void Consent(bool first, bool second)
    {
        // A box is clicked only when its state differs, so both consents end as asked whatever
        // they were before. The click goes through the box itself, as a user's would.
        if (window_->HTMLCheckBoxZgoda1->IsChecked() != first)
            window_->HTMLCheckBoxZgoda1->Box->click();
        if (window_->HTMLCheckBoxZgoda2->IsChecked() != second)
            window_->HTMLCheckBoxZgoda2->Box->click();
    }
    // The name the encrypted copy would take beside the PDF; one test plants a link under it.
    QString EncryptedCopy() const { return files_.filePath("Kowalski_encrypt.pdf"); }

    std::optional<TrustedCertificate> trust_;
    TTestDialogs dialogs_;
    TestServer server_;
    QTemporaryDir files_;
    QString pdf_;
    // By default the price list is OK, and an accepted order answers with the shop address that
    // the link label should show.
    QByteArray priceReply_ = Json({{"status", "OK"}, {"msg", "Cennik 2026"}});
    QByteArray orderReply_ = Json({{"status", "OK"}, {"msg", "https://sklep.example/zamowienie/77"}});
    std::unique_ptr<TFormZlecenieWydruku> window_;
    QLocale savedLocale_;
    QString savedHost_, savedIni_, savedDocuments_;
    int savedTimeout_ = 0;
};


// An address on which nothing listens.
QString FreeLocalAddress()
{
    QTcpServer probe;
    // Port 0 makes the system pick a free port. probe closes when it goes out of scope at return,
    // so nothing listens there afterwards.
    probe.listen(QHostAddress::LocalHost, 0);
    return "127.0.0.1:" + QString::number(probe.serverPort());
}

const QString kNoPriceList = QString::fromUtf8("Nie można pobrać aktualnego cennika wydruku.");

TEST_F(PrintOrderWindow, QuotesFromThePriceListFetchedOncePerRun)
{
    // Tuba comes as a number and Wysylka as a string, and both show as amounts, so either form is
    // read. The total is 40 + 15 + 25 = 80.
    priceReply_ = Json({{"status", "OK"}, {"msg", "<b>Cennik</b>"}, {"Tuba", 15}, {"Wysylka", "25"},
                        {"CenaMinimalna", 40}, {"CenaZaMetr", 500}});
    Open(50);
    TFormZlecenieWydruku& w = *window_;
    ASSERT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Panel2->isVisible());
    EXPECT_TRUE(w.LabelDlugosc->isVisible());
    EXPECT_FALSE(w.LabelRozmiar->isVisible());
    // A metre price of 500 is out of bounds: 50 cm at 12.50 PLN a metre is raised to the minimum of 40.
    EXPECT_EQ(Quote(), (QStringList{"50 cm", "40,00 PLN", "15,00 PLN", "25,00 PLN", "80,00 PLN"}));
    EXPECT_EQ(w.LabelCennik->text(), "<b>Cennik</b>");
    // The price-list text shows its tags as written, since the label is plain text.
    EXPECT_EQ(w.LabelCennik->textFormat(), Qt::PlainText);
    EXPECT_TRUE(w.ButtonZamknij->isEnabled());
    // Ordering stays disabled until both consents are ticked.
    EXPECT_FALSE(w.ButtonZamowWydruk->isEnabled());

    // So far there is one request, the price list: a multipart POST carrying only action and user.
    ASSERT_EQ(server_.requests.size(), 1);
    const QByteArray& request = server_.requests.first();
    EXPECT_TRUE(request.startsWith("POST /ykprint.php HTTP/1.1\r\n"));
    EXPECT_EQ(PartNames(request), (QStringList{"action", "user"}));
    EXPECT_EQ(PartValue(request, "action"), "getprice");
    const QString user = QString::fromUtf8(PartValue(request, "user"));
    // The user value must parse as a UUID and match the one stored in the ini under
    // Ogolne/Instalacja.
    EXPECT_FALSE(QUuid::fromString(user).isNull()) << user.toStdString();
    EXPECT_EQ(QSettings(gIniFile, QSettings::IniFormat).value("Ogolne/Instalacja").toString(), user);

    // The next launch in the same run shows the quote at once, with the prices of the first reply.
    w.ButtonZamknij->click();
    EXPECT_FALSE(w.isVisible());
    // Worked numbers: 400 cm is 4 m, which at 12.50 PLN a metre gives 50,00, above the 40 minimum.
    // The total is 50 + 15 + 25 = 90. Because a size text is given, it replaces the length label.
    window_->Przygotuj(pdf_, 400, QString::fromUtf8("84,10 cm x 59,40 cm (A1)"));
    window_->show();
    EXPECT_TRUE(w.AdvCircularProgress1->isHidden()) << "no wait for the server";
    EXPECT_TRUE(w.LabelRozmiar->isVisible());
    EXPECT_FALSE(w.LabelDlugosc->isVisible());
    EXPECT_EQ(Quote(), (QStringList{"84,10 cm x 59,40 cm (A1)", "50,00 PLN", "15,00 PLN", "25,00 PLN", "90,00 PLN"}));
    // Still one request: the price list from the first launch is reused.
    EXPECT_EQ(server_.requests.size(), 1);
}

TEST_F(PrintOrderWindow, WithoutAPriceListTheWindowClosesItself)
{
    struct Case {
        const char* name;
        QByteArray reply;
        QString message;
    };
    const QString kForbidden = kNoPriceList + "\n\n"
                               + QString::fromUtf8("Serwer nie udzielił oczekiwanej odpowiedzi: HTTP 403 Forbidden.");
    // The status ERR, HTTP 500 and no-server cases show only the fixed sentence. A reply without
    // JSON, including a proxy's 403 page, adds its HTTP status line.
    const Case kCases[] = {
        {"status not OK", Json({{"status", "ERR"}, {"msg", "Serwis nieczynny"}}), kNoPriceList},
        {"server error", HttpReply(500, R"({"status":"ERROR","msg":"x"})"), kNoPriceList},
        {"no JSON", HttpReply(200, "<html></html>", "text/html"),
         kNoPriceList + "\n\n" + QString::fromUtf8("Serwer nie udzielił oczekiwanej odpowiedzi: HTTP 200 X.")},
        {"a proxy's page", "HTTP/1.1 403 Forbidden\r\nContent-Type: text/html\r\nContent-Length: 10\r\n\r\n<h1>x</h1>",
         kForbidden},
        {"no server", QByteArray(), kNoPriceList},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        dialogs_.Messages.clear();
        priceReply_ = c.reply;
        // An empty reply marks the no-server case, which points the host at a free local port so
        // the connection fails.
        gPrintServerHost = c.reply.isEmpty() ? FreeLocalAddress() : server_.Host();
        Open(50);
        EXPECT_EQ(dialogs_.Messages, QStringList{c.message});
        // After its message, the window has closed itself without showing a quote.
        EXPECT_FALSE(window_->isVisible());
        EXPECT_EQ(window_->TekstCennika, "") << "the next launch asks again";
    }
}

TEST_F(PrintOrderWindow, BothConsentsEnableTheOrder)
{
    Open(120);
    TFormZlecenieWydruku& w = *window_;
    struct Case {
        bool first, second, enabled;
    };
    // The cases switch each box on and off in turn, including a return to both ticked after one
    // was cleared. The button must follow the current pair, not only the first time both were
    // ticked.
    for (const Case& c : {Case{true, false, false}, Case{true, true, true}, Case{false, true, false},
                          Case{true, true, true}, Case{false, false, false}}) {
        Consent(c.first, c.second);
        EXPECT_EQ(w.ButtonZamowWydruk->isEnabled(), c.enabled) << c.first << c.second;
    }
    // A click on a consent's text outside its link ticks the box too.
    QTest::mouseClick(w.HTMLCheckBoxZgoda1->Caption, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(w.HTMLCheckBoxZgoda1->IsChecked());
    // The terms page opens only through its https link.
    emit w.HTMLCheckBoxZgoda2->Caption->linkActivated("https://" + gWebServerHost + "/regulamin/");
    // A file address is ignored; only the https terms link reaches Opened.
    emit w.HTMLCheckBoxZgoda2->Caption->linkActivated("file:///etc/passwd");
    EXPECT_EQ(dialogs_.Opened, (QList<QUrl>{QUrl("https://" + gWebServerHost + "/regulamin/")}));
    EXPECT_TRUE(dialogs_.Messages.isEmpty());
    // Where no browser opens it, a message gives its address.
    dialogs_.OpenUrlResult = false;
    emit w.HTMLCheckBoxZgoda2->Caption->linkActivated("https://" + gWebServerHost + "/regulamin/");
    EXPECT_EQ(dialogs_.Messages, QStringList{QString::fromUtf8("Nie można otworzyć strony w przeglądarce internetowej."
                                                               "\n\nAby ją wyświetlić, wpisz w przeglądarce adres:\n"
                                                               "https://") + gWebServerHost + "/regulamin/"});
    // Restored and cleared so the PDF check sees only its own entry.
    dialogs_.OpenUrlResult = true;
    dialogs_.Opened.clear();
    // The plain plotter PDF, not the encrypted copy.
    w.ButtonPokazPlikPDF->click();
    EXPECT_EQ(dialogs_.Opened, QList<QUrl>{QUrl::fromLocalFile(pdf_)});
}

TEST_F(PrintOrderWindow, OrderSendsAnEncryptedCopyAndLinksToTheShop)
{
    // A link under the copy's name beside the PDF, and the user's file it leads to, are never touched.
    const QString own = files_.filePath("moje.txt");
    // A small user file, plus a symbolic link to it under the encrypted copy's name. Writing the
    // copy through that link would change the file.
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("moje");
    file.close();
    ASSERT_TRUE(QFile::link(own, EncryptedCopy()));
    Open(118);
    TFormZlecenieWydruku& w = *window_;
    Consent(true, true);
    w.ButtonZamowWydruk->click();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "moje");
    EXPECT_TRUE(QFileInfo(EncryptedCopy()).isSymLink());
    // The encrypted copy is made in a private folder under ProgramTempPath, which is empty again
    // after the order.
    EXPECT_TRUE(QDir(ProgramTempPath()).isEmpty()) << "the copy went with its private folder";

    // The two requests are the price list first, then the order.
    ASSERT_EQ(server_.requests.size(), 2);
    const QByteArray& order = server_.requests.last();
    // The parts appear in this order as the server receives them. size is the length passed to
    // Open, 118.
    EXPECT_EQ(PartNames(order), (QStringList{"action", "password", "size", "user", "filename", "file"}));
    EXPECT_EQ(PartValue(order, "action"), "addzlecenie");
    EXPECT_EQ(PartValue(order, "size"), "118");
    EXPECT_EQ(PartValue(order, "filename"), "zlecenie");
    // The order carries the same installation id as the price request.
    EXPECT_EQ(PartValue(order, "user"), PartValue(server_.requests.first(), "user"));
    const QString password = QString::fromUtf8(PartValue(order, "password"));
    // The password, read back from the request itself, must be 10 to 14 letters and digits.
    EXPECT_TRUE(QRegularExpression("^[a-zA-Z0-9]{10,14}$").match(password).hasMatch()) << password.toStdString();
    EXPECT_TRUE(PartValue(order, "file").startsWith("%PDF"));
    // The filename part says "zlecenie", while the file part's own file name is the copy's name,
    // Kowalski_encrypt.pdf.
    EXPECT_TRUE(order.contains("name=\"file\"; filename=\"Kowalski_encrypt.pdf\"")) << "the name the server knows";

    // After success, the link replaces the info label, and the order button, both consents and the
    // progress bar are off.
    EXPECT_TRUE(w.HTMLabelLink->isVisible());
    EXPECT_FALSE(w.HTMLabelInfo->isVisible());
    EXPECT_FALSE(w.ButtonZamowWydruk->isEnabled());
    EXPECT_FALSE(w.HTMLCheckBoxZgoda1->isEnabled());
    EXPECT_FALSE(w.HTMLCheckBoxZgoda2->isEnabled());
    EXPECT_FALSE(w.ProgressBar1->isVisible());
    EXPECT_TRUE(w.HTMLabelLink->text().contains(
        QString::fromUtf8("Plik został zaszyfrowany i wysłany na serwer. <a href=\"https://sklep.example/zamowienie/77\">"
                          "Kliknij, aby złożyć zamówienie.</a>")))
        << w.HTMLabelLink->text().toStdString();
    // The shop link opens exactly as sent, with no message.
    emit w.HTMLabelLink->linkActivated("https://sklep.example/zamowienie/77");
    EXPECT_EQ(dialogs_.Opened, (QList<QUrl>{QUrl("https://sklep.example/zamowienie/77")}));
    EXPECT_TRUE(dialogs_.Messages.isEmpty());

    // The password went to the server and nowhere else.
    QFile ini(gIniFile);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains(password.toUtf8()));
    for (QLabel* label : w.findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(password));
}

TEST_F(PrintOrderWindow, ServerTextsAreNeverMarkup)
{
    struct Case {
        const char* name;
        QByteArray reply;
        QString message;   // the message box, for a refused order
        QString linkText;  // in the link label, for an accepted one
    };
    // A refusal's message shows its markup as text. An accepted order's address becomes a link
    // only for https. A plain http address therefore shows escaped, and a javascript: address
    // shows as plain text.
    const Case kCases[] = {
        {"refused", Json({{"status", "ERR"}, {"msg", "<b>Brak</b> <a href=\"http://x\">miejsca</a>"}}),
         "<b>Brak</b> <a href=\"http://x\">miejsca</a>", ""},
        {"accepted with a plain http address", Json({{"status", "OK"}, {"msg", "http://sklep.example/\"><img src=x>"}}),
         "", "http://sklep.example/&quot;&gt;&lt;img src=x&gt;"},
        {"accepted with a script address", Json({{"status", "OK"}, {"msg", "javascript:alert(1)"}}), "",
         "javascript:alert(1)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        dialogs_.Messages.clear();
        orderReply_ = c.reply;
        Open(80);
        Consent(true, true);
        window_->ButtonZamowWydruk->click();
        // After each attempt, whether accepted or refused, the private temporary folder is empty
        // again.
        EXPECT_TRUE(QDir(ProgramTempPath()).isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(dialogs_.Messages, QStringList{c.message});
            EXPECT_TRUE(window_->ButtonZamowWydruk->isEnabled()) << "ready for another attempt";
            EXPECT_FALSE(window_->HTMLabelLink->isVisible());
        } else {
            EXPECT_TRUE(dialogs_.Messages.isEmpty());
            EXPECT_TRUE(window_->HTMLabelLink->text().contains(c.linkText)) << window_->HTMLabelLink->text().toStdString();
            EXPECT_FALSE(window_->HTMLabelLink->text().contains("<a ")) << "no link but to an https address";
        }
        // Closing between cases lets the next Open prepare the window afresh.
        window_->ButtonZamknij->click();
    }
    // No address was opened in any case.
    EXPECT_TRUE(dialogs_.Opened.isEmpty());
}

TEST_F(PrintOrderWindow, ARefusalWithAnyStatusCodeShowsTheServersMessage)
{
    // Each status code carries the same JSON refusal, and its msg must show whatever the code is.
    for (const int code : {400, 407, 418, 500}) {
        SCOPED_TRACE(code);
        dialogs_.Messages.clear();
        orderReply_ = HttpReply(code, R"({"status":"ERR","msg":"Plik jest za duży"})");
        Open(80);
        Consent(true, true);
        window_->ButtonZamowWydruk->click();
        EXPECT_EQ(dialogs_.Messages, QStringList{QString::fromUtf8("Plik jest za duży")});
        EXPECT_TRUE(window_->ButtonZamowWydruk->isEnabled()) << "ready for another attempt";
        window_->ButtonZamknij->click();
    }
}

// What a proxy or a web server in front of the service sends has no JSON: its HTTP status is what there is to say.
TEST_F(PrintOrderWindow, AnOrderRefusedWithoutTheServicesAnswerSaysTheHttpStatus)
{
    // A bare HTML page comes back under each status line. The message must repeat the code and
    // reason phrase, as in "HTTP 403 Forbidden.".
    for (const QByteArray& statusLine : {QByteArray("403 Forbidden"), QByteArray("407 Proxy Authentication Required")}) {
        SCOPED_TRACE(statusLine.constData());
        dialogs_.Messages.clear();
        const QByteArray page = "<html><body><h1>" + statusLine + "</h1></body></html>";
        // Content-Length counts the page's bytes, and Connection: close ends the reply.
        orderReply_ = "HTTP/1.1 " + statusLine + "\r\nContent-Type: text/html\r\nContent-Length: "
                      + QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page;
        Open(80);
        Consent(true, true);
        window_->ButtonZamowWydruk->click();
        EXPECT_EQ(dialogs_.Messages,
                  QStringList{QString::fromUtf8("Serwer nie udzielił oczekiwanej odpowiedzi: HTTP ") + statusLine + "."});
        EXPECT_TRUE(window_->ButtonZamowWydruk->isEnabled()) << "ready for another attempt";
        window_->ButtonZamknij->click();
    }
}

TEST_F(PrintOrderWindow, EncryptionFailureSendsNothing)
{
    Open(80);
    // The PDF is removed after the quote, so encrypting it fails at the order.
    QFile::remove(pdf_);
    Consent(true, true);
    window_->ButtonZamowWydruk->click();
    EXPECT_EQ(dialogs_.Messages, QStringList{QString::fromUtf8("Błąd podczas szyfrowania pliku PDF.")});
    // Only the price request reached the server, and the window stays open.
    EXPECT_EQ(server_.requests.size(), 1);
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(PrintOrderWindow, WaitingWindowCannotBeClosedAndGivesUp)
{
    // With silent set, the server never answers, and a 1.5 s timeout ends the wait soon.
    server_.silent = true;
    gHttpTimeoutMs = 1500;
    bool stayed = false;
    window_->Przygotuj(pdf_, 80, QString());
    window_->show();
    // Runs while the request waits for the silent server.
    QTimer::singleShot(600, window_.get(), [this, &stayed] {
        window_->ButtonZamknij->setEnabled(true);
        window_->close();
        window_->reject();
        stayed = window_->isVisible() && !window_->AdvCircularProgress1->isHidden();
    });
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window_->isVisible(); }, 20000));
    EXPECT_TRUE(stayed);
    // The 1500 ms timeout appears as "2 s" in the message, and the window then closes itself.
    EXPECT_EQ(dialogs_.Messages,
              QStringList{kNoPriceList + "\n\n" + QString::fromUtf8("Serwer nie udzielił odpowiedzi w ciągu 2 s.")});
}

TEST(QtDialogs, MessagesShowTheirTextAsPlainSelectableText)
{
    // Wider than any message line, so heightForWidth at this width gives the height of the text
    // without breaks.
    constexpr int kWideEnoughForAnyLine = 5000;
    TQtUiDialogs dialogs;
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    Qt::TextInteractionFlags interaction;
    int shownHeight = 0, unbrokenHeight = 0;
    auto show = [&](const QString& text) {
        // The callback finds the visible message box among the top-level widgets, records its
        // text, format, interaction flags and label heights, then accepts it so Message can
        // return.
        InModal(nullptr, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                    shown = box->text();
                    format = box->textFormat();
                    interaction = box->textInteractionFlags();
                    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                    // Without the label the two heights stay 0 and -1, so the equality check fails
                    // rather than passes.
                    shownHeight = label ? label->heightForWidth(label->width()) : 0;
                    unbrokenHeight = label ? label->heightForWidth(kWideEnoughForAnyLine) : -1;
                    box->accept();
                }
        });
        dialogs.Message(text);
    };
    show("<b>Brak</b> <img src=x>");
    // The markup must stay literal text in a plain-text box.
    EXPECT_EQ(shown, "<b>Brak</b> <img src=x>");
    EXPECT_EQ(format, Qt::PlainText);
    // An address in a message can be selected and copied, whatever the desktop's style allows by itself, and
    // stands on one line, never broken at one of its hyphens.
    const QString style = QApplication::style()->name();
    for (const char* name : {"Windows", "Fusion"}) {
        QApplication::setStyle(QString::fromLatin1(name));
        // Cleared for each style, so a flag left from the previous box cannot pass the check.
        interaction = {};
        show(QString::fromUtf8("Nie można otworzyć strony w przeglądarce internetowej.\n\nAby ją wyświetlić, wpisz "
                               "w przeglądarce adres:\nhttps://pomoc.example.org/pomoc-techniczna/pomoc-veltrana/"));
        EXPECT_TRUE(interaction.testFlag(Qt::TextSelectableByMouse)) << name;
        EXPECT_EQ(shownHeight, unbrokenHeight) << name << ": a line was broken";
    }
    // Puts back the application's style for later tests.
    QApplication::setStyle(style);
}

// Every line of a message shows whole in the box: one without blanks (an address) on one line, one with blanks
// whole or broken at its blanks, never cut at the box's edge, however the address compares with the other lines.
TEST(QtDialogs, EveryLineOfAMessageShowsWhole)
{
    const QString noBrowser = QString::fromUtf8("Nie można otworzyć strony w przeglądarce internetowej.\n\n"
                                                "Aby ją wyświetlić, wpisz w przeglądarce adres:\n");
    // Two addresses of different lengths after the no-browser text, then a long sentence with
    // blanks, then a short one.
    const QString kMessages[] = {
        noBrowser + "http://example.pl/update.php?id=TQ&ver=1.3.1.0",
        noBrowser + "https://pomoc.example.org/pomoc-techniczna/pomoc-veltrana/aktualizacje/wersja-1.3.1.0.html",
        QString::fromUtf8("Nie można zapisać pliku [/home/u/Projekty/Kowalscy.tqp]!\n\n"
                          "Brak uprawnień do zapisu pliku w tym miejscu. Zmień uprawnienia pliku albo zapisz projekt "
                          "pod inną nazwą lub w innym folderze, w którym wolno ci zapisywać pliki."),
        QString::fromUtf8("Gotowe."),
    };
    TQtUiDialogs dialogs;
    const QString style = QApplication::style()->name();
    for (const char* name : {"Windows", "Fusion"}) {
        QApplication::setStyle(QString::fromLatin1(name));
        for (const QString& text : kMessages) {
            SCOPED_TRACE(std::string(name) + ": " + text.left(40).toStdString());
            bool seen = false;
            InModal(nullptr, [&] {
                // The active modal widget should be the box. Without its label the callback
                // returns early and seen stays false, which fails the check below.
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                const auto* label = box ? box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")) : nullptr;
                if (!label)
                    return;
                seen = true;
                // room is the label's inner width, which no unbreakable piece may exceed.
                const int room = label->contentsRect().width();
                const QFontMetricsF metrics(label->font());
                for (const QString& line : text.split('\n')) {
                    // What cannot be broken must fit: the whole line without blanks, else each word.
                    const QStringList pieces = label->wordWrap() ? line.split(' ') : QStringList{line};
                    for (const QString& piece : pieces)
                        EXPECT_LE(metrics.horizontalAdvance(piece), room) << piece.toStdString();
                }
                // The height the text needs at the label's width must fit in the label, so no
                // broken line is hidden.
                EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "every broken line shows";
                EXPECT_TRUE(box->rect().contains(label->geometry())) << "the text lies within the box";
                box->accept();
            });
            dialogs.Message(text);
            EXPECT_TRUE(seen);
        }
    }
    QApplication::setStyle(style);
}

} // namespace
