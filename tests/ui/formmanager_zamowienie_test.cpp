/*
 * Tests that the main window starts a print order against a local HTTPS test server. The server
 * answers a request whose action part is getprice with a per-metre price, and any other request
 * with a link. Each fixture writes the server's host into the program's ini before the program
 * objects and windows are built. Launch drives the order window from a timer: it reads the quote
 * labels, runs the test's action and closes the window. The tests check the save-first message,
 * the oversize sheet stop, the quote text, and the uploaded encrypted PDF against the plain
 * export.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <optional>
// Defined before any qpdf header, because qpdf reads this macro to pick its PointerHolder
// compatibility level.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "render/tq_trivoletdraw.h"
#include "services/globalneunit.h"
#include "services/http_manager.h"
#include "support/https_test_server.h"
#include "ui/chartrenderer.h"
#include "ui/formmanager.h"
#include "ui/formzleceniewydruku.h"
#include "ui/programstart.h"
#include "ui_test_support.h"

namespace {

using namespace testhttps;

// Five passes let events that were posted by handlers during an earlier pass run too. One pass
// could leave work from show() still queued.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The whole program with its settings naming a print server of the test's own on 127.0.0.1.
class PrintOrderLaunch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Returning here leaves trust_ empty, and TearDown uses that to skip destroying objects
        // that were never created.
        if (TestCertificate().certificate.isNull() || !QSslSocket::supportsSsl())
            GTEST_SKIP() << "no openssl command or TLS backend to make a test server";
        trust_.emplace(TestCertificate().certificate);
        ASSERT_TRUE(server_.Start(TestCertificate().certificate, TestCertificate().key));
        // Only the action part decides the reply, so the price query and the order upload are both
        // answered with status OK.
        server_.answer = [](const QByteArray& request) {
            return PartValue(request, "action") == "getprice"
                       ? HttpReply(200, R"({"status":"OK","msg":"Cennik","CenaZaMetr":"125"})")
                       : HttpReply(200, R"({"status":"OK","msg":"https://sklep.example/z/1"})");
        };
        savedLocale_ = QLocale();
        // Polish formatting gives the comma decimals that the quote expects, e.g. "40,00 PLN". The
        // previous default is saved first and restored in TearDown.
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        ClearUserFolders();
        // The ini is written and synced before CreateProgramObjects, so the program starts quietly
        // and with this server's host already set.
        QSettings ini(ProgramIniFile(), QSettings::IniFormat);
        QuietStart(ini);
        ini.setValue("Serwery/PrintServer", server_.Host());
        ini.sync();

        SetUiDialogs(&dialogs_);
        CreateProgramObjects();
        CreateWindows();
        // Renderer messages are collected rather than shown, so a test can assert on them, e.g.
        // the plotter roll failure.
        ChartRenderer::SetMessageHandler([this](const QString& text) { renderMessages_ << text; });
        FormManager->show();
        Settle();
    }
    void TearDown() override
    {
        if (!trust_)
            return;
        FormManager->hide();
        DestroyWindows();
        DestroyProgramObjects();
        SetUiDialogs(nullptr);
        QLocale::setDefault(savedLocale_);
        // The global host is put back to the default, so it does not keep pointing at this test's
        // server, which stops with the fixture.
        gPrintServerHost = kDefaultPrintServerHost;
        trust_.reset();
    }

    // A project file with the given sheet, opened in the program.
    QString OpenProject(const QString& name, double widthCm, double heightCm)
    {
        TQ_TrivoletProjekt p;
        // Loads the program's default project (empty path) and then overrides only the generation
        // count and the sheet size.
        EXPECT_TRUE(WczytajProjekt(p, QString(), true, true));
        p.Parametry.PokoleniaNum = 4;
        p.Parametry.KartkaWidth = widthCm;
        p.Parametry.KartkaHeight = heightCm;
        // The inner area is 6 cm smaller each way, e.g. 118.9 gives 112.9.
        p.Parametry.KartkaInnerWidth = widthCm - 6;
        p.Parametry.KartkaInnerHeight = heightCm - 6;
        const QString file = QDir(gDokumentyPathP).filePath(name + ".tqp");
        EXPECT_TRUE(ZapiszProjekt(p, file, false));
        // The project is saved to disk before being opened, so FormManager sees it as an already
        // saved file and does not ask to save it.
        EXPECT_TRUE(FormManager->OtworzPlik(false, false, file, false));
        return file;
    }

    // Launches the order; once the window shows its quote, act runs on it and the window is closed.
    void Launch(const std::function<void(TFormZlecenieWydruku&)>& act = {})
    {
        bool done = false;
        // The timer is local, so it only fires while FormatA31Click keeps processing events.
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            TFormZlecenieWydruku& w = *FormZlecenieWydruku;
            // An enabled ButtonZamknij marks the point where the quote is ready. The done flag
            // makes the action run once even if the timer fires again before the window closes.
            if (done || !w.isVisible() || !w.ButtonZamknij->isEnabled())
                return;
            done = true;
            // The first entry is the size label when it is visible, and otherwise the length
            // label.
            quote_ = QStringList{w.LabelRozmiar->isVisible() ? w.LabelRozmiar->text() : w.LabelDlugosc->text(),
                                 w.LabelSzerokosc->text(), w.LabelKosztWydruku->text(), w.LabelKosztCalosc->text()};
            if (act)
                act(w);
            w.ButtonZamknij->click();
        });
        driver.start();
        FormManager->FormatA31Click();
    }

    std::optional<TrustedCertificate> trust_;
    TestServer server_;
    TTestDialogs dialogs_;
    QStringList renderMessages_;
    QStringList quote_;
    QLocale savedLocale_;
};

const QString kSaveFirst = QString::fromUtf8("Aby skorzystać z tej funkcji, należy zapisać projekt do pliku!");

TEST_F(PrintOrderLaunch, MenuToolbarAndFormatPopupStartTheOrder)
{
    QList<QAction*> commands;
    for (QAction* action : FormManager->findChildren<QAction*>())
        if (action->text() == QString::fromUtf8("Zamów wydruk..."))
            commands << action;
    // Exactly two actions carry this text.
    ASSERT_EQ(commands.size(), 2) << "the menu item and the toolbar button";
    QAction* button = FormManager->AdvPanel1->findChild<QAction*>("SpeedButtonZamowwydruk");
    ASSERT_TRUE(button && button->menu());
    commands << button->menu()->actions();
    // Five commands means the format popup adds three entries. Each entry must hit the same
    // save-first path.
    EXPECT_EQ(commands.size(), 5);
    for (QAction* command : commands) {
        SCOPED_TRACE(command->text().toStdString());
        dialogs_.Messages.clear();
        // An empty file name stands for a cancelled save dialog.
        dialogs_.Files = {QString()}; // the save dialog is cancelled
        EXPECT_TRUE(command->isEnabled());
        command->trigger();
        EXPECT_EQ(dialogs_.Messages, QStringList{kSaveFirst});
    }
}

TEST_F(PrintOrderLaunch, AnUnsavedProjectIsSavedFirst)
{
    dialogs_.Files = {QString()};
    FormManager->FormatA31Click();
    EXPECT_EQ(dialogs_.Messages, QStringList{kSaveFirst});
    EXPECT_EQ(dialogs_.DialogTitles, QStringList{"Zapisz projekt do pliku"});
    // With the save cancelled, no PDF is produced and the server receives nothing.
    EXPECT_EQ(FormZlecenieWydruku->PlikPdf, "");
    EXPECT_TRUE(server_.requests.isEmpty());

    dialogs_.Messages.clear();
    const QString file = QDir(gDokumentyPathP).filePath("Nowak.tqp");
    dialogs_.Files = {file};
    // This time the save dialog returns a path. The project is saved there and exported to
    // gDokumentyPathE. The only request is the price query, because the window is closed without
    // ordering.
    Launch();
    EXPECT_EQ(dialogs_.Messages, QStringList{kSaveFirst});
    EXPECT_EQ(FormManager->AktualnyPlik, file);
    const QString pdf = QDir(gDokumentyPathE).filePath("Nowak.pdf");
    EXPECT_TRUE(QFileInfo(pdf).isFile());
    EXPECT_EQ(FormZlecenieWydruku->PlikPdf, pdf);
    EXPECT_EQ(server_.requests.size(), 1);
}

TEST_F(PrintOrderLaunch, ASheetThatNoRollTakesStops)
{
    // A 95 x 95 cm sheet fits no plotter roll, so rendering reports a failure and the order stops
    // before any dialog or request.
    OpenProject("Wielki", 95, 95);
    FormManager->FormatA31Click();
    EXPECT_EQ(renderMessages_, QStringList{PlotterRollFailureText()});
    EXPECT_TRUE(dialogs_.Messages.isEmpty());
    EXPECT_EQ(FormZlecenieWydruku->PlikPdf, "");
    EXPECT_TRUE(server_.requests.isEmpty());
}

// Page sizes in points of a PDF's pages, read with qpdf.
QList<QSizeF> PageSizes(QPDF& pdf)
{
    QList<QSizeF> sizes;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        // The media box is in points, so width and height are its corner differences.
        const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
        sizes << QSizeF(box.urx - box.llx, box.ury - box.lly);
    }
    return sizes;
}

TEST_F(PrintOrderLaunch, OrdersTheEncryptedPlotterPdf)
{
    OpenProject("Kowalski", 118.9, 84.1);
    Launch([](TFormZlecenieWydruku& w) {
        w.HTMLCheckBoxZgoda1->Box->click();
        w.HTMLCheckBoxZgoda2->Box->click();
        w.ButtonZamowWydruk->click();
        EXPECT_TRUE(w.HTMLabelLink->isVisible());
    });
    EXPECT_TRUE(dialogs_.Messages.isEmpty()) << dialogs_.Messages.join("\n").toStdString();
    // 118.9 cm of roll at 12.50 PLN a metre is below the minimum price.
    EXPECT_EQ(quote_, (QStringList{"Rozmiar wydruku:", "118,90 cm x 84,10 cm (A0)", "40,00 PLN", "70,00 PLN"}));

    // The two requests are the price query and the order upload.
    ASSERT_EQ(server_.requests.size(), 2);
    const QByteArray& order = server_.requests.last();
    EXPECT_EQ(PartNames(order), (QStringList{"action", "password", "size", "user", "filename", "file"}));
    // The size part is the sheet width in whole centimetres: 118.9 is sent as 118.
    EXPECT_EQ(PartValue(order, "size"), "118");
    const QByteArray password = PartValue(order, "password");
    ASSERT_FALSE(password.isEmpty());

    QTemporaryDir received;
    const QString uploaded = received.filePath("uploaded.pdf");
    QFile out(uploaded);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(PartValue(order, "file"));
    out.close();
    QPDF encrypted;
    // The PDF is opened with the password sent in the same multipart request.
    encrypted.processFile(uploaded.toStdString().c_str(), password.constData());
    int R = 0, P = 0, V = 0;
    QPDF::encryption_method_e stream, string, file;
    ASSERT_TRUE(encrypted.isEncrypted(R, P, V, stream, string, file));
    // Revision 6 with AES-256 (e_aesv3) is the PDF 2.0 encryption scheme. Of the permissions
    // checked here, only high-resolution printing is granted.
    EXPECT_EQ(R, 6);
    EXPECT_EQ(file, QPDF::e_aesv3);
    EXPECT_TRUE(encrypted.allowPrintHighRes());
    EXPECT_FALSE(encrypted.allowModifyAll());
    EXPECT_FALSE(encrypted.allowExtractAll());
    EXPECT_FALSE(encrypted.allowModifyAnnotation());
    // A wrong password must make processFile throw.
    EXPECT_THROW(QPDF().processFile(uploaded.toStdString().c_str(), "zle-haslo"), std::exception);

    const QString pdf = QDir(gDokumentyPathE).filePath("Kowalski.pdf");
    QPDF plain;
    plain.processFile(pdf.toStdString().c_str());
    const QList<QSizeF> plotter = PageSizes(plain);
    ASSERT_EQ(plotter.size(), 1);
    // 118.9 cm / 2.54 * 72 is about 3370.4 pt and 84.1 cm gives about 2383.9 pt. A tolerance of
    // 0.5 pt allows for rounding.
    EXPECT_NEAR(plotter[0].width(), 118.9 / 2.54 * 72, 0.5);
    EXPECT_NEAR(plotter[0].height(), 84.1 / 2.54 * 72, 0.5);
    EXPECT_EQ(PageSizes(encrypted), plotter);

    // Only the plain export remains, so the encrypted copy lived somewhere else or was removed.
    EXPECT_EQ(QDir(gDokumentyPathE).entryList(QDir::Files), QStringList{"Kowalski.pdf"}) << "no encrypted copy left";
    QFile ini(gIniFile);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The upload password must not be written into the ini file.
    EXPECT_FALSE(ini.readAll().contains(password));
}

} // namespace
