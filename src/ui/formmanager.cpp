/*
 * Builds the program's main window, which shows the rendered chart preview in a paint box and
 * drives every project command from its menus and toolbar. The constructor lays out the widgets,
 * hooks message and photo callbacks into the global view and the renderer, and reads the settings
 * file. The first activation opens the last project, the default template or an empty project. The
 * first drawing waits until the paint box has a size. TPaintBox owns the Canvas image that
 * gTrivoletView paints into, and it passes every mouse, wheel, key and resize event to the
 * manager, which keeps the drag, selection and modified-state flags that the handlers share.
 */
#include "ui/formmanager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPainter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "genealogy/yk_baza.h"
#include "genealogy/yk_nazwy.h"
#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "render/pdf/pdflibrary.h"
#include "render/template_folder.h"
#include "ui/chartrenderer.h"
#include "render/tq_view.h"
#include "services/globalneunit.h"
#include "services/utilfunction.h"
#include "services/waitcursor.h"
#include "ui/formedycjadanychsingle.h"
#include "ui/formlistaosobxq.h"
#include "ui/formoprogramie.h"
#include "ui/formstartprogram.h"
#include "ui/formustawienia.h"
#include "ui/programsettings.h"
#include "ui/programstart.h"
#include "ui/przodkowiepytania.h"
#include "ui/tuidialogs.h"
#include "ui/versioncheck.h"

namespace {

// Copied into gWersja, which the version query and update URLs send to the server and which a
// server reply is compared with.
const QString kVersion = QStringLiteral("1.3.1.0");
const QString kUwaga = QStringLiteral("Uwaga");
const QString kSaveQuestion = QStringLiteral("Projekt został zmodyfikowany.\n\nCzy zapisać zmiany?");
const QString kNewProjectCommand = QStringLiteral("NEWPROJECT");
// The kind given to ChartRenderer::Generate for the on-screen preview; exports pass 1 for PDF, 2
// for PNG and 3 for JPEG instead.
constexpr int kPreviewMode = 0;
// How far one arrow key pans the view: DragDeltaX or DragDeltaY is set to plus or minus this value
// for a single paint.
constexpr double kKeyStepImagePx = 90.0;
// The photo panel closes while dragging once DragDeltaX or DragDeltaY is above this.
constexpr double kPanelCloseDragPx = 3.0;
// On the first automatic check, the next check day is set this many days after today.
constexpr int kCheckDelayDays = 4;
// After a newer version has been reported, the next check is put off this many days.
constexpr int kCheckAgainDays = 7;
// The version text taken from a server reply is cut to at most this many characters.
constexpr int kMaxVersionChars = 100;

// A "Name|*.ext" filter as Qt's file dialogs want it.
QString DialogFilter(const QString& name, const QString& pattern)
{
    // For example, ("Projekty", "*.tqp") gives "Projekty (*.tqp)".
    return name + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

// The toolbar's fallback icon when the theme has none: a 32×32 rounded square in the group colour,
// with the glyph drawn darker on top. A glyph longer than two characters, such as "Pref", gets a
// 10 px font so that it fits, and shorter ones get 16 px.
QIcon GlyphIcon(const QString& glyph, const QColor& colour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(140), 1.5));
    p.setBrush(colour.lighter(170));
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(glyph.size() > 2 ? 10 : 16);
    p.setFont(font);
    p.setPen(colour.darker(180));
    p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

// The first of the names that the icon theme has (the desktop's own, else Adwaita, which the install
// script brings); a null icon when none has one.
QIcon ThemeIcon(const char* const* names)
{
    // Without a desktop Qt knows no icon folder and no theme, or only hicolor, which has no action icons.
    static const bool themeReady = [] {
        // Each icons folder that the standard data locations hold is appended once to Qt's search
        // paths, so themes installed there can be found.
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                            QStandardPaths::LocateDirectory))
            if (!paths.contains(dir))
                paths << dir;
        QIcon::setThemeSearchPaths(paths);
        // With no theme set at all, Adwaita becomes the theme. With a theme but an empty or
        // hicolor fallback, Adwaita becomes the fallback, so that action names still resolve.
        if (QIcon::themeName().isEmpty())
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        else if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == u"hicolor")
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        // As a function-local static, this setup runs once per process, on the first call.
        return true;
    }();
    Q_UNUSED(themeReady);
    // The list of names ends with a null pointer. The first name the theme knows wins.
    for (const char* const* name = names; *name; ++name)
        if (QIcon::hasThemeIcon(QString::fromLatin1(*name)))
            return QIcon::fromTheme(QString::fromLatin1(*name));
    return {};
}

// Today's day number in ProgramSettings' own count, which is the unit of the stored next check
// day.
int Today()
{
    return ProgramSettings::DayNumber(QDate::currentDate());
}

} // namespace

// ---------------------------------------------------------------------------------------------- paint box

TPaintBox::TPaintBox(TFormManager* manager, QWidget* parent) : QWidget(parent), m_manager(manager)
{
    // paintEvent covers the whole widget, with white or with the Canvas that resizeEvent sized to
    // the widget, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // Strong focus lets keyPressEvent receive keys after a click on the chart.
    setFocusPolicy(Qt::StrongFocus);
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (Canvas.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawImage(0, 0, Canvas);
}

void TPaintBox::resizeEvent(QResizeEvent*)
{
    // The canvas is remade at the new size on every resize. FormResize then binds the view to it
    // again, so the view never draws at an old size.
    Canvas = QImage(size(), QImage::Format_RGB32);
    Canvas.fill(Qt::white);
    m_manager->FormResize();
}

void TPaintBox::mousePressEvent(QMouseEvent* event)
{
    // A single press and a double click both go to PaintBoxDrawMouseDown. The flag tells them
    // apart: a double click opens the cell editor.
    m_manager->PaintBoxDrawMouseDown(event->position(), false);
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_manager->PaintBoxDrawMouseDown(event->position(), true);
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    m_manager->PaintBoxDrawMouseMove(event->position());
}

void TPaintBox::mouseReleaseEvent(QMouseEvent*)
{
    m_manager->PaintBoxDrawMouseUp();
}

void TPaintBox::wheelEvent(QWheelEvent* event)
{
    // A positive vertical wheel angle zooms in, around the pointer. The event is accepted so that
    // it does not reach the parent.
    m_manager->FormMouseWheel(event->position(), event->angleDelta().y());
    event->accept();
}

void TPaintBox::keyPressEvent(QKeyEvent* event)
{
    m_manager->FormKeyDown(event->key(), event->modifiers());
}

// ---------------------------------------------------------------------------------------------- life cycle

TFormManager::TFormManager(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormManager"));
    resize(954, 538 + 60);
    setMinimumSize(700, 500);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    // Global values set before anything else reads them: the version goes into URLs and the date
    // format into the shown dates.
    gWersja = kVersion;
    gFormatDatyGlobal = QStringLiteral("dd-MMM-yyyy");
    // The window works on the global project; this pointer does not own it.
    Projekt = gTrivoletProjekt;
    PierwszyStart = true;
    // Kept until the first activation, when SetArguments splits it into Argumenty.
    CommandLine = QCoreApplication::arguments();

    BuildToolbar();
    PanelBack = new QWidget(this);
    PanelBack->setAutoFillBackground(true);
    QPalette palette = PanelBack->palette();
    palette.setColor(QPalette::Window, Qt::white);
    PanelBack->setPalette(palette);
    // The paint box sits inside the white PanelBack with 20 px margins, so the chart has a white
    // border around it.
    PaintBoxDraw = new TPaintBox(this, PanelBack);
    auto* layout = new QVBoxLayout(PanelBack);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(PaintBoxDraw);
    setCentralWidget(PanelBack);
    BuildPanel();
    statusBar()->hide();
    BuildMenus();

    // The global view outlives this window. The destructor clears these hooks again.
    gTrivoletView->ShowMessage = [](const QString& text) { UiDialogs().Message(text); };
    gTrivoletView->PhotoFile = [](const TQ_DaneItem& cell) {
        return ChartRenderer::PhotoFile(const_cast<TQ_DaneItem&>(cell));
    };
    ChartRenderer::SetMessageHandler([](const QString& text) { UiDialogs().Message(text); });

    // Reads the settings file, which fills LastProject and may leave a message for the first
    // activation.
    UstawFoldery();
    // After the settings file is read, so that its passphrase and PDF password are the ones used.
    ChartRenderer::UseProgramSettings(BuiltInTemplatesFolder());
    UstawTytul();
}

TFormManager::~TFormManager()
{
    gTrivoletView->ShowMessage = nullptr;
    gTrivoletView->PhotoFile = nullptr;
    // Canvas points into PaintBoxDraw, which goes away with this window.
    gTrivoletView->Canvas = nullptr;
    ChartRenderer::SetMessageHandler(nullptr);
}

void TFormManager::UstawFoldery()
{
    // TempPath is where ChartRenderer::Generate writes its intermediate output for the preview and
    // exports.
    SetProgramFolders(UserAppDataFolder(), UserDocumentsFolder());
    TempPath = ProgramTempPath();
    // The folders named by the settings file are read afterwards, so only the built-in ones are made here.
    CreateProgramFolders();
    ChartRenderer::SetNoUpscale(false);
    // The user's own default template: written by "Zapisz jako domyślne ustawienia", loaded at
    // start when it exists, and deleted by "Usuń".
    SzablonDomyslny = QDir(gDocumentsPath).filePath(QStringLiteral("szablon.stqp"));
    UstawieniaIni(true);
}

void TFormManager::UstawieniaIni(bool read)
{
    if (read) {
        // A non-empty return is a message about the settings file. FormActivate shows it once, on
        // the first activation, when the window can show a dialog.
        m_settingsNotRead = ProgramSettings::Read(gIniFile, gYKIniFile, LastProject);
        return;
    }
    // ProgramSettings::Write fills errnum on failure, and OpisBleduPliku turns it into the text
    // shown to the user.
    int errnum = 0;
    if (!ProgramSettings::Write(gIniFile, AktualnyPlik, QCoreApplication::applicationFilePath(), &errnum))
        UiDialogs().Message(QStringLiteral("Nie można zapisać pliku [") + gIniFile + QStringLiteral("]!\n\n")
                            + OpisBleduPliku(errnum));
}

void TFormManager::SetArguments(const QStringList& arguments)
{
    // Argumenty uses indexes 1 to 5, all cleared first, so a shorter command line leaves them
    // empty.
    for (QString& word : Argumenty)
        word.clear();
    // Words after the program name are read only when there are more than three of them.
    if (arguments.size() - 1 > 3) {
        // For example, "prog NEWPROJECT YK rodzina.ged 12" has four words after the name, so
        // indexes 1 to 4 are filled. Index 5 is filled only when there is a fifth word.
        for (int i = 1; i <= 4; ++i)
            Argumenty[i] = arguments.at(i);
        if (arguments.size() - 1 > 4)
            Argumenty[5] = arguments.at(5);
    }
}

void TFormManager::FormActivate()
{
    // Runs on every activation, so the person chooser always uses the current download folder.
    if (FormListaOsobXQ)
        FormListaOsobXQ->FolderCache = gDownloadPath;
    if (gBazaYK)
        gBazaYK->CzytajDrugieImie = true;
    // Everything below runs only on the first activation.
    if (!PierwszyStart)
        return;
    PierwszyStart = false;
    if (!m_settingsNotRead.isEmpty())
        UiDialogs().Message(std::exchange(m_settingsNotRead, QString()));
    SetArguments(CommandLine);
    // The last project opens only when no command-line word was given and the file exists; after a
    // successful open LastProject is cleared. Otherwise, or when that open fails, the default
    // template starts a fresh project with its look. None of these opens regenerates, because the
    // canvas may not exist yet.
    if (Argumenty[1].isEmpty() && !LastProject.isEmpty() && QFileInfo(LastProject).isFile() &&
        OtworzPlik(false, false, LastProject, false)) {
        LastProject.clear();
    } else if (!QFileInfo(SzablonDomyslny).isFile() || !OtworzPlik(true, true, SzablonDomyslny, false)) {
        // A default template that cannot be read starts an empty project, as a missing one does.
        OtworzPlik(false, true, QString(), false);
    }
    if (gSprawdzNowaWersja)
        Sprawdczyjestnowawersjaprogramu1Click(true);
    // The flag makes the next FormResize do the first generation.
    PierwszyResize = true;
    // The first drawing follows once the window has its size.
    QTimer::singleShot(0, this, [this] {
        if (PierwszyResize)
            FormResize();
    });
}

void TFormManager::FormResize()
{
    // Before the first resizeEvent there is no canvas to bind or paint.
    if (!PaintBoxDraw || PaintBoxDraw->Canvas.isNull())
        return;
    gTrivoletView->SetCanvas(true, &PaintBoxDraw->Canvas, PaintBoxDraw->width(), PaintBoxDraw->height());
    if (PierwszyResize) {
        PierwszyResize = false;
        // The first generation happens only here, once the canvas has its real size. The start
        // window and a NEWPROJECT command-line import follow it, so both see a built chart.
        GenerujTrivolet(false);
        if (gPokazOknoStart && FormStartProgram)
            FormStartProgram->show();
        if (Argumenty[1] == kNewProjectCommand)
            ImportZLiniiPolecen();
    }
    PaintBoxDrawPaint();
}

void TFormManager::ImportZLiniiPolecen()
{
    // Clearing the command word stops a later resize from running the import again. The words at
    // indexes 2 to 4 are still read below.
    Argumenty[1].clear();
    if (FormUstawienia) {
        // Mode 1 is the import mode, the same tag as the "Importuj dane..." menu entry.
        FormUstawienia->UstawTryb(1);
        FormUstawienia->UstawProjekt(Projekt);
    }
    if (!gBazaYK)
        return;
    TQ_ImportZLinii linia;
    linia.Plik = Argumenty[3];
    linia.Osoba = Argumenty[4];
    // A second word of "YK" makes the person word an id.
    linia.PoId = Argumenty[2] == QStringLiteral("YK");
    linia.ZmienTytul = gImportYKGedcomZmienTytul;
    linia.FolderCache = gDownloadPath;
    TUiPrzodkowiePytania pytania;
    QString komunikat;
    // A message from the import is shown whether or not it succeeded. Only a Wczytano result marks
    // the project as changed and regenerates the chart, keeping the view.
    const TQ_WynikPrzodkow wynik = ::ImportZLiniiPolecen(*Projekt, *gBazaYK, linia, pytania, &komunikat);
    if (!komunikat.isEmpty())
        UiDialogs().Message(komunikat);
    if (wynik == TQ_WynikPrzodkow::Wczytano) {
        Zmodyfikowany = true;
        UstawTytul();
        gTrivoletView->SelectedNumber = -1;
        GenerujTrivolet(true);
    }
}

void TFormManager::UstawTytul()
{
    // For example, a modified "/dom/rodzina.tqp" gives "rodzina.tqp * - " followed by
    // gProgramTitle. An unsaved project shows "Nowy projekt".
    const QString mark = Zmodyfikowany ? QStringLiteral(" *") : QString();
    const QString name = AktualnyPlik.isEmpty() ? QStringLiteral("Nowy projekt") : QFileInfo(AktualnyPlik).fileName();
    setWindowTitle(name + mark + QStringLiteral(" - ") + gProgramTitle);
}

void TFormManager::Zakoncz()
{
    close();
}

void TFormManager::closeEvent(QCloseEvent* event)
{
    // On Yes, the save may fail, or Save As may be cancelled; the project is still marked modified
    // then, so the close is refused. Cancel refuses the close. The settings file is written only
    // when the window really closes.
    if (Zmodyfikowany) {
        switch (UiDialogs().Question(kSaveQuestion, kUwaga)) {
        case TAnswer::Yes:
            Zapisz1Click();
            if (Zmodyfikowany) {
                event->ignore();
                return;
            }
            break;
        case TAnswer::No:
            break;
        case TAnswer::Cancel:
            event->ignore();
            return;
        }
    }
    UstawieniaIni(false);
    event->accept();
}

void TFormManager::changeEvent(QEvent* event)
{
    // Each time the window becomes active, FormActivate runs. After the first time it only
    // refreshes the chooser's folder and the database flag.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QMainWindow::changeEvent(event);
}

void TFormManager::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // An offscreen or unfocused start may never activate the window; the first showing counts as activation.
    if (PierwszyStart)
        FormActivate();
}

// ---------------------------------------------------------------------------------------------- menus

QAction* TFormManager::AddAction(QMenu* menu, const QString& text, void (TFormManager::*handler)())
{
    QAction* action = menu->addAction(text);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

QAction* TFormManager::AddSettingsAction(QMenu* menu, const QString& text, int tag)
{
    QAction* action = menu->addAction(text);
    action->setData(tag);
    // The tag is captured by value, so each entry opens the settings dialog in its own mode.
    connect(action, &QAction::triggered, this, [this, tag] { Ustawienia(tag); });
    return action;
}

void TFormManager::BuildMenus()
{
    QMenuBar* bar = menuBar();
    Plik1 = bar->addMenu(QStringLiteral("Plik"));
    // Just before the File menu opens, Plik1Click enables or disables the default-template entries
    // to match whether the file exists.
    connect(Plik1, &QMenu::aboutToShow, this, &TFormManager::Plik1Click);
    AddAction(Plik1, QStringLiteral("Nowy"), &TFormManager::Nowy1Click);
    AddAction(Plik1, QStringLiteral("Nowy z szablonu..."), &TFormManager::Nowyzszablonu1Click);
    Plik1->addSeparator();
    AddAction(Plik1, QStringLiteral("Otwórz..."), &TFormManager::Otwrz1Click);
    AddAction(Plik1, QStringLiteral("Zapisz"), &TFormManager::Zapisz1Click);
    AddAction(Plik1, QStringLiteral("Zapisz jako..."), &TFormManager::Zapiszjako1Click);
    Plik1->addSeparator();
    AddAction(Plik1, QStringLiteral("Zapisz jako szablon..."), &TFormManager::Zapiszjakoszablon1Click);
    AddAction(Plik1, QStringLiteral("Zapisz jako domyślne ustawienia [własne]"),
              &TFormManager::Zapiszjakoszablondomylny1Click);
    Plik1->addSeparator();
    QMenu* eksport = Plik1->addMenu(QStringLiteral("Eksportuj jako"));
    struct ExportItem {
        const char* text;
        int tag;
    };
    // The tag is the kind passed to Eksportuj: 1 PDF, 3 JPEG, 2 PNG, in that menu order.
    for (const ExportItem& item : {ExportItem{"PDF...", 1}, ExportItem{"JPEG...", 3}, ExportItem{"PNG...", 2}}) {
        QAction* action = eksport->addAction(QString::fromUtf8(item.text));
        action->setData(item.tag);
        const int tag = item.tag;
        connect(action, &QAction::triggered, this, [this, tag] { Eksportuj(tag); });
    }
    AddAction(Plik1, QStringLiteral("Zamów wydruk..."), &TFormManager::FormatA31Click);
    Plik1->addSeparator();
    AddAction(Plik1, QStringLiteral("Wczytaj ustawienia z szablonu..."),
              &TFormManager::Wczytajustawieniazszablonu1Click);
    Wczytajustawieniazszablonudomylnego1 = AddAction(Plik1, QStringLiteral("Wczytaj domyślne ustawienia [własne]"),
                                                      &TFormManager::Wczytajustawieniazszablonudomylnego1Click);
    AddAction(Plik1, QStringLiteral("Wczytaj domyślne ustawienia [systemowe]"),
              &TFormManager::Wczytajustawieniasystemowe1Click);
    Plik1->addSeparator();
    Ususzablondomylny1 =
        AddAction(Plik1, QStringLiteral("Usuń domyślne ustawienia [własne]"), &TFormManager::Ususzablondomylny1Click);
    Plik1->addSeparator();
    AddAction(Plik1, QStringLiteral("Zakończ"), &TFormManager::Zakoncz);
    Konert1 = AddAction(Plik1, QStringLiteral("Konwert"), &TFormManager::Konert1Click);
    // The PDF-to-PNG command is built but hidden from the menu.
    Konert1->setVisible(false);

    Edycja1 = bar->addMenu(QStringLiteral("Edycja"));
    connect(Edycja1, &QMenu::aboutToShow, this, &TFormManager::Edycja1Click);
    Edytujdane1 = AddAction(Edycja1, QStringLiteral("Edytuj dane w ramce"), &TFormManager::Edytujdane1Click);
    Dopasujzdjciedoramki1 =
        AddAction(Edycja1, QStringLiteral("Dopasuj zdjęcie w ramce"), &TFormManager::Dopasujzdjciedoramki1Click);
    Dopasujzdjciedoramki1->setVisible(false);
    Edycja1->addSeparator();
    QMenu* dane = Edycja1->addMenu(QStringLiteral("Dane przodków"));
    // Settings dialog modes: 1 import, 2 general, 7 colours, 3 background, 4 finish, 5 title and
    // footer, 6 preferences. The toolbar buttons use the same tags.
    AddSettingsAction(dane, QStringLiteral("Importuj dane z pliku GEDCOM lub programu Yakronik..."), 1);
    dane->addSeparator();
    BuildCellMenu(dane);
    dane->addSeparator();
    AddAction(dane, QStringLiteral("Usuń dane z projektu..."), &TFormManager::Usudanezprojektu1Click);
    QMenu* ustawienia = Edycja1->addMenu(QStringLiteral("Ustawienia trivoleta"));
    AddSettingsAction(ustawienia, QStringLiteral("Ogólne..."), 2);
    AddSettingsAction(ustawienia, QStringLiteral("Kolorystyka..."), 7);
    AddSettingsAction(ustawienia, QStringLiteral("Tło..."), 3);
    AddSettingsAction(ustawienia, QStringLiteral("Wykończenie..."), 4);
    AddSettingsAction(ustawienia, QStringLiteral("Tytuł i stopka..."), 5);
    Edycja1->addSeparator();
    AddSettingsAction(Edycja1, QStringLiteral("Preferencje..."), 6);

    QMenu* nawigacja = bar->addMenu(QStringLiteral("Nawigacja"));
    AddAction(nawigacja, QStringLiteral("Powiększ"), &TFormManager::Powieksz);
    AddAction(nawigacja, QStringLiteral("Pomniejsz"), &TFormManager::Pomiejsz);
    AddAction(nawigacja, QStringLiteral("Dostosuj do rozmiaru strony"), &TFormManager::PowiekszDoStrony);

    QMenu* pomoc = bar->addMenu(QStringLiteral("Pomoc"));
    AddAction(pomoc, QStringLiteral("Pomoc (online)"), &TFormManager::Wywietlpomoc1Click);
    AddAction(pomoc, QStringLiteral("Szybki start..."), &TFormManager::Szybkistart1Click);
    pomoc->addSeparator();
    AddAction(pomoc, QStringLiteral("Sprawdź, czy jest nowa wersja programu"), &TFormManager::Sprawdz);
    pomoc->addSeparator();
    AddAction(pomoc, QStringLiteral("O programie"), &TFormManager::Oprogramie1Click);
}

void TFormManager::BuildToolbar()
{
    AdvPanel1 = addToolBar(QStringLiteral("Narzędzia"));
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    AdvPanel1->setMovable(false);
    AdvPanel1->setFixedHeight(41);
    AdvPanel1->setIconSize(QSize(28, 28));
    struct Button {
        const char* name;
        const char* hint;
        const char* glyph;
        const char* const* icons;  // freedesktop icon names, best first
        QColor colour;
        int tag;
        void (TFormManager::*handler)();
    };
    static const char* const kNew[] = {"document-new", nullptr};
    static const char* const kOpen[] = {"document-open", nullptr};
    static const char* const kSave[] = {"document-save", nullptr};
    static const char* const kPdf[] = {"application-pdf", nullptr};  // a plain page would not say PDF
    static const char* const kPrint[] = {"document-print", nullptr};
    static const char* const kZoomOut[] = {"zoom-out", nullptr};
    static const char* const kZoomIn[] = {"zoom-in", nullptr};
    static const char* const kFit[] = {"zoom-fit-best", nullptr};
    static const char* const kImport[] = {"document-import", "x-office-address-book", nullptr};
    static const char* const kGeneral[] = {"document-properties", nullptr};
    static const char* const kColours[] = {"preferences-color", "applications-graphics", nullptr};
    static const char* const kBackground[] = {"preferences-desktop-wallpaper", nullptr};
    static const char* const kFinish[] = {"document-page-setup", nullptr};
    static const char* const kTitles[] = {"insert-text", nullptr};
    static const char* const kPreferences[] = {"preferences-system", nullptr};
    // One fallback colour per group: file commands, view commands and settings.
    const QColor file(0x4a, 0x7e, 0xbb), view(0x5a, 0x9e, 0x5a), settings(0xc0, 0x80, 0x30);
    // Entries without a handler are dispatched below by name: the PDF button exports, the
    // print-order button gets its own setup, and the rest open the settings dialog with their tag.
    const Button buttons[] = {
        {"SpeedButton5", "Nowy", "N", kNew, file, 0, &TFormManager::Nowy1Click},
        {"SpeedButton4", "Otwórz", "O", kOpen, file, 0, &TFormManager::Otwrz1Click},
        {"SpeedButton8", "Zapisz", "Z", kSave, file, 0, &TFormManager::Zapisz1Click},
        {"SpeedButton6", "Eksportuj jako PDF", "PDF", kPdf, QColor(0xc0, 0x40, 0x40), 1, nullptr},
        {"SpeedButtonZamowwydruk", "Zamów wydruk...", nullptr, kPrint, file, 1, nullptr},
        {"SpeedButton7", "Pomniejsz", "−", kZoomOut, view, 0, &TFormManager::Pomiejsz},
        {"SpeedButton3", "Powiększ", "+", kZoomIn, view, 0, &TFormManager::Powieksz},
        {"SpeedButton2", "Dostosuj do rozmiaru strony", "[ ]", kFit, view, 0, &TFormManager::PowiekszDoStrony},
        {"SpeedButton9", "Importuj dane przodków", "YK", kImport, settings, 1, nullptr},
        {"SpeedButtonUstawieniaOgolne", "Ustawienia trivoleta - ogólne", "Og", kGeneral, settings, 2, nullptr},
        {"SpeedButton10", "Kolorystyka trivoleta", "Kol", kColours, settings, 7, nullptr},
        {"SpeedButton11", "Tło strony", "Tło", kBackground, settings, 3, nullptr},
        {"SpeedButton12", "Wykończenie strony", "Wyk", kFinish, settings, 4, nullptr},
        {"SpeedButton14", "Tytuł i stopka trivoleta", "Tyt", kTitles, settings, 5, nullptr},
        {"SpeedButton13", "Preferencje", "Pref", kPreferences, settings, 6, nullptr},
    };
    for (const Button& b : buttons) {
        const QString name = QString::fromUtf8(b.name);
        const QString hint = QString::fromUtf8(b.hint);
        // A theme icon wins. Only when the theme has none is a glyph icon drawn. The print-order
        // entry has no glyph, so it may end up with no icon.
        QIcon icon = ThemeIcon(b.icons);
        if (icon.isNull() && b.glyph)
            icon = GlyphIcon(QString::fromUtf8(b.glyph), b.colour);
        QAction* action = AdvPanel1->addAction(icon, hint);
        action->setToolTip(hint);
        if (!b.glyph) {
            // The print order shows its caption, beside a themed icon when there is one; given as the icon
            // text, it keeps the "..." that a tool button strips from the action's text.
            action->setIconText(hint);
            if (auto* button = qobject_cast<QToolButton*>(AdvPanel1->widgetForAction(action)))
                button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
        }
        action->setObjectName(name);
        action->setData(b.tag);
        const int tag = b.tag;
        // The "Nowy" button is created but hidden. The menu entry stays available.
        if (name == QStringLiteral("SpeedButton5"))
            action->setVisible(false);
        // The print-order entry has tag 1, but BuildOrderButton handles it, so it never reaches
        // Ustawienia.
        if (b.handler)
            connect(action, &QAction::triggered, this, b.handler);
        else if (name == QStringLiteral("SpeedButton6"))
            connect(action, &QAction::triggered, this, [this] { Eksportuj(1); });
        else if (name == QStringLiteral("SpeedButtonZamowwydruk"))
            BuildOrderButton(action);
        else
            connect(action, &QAction::triggered, this, [this, tag] { Ustawienia(tag); });
    }
}

// ---------------------------------------------------------------------------------------------- preview

void TFormManager::GenerujTrivolet(bool keepView)
{
    // With keepView, the image point under the viewport's centre and the scale are saved, and
    // RestoreState puts that point back at the centre after regenerating. For example, a view 801
    // px wide gives cx = 400. Without an image, or with a view showing the whole page, it starts
    // fresh instead.
    TWaitCursor wait;
    TQ_View& view = *gTrivoletView;
    double cx = 0, cy = 0, ix = 0, iy = 0, scale = 0;
    // A view that shows the whole page keeps showing the whole page, whatever size the new one has.
    keepView = keepView && view.HasImage() && view.Scale > 0 && !view.ShowsWholeImage();
    if (keepView) {
        // For example, a view 801 px wide gives cx = 400.
        cx = std::trunc(view.ViewWidth * 0.5);
        cy = std::trunc(view.ViewHeight * 0.5);
        // The image point under the centre, as DrawToOrig gives it, with the current pan added.
        ix = view.DrawToOrig(cx) + view.PanX;
        iy = view.DrawToOrig(cy) + view.PanY;
        scale = view.Scale;
    }
    // The old image is dropped before rendering. When Preview() returns null, the view is left
    // without an image.
    view.FreeImage();
    // An empty output path with kind 0 renders only the preview, which is then read from
    // ChartRenderer::Preview.
    ChartRenderer::Generate(Projekt, QString(), kPreviewMode, TempPath);
    view.SetChart(Projekt, ChartRenderer::FanCentre().x(), ChartRenderer::FanCentre().y());
    if (const QByteArray* preview = ChartRenderer::Preview())
        view.LoadFromStream(*preview);
    // The view is bound to the canvas again after loading, so the new image is laid out for the
    // current size before the old view is restored.
    view.SetCanvas(true, &PaintBoxDraw->Canvas, PaintBoxDraw->width(), PaintBoxDraw->height());
    if (keepView)
        view.RestoreState(scale, cx, cy, ix, iy);
    PaintBoxDrawPaint();
    // With no cell selected, the photo panel is closed.
    if (view.SelectedNumber == -1)
        closePanelFunction();
}

void TFormManager::PaintBoxDrawPaint()
{
    if (PaintBoxDraw->Canvas.isNull())
        return;
    // Each repaint clears the canvas, lets the view draw the whole scene, and then schedules
    // paintEvent to copy the canvas to the screen.
    PaintBoxDraw->Canvas.fill(Qt::white);
    gTrivoletView->Paint();
    PaintBoxDraw->update();
}

bool TFormManager::ViewPoint(const QPointF& pos, double& x, double& y) const
{
    const TQ_View& view = *gTrivoletView;
    // Converts a widget position to view coordinates by removing the offset and margin, then
    // truncating. For example, x 150.7 with OffsetX 40 and Margin 10 gives 100. The coordinates
    // are written even when the result is false. A point counts as inside from 0 up to and
    // including ViewWidth or ViewHeight, and only when an image is loaded.
    x = std::trunc(pos.x() - view.OffsetX - view.Margin);
    y = std::trunc(pos.y() - view.OffsetY - view.Margin);
    return view.HasImage() && x >= 0 && x <= view.ViewWidth && y >= 0 && y <= view.ViewHeight;
}

void TFormManager::SetPaintCursor(Qt::CursorShape shape)
{
    PaintBoxDraw->setCursor(shape);
}

void TFormManager::PaintBoxDrawMouseDown(const QPointF& pos, bool doubleClick)
{
    TQ_View& view = *gTrivoletView;
    // A press outside the image clears PierwszyRuch again, so the next move starts no drag.
    PierwszyRuch = true;
    double x = 0, y = 0;
    if (!ViewPoint(pos, x, y)) {
        PierwszyRuch = false;
        return;
    }
    SetPaintCursor(DragCursor);
    // The panel closes before CheckPoint looks at the pressed point. The drag is then started at
    // that point and painted before the double-click or panel step.
    closePanelFunction();
    view.CheckPoint(x, y);
    view.SetDragging(true);
    view.SetDragStart(x, y);
    view.SetDragPoint(x, y);
    PaintBoxDrawPaint();
    if (doubleClick) {
        // A double click ends the drag at once and opens the data editor for the cell.
        PierwszyRuch = false;
        view.SetDragging(false);
        EdytujDane();
        return;
    }
    // A single press opens the photo panel for the cell.
    OtworzPanelZdjecia();
}

void TFormManager::PaintBoxDrawMouseMove(const QPointF& pos)
{
    TQ_View& view = *gTrivoletView;
    double x = 0, y = 0;
    const bool inside = ViewPoint(pos, x, y);
    // The first move after a press restarts the drag at the move's position. This runs before the
    // inside test, so it also runs when the pointer has already left the image.
    if (PierwszyRuch) {
        SetPaintCursor(DragCursor);
        view.CheckPoint(x, y);
        view.SetDragging(true);
        view.SetDragStart(x, y);
        view.SetDragPoint(x, y);
        PierwszyRuch = false;
    }
    // Outside the image the drag is not updated but stays on, and resumes when the pointer comes
    // back.
    if (!inside) {
        SetPaintCursor(Qt::ArrowCursor);
        return;
    }
    SetPaintCursor(view.IsDragging() ? DragCursor : Qt::PointingHandCursor);
    if (view.IsDragging()) {
        view.SetDragPoint(x, y);
        view.UpdateDrag();
        PaintBoxDrawPaint();
        // Once the drag has moved past the threshold, the open panel is closed.
        if (view.DragDeltaX > kPanelCloseDragPx || view.DragDeltaY > kPanelCloseDragPx)
            closePanelFunction();
    }
}

void TFormManager::PaintBoxDrawMouseUp()
{
    PierwszyRuch = false;
    gTrivoletView->SetDragging(false);
    SetPaintCursor(Qt::ArrowCursor);
    PaintBoxDrawPaint();
}

bool TFormManager::FormMouseWheel(const QPointF& pos, int wheelDelta)
{
    double x = 0, y = 0;
    // Outside the image the wheel does nothing, but it is still reported as handled.
    if (!ViewPoint(pos, x, y))
        return true;
    gTrivoletView->ZoomStep(wheelDelta > 0, x, y);
    PaintBoxDrawPaint();
    return true;
}

void TFormManager::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    TQ_View& view = *gTrivoletView;
    const bool ctrl = modifiers & Qt::ControlModifier;
    // Enter opens the editor, and then the other key checks still run.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        EdytujDane();
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    // Panning uses the view's drag state: the deltas are set while dragging is on, then one paint
    // follows, then dragging is switched off. Left gives DragDeltaX = +90 and Right -90; Up gives
    // DragDeltaY = +90 and Down -90.
    if (arrow && !ctrl && view.HasImage()) {
        view.SetDragging(true);
        view.DragDeltaX = key == Qt::Key_Left ? kKeyStepImagePx : key == Qt::Key_Right ? -kKeyStepImagePx : 0;
        view.DragDeltaY = key == Qt::Key_Up ? kKeyStepImagePx : key == Qt::Key_Down ? -kKeyStepImagePx : 0;
        PaintBoxDrawPaint();
        view.SetDragging(false);
    }
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
        // (-2, -2) is never a point ViewPoint accepts. It is passed wherever a zoom comes from a
        // key or a menu rather than from the pointer.
        view.ZoomStep(key == Qt::Key_Plus, -2, -2);
        PaintBoxDrawPaint();
    }
    // Ctrl+Up and Ctrl+Down zoom in and out. Ctrl with an arrow does not pan.
    if (ctrl && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        view.ZoomStep(key == Qt::Key_Up, -2, -2);
        PaintBoxDrawPaint();
    }
}

void TFormManager::keyPressEvent(QKeyEvent* event)
{
    // Keys sent to the main window go to the same handler as those sent to the paint box.
    FormKeyDown(event->key(), event->modifiers());
}

void TFormManager::Powieksz()
{
    gTrivoletView->ZoomStep(true, -2, -2);
    PaintBoxDrawPaint();
}

void TFormManager::Pomiejsz()
{
    gTrivoletView->ZoomStep(false, -2, -2);
    PaintBoxDrawPaint();
}

void TFormManager::PowiekszDoStrony()
{
    gTrivoletView->ZoomFit();
    PaintBoxDrawPaint();
}

void TFormManager::ZastosujUstawienia()
{
    // Only a dialog that reports an applied change marks the project modified, drops the selection
    // and regenerates the chart, keeping the view.
    if (!FormUstawienia || !FormUstawienia->Zastosowano)
        return;
    gTrivoletView->SelectedNumber = -1;
    Zmodyfikowany = true;
    UstawTytul();
    GenerujTrivolet(true);
}

// ---------------------------------------------------------------------------------------------- project commands

bool TFormManager::OtworzPlik(bool szablon, bool reset, const QString& path, bool regenerate)
{
    // Only a template's look applied to the project keeps its cells.
    const bool innyProjekt = !szablon || reset;
    // The panel closes before the load, even if the load then fails.
    if (innyProjekt)
        ZamknijPanel();
    QString error;
    // !szablon and reset tell WczytajProjekt whether this is a project file and whether to start
    // over.
    if (!WczytajProjekt(*Projekt, path, !szablon, reset, &error)) {
        // The project stays as it was.
        UiDialogs().Message(QStringLiteral("Nie można wczytać pliku [") + path + QStringLiteral("]!\n\n") + error);
        return false;
    }
    // The selected cell was the old project's.
    if (innyProjekt)
        gTrivoletView->SelectedNumber = gTrivoletView->SelectedGeneration = -1;
    if (!szablon)
        AktualnyPlik = path;
    // This comes after the line above, so reset always leaves the project unnamed.
    if (reset)
        AktualnyPlik.clear();
    // The start passes false, because the first resize does the drawing.
    if (regenerate)
        GenerujTrivolet(false);
    // A template's look applied to the project changes it: the project file does not hold it yet.
    Zmodyfikowany = szablon && !reset;
    UstawTytul();
    return true;
}

bool TFormManager::ZapiszPlik(bool asTemplate, const QString& path)
{
    QString error;
    if (!ZapiszProjekt(*Projekt, path, asTemplate, &error)) {
        UiDialogs().Message(QStringLiteral("Nie można zapisać pliku [") + path + QStringLiteral("]!\n\n") + error);
        return false;
    }
    // A template holds only the look: the project itself is still unsaved.
    if (!asTemplate) {
        Zmodyfikowany = false;
        AktualnyPlik = path;
    }
    UstawTytul();
    return true;
}

// True means the caller may go on: nothing to save, the user declined, or the save succeeded.
// Cancel, or a save that left the project modified, gives false.
bool TFormManager::CzyZapisacZmiany()
{
    if (!Zmodyfikowany)
        return true;
    switch (UiDialogs().Question(kSaveQuestion, kUwaga)) {
    case TAnswer::Yes:
        Zapisz1Click();
        return !Zmodyfikowany;
    case TAnswer::No:
        return true;
    case TAnswer::Cancel:
        break;
    }
    return false;
}

void TFormManager::ZamknijPanel()
{
    // The chart is repainted only when a panel was really closed.
    if (closePanelFunction())
        PaintBoxDrawPaint();
}

void TFormManager::Nowy1Click()
{
    // The panel's unapplied moves are dropped before the old project may be saved.
    ZamknijPanel();
    if (CzyZapisacZmiany())
        OtworzPlik(false, true, QString(), true);
}

void TFormManager::Nowyzszablonu1Click()
{
    ZamknijPanel();
    if (!CzyZapisacZmiany())
        return;
    // Templates are offered from gDokumentyPathS and projects from gDokumentyPathP. Exports go
    // under gDokumentyPathE.
    const QString file = UiDialogs().OpenFile(gDokumentyPathS, DialogFilter(QStringLiteral("Szablony"), "*.stqp"),
                                              QStringLiteral("Wybierz szablon dla nowego projektu"));
    if (!file.isEmpty())
        OtworzPlik(true, true, file, true);
}

void TFormManager::Otwrz1Click()
{
    ZamknijPanel();
    if (!CzyZapisacZmiany())
        return;
    const QString file = UiDialogs().OpenFile(gDokumentyPathP, DialogFilter(QStringLiteral("Projekty"), "*.tqp"),
                                              QStringLiteral("Wybierz plik z projektem"));
    if (!file.isEmpty())
        OtworzPlik(false, false, file, true);
}

void TFormManager::Zapisz1Click()
{
    // With no file yet, Save As runs. If it is cancelled, Zmodyfikowany stays true, which callers
    // read as a failed save.
    if (AktualnyPlik.isEmpty())
        Zapiszjako1Click();
    else
        ZapiszPlik(false, AktualnyPlik);
}

void TFormManager::Zapiszjako1Click()
{
    const QString file =
        UiDialogs().SaveFile(gDokumentyPathP, QString(), DialogFilter(QStringLiteral("Projekty"), "*.tqp"),
                             QStringLiteral("tqp"), QStringLiteral("Zapisz projekt do pliku"));
    if (!file.isEmpty())
        ZapiszPlik(false, file);
}

void TFormManager::Zapiszjakoszablon1Click()
{
    const QString file =
        UiDialogs().SaveFile(gDokumentyPathS, QString(), DialogFilter(QStringLiteral("Szablony"), "*.stqp"),
                             QStringLiteral("stqp"), QStringLiteral("Zapisz projekt jako szablon"));
    if (!file.isEmpty())
        ZapiszPlik(true, file);
}

void TFormManager::Wczytajustawieniazszablonu1Click()
{
    const QString file = UiDialogs().OpenFile(gDokumentyPathS, DialogFilter(QStringLiteral("Szablony"), "*.stqp"),
                                              QStringLiteral("Wybierz szablon"));
    if (!file.isEmpty())
        OtworzPlik(true, false, file, true);
}

void TFormManager::Zapiszjakoszablondomylny1Click()
{
    // Overwrites any earlier default template with the current look.
    ZapiszPlik(true, SzablonDomyslny);
}

void TFormManager::Wczytajustawieniazszablonudomylnego1Click()
{
    // The menu entry is already disabled when the file is missing, but the file is checked again
    // here.
    if (QFileInfo(SzablonDomyslny).isFile())
        OtworzPlik(true, false, SzablonDomyslny, true);
}

void TFormManager::Ususzablondomylny1Click()
{
    if (QFileInfo(SzablonDomyslny).isFile())
        QFile::remove(SzablonDomyslny);
}

void TFormManager::Wczytajustawieniasystemowe1Click()
{
    // A template load with an empty path is what this menu offers as the system defaults. The
    // cells stay.
    OtworzPlik(true, false, QString(), true);
}

void TFormManager::Plik1Click()
{
    const bool exists = QFileInfo(SzablonDomyslny).isFile();
    Wczytajustawieniazszablonudomylnego1->setEnabled(exists);
    Ususzablondomylny1->setEnabled(exists);
}

void TFormManager::Usudanezprojektu1Click()
{
    if (UiDialogs().Question(QStringLiteral("Czy chcesz usunąć z projektu wszystkie dane przodków?"), kUwaga) !=
        TAnswer::Yes)
        return;
    // Removes every cell and resets the first header item to its default text.
    Projekt->Dane.ClearAll();
    Projekt->Naglowek.Item(1).Tresc = DomyslnaTrescNaglowka(QStringLiteral("_1"));
    // Zastosowano is set for just this call so that ZastosujUstawienia regenerates the chart and
    // marks the project modified; it is then cleared again.
    FormUstawienia->Zastosowano = true;
    gTrivoletView->SelectedNumber = -1;
    ZastosujUstawienia();
    FormUstawienia->Zastosowano = false;
}

void TFormManager::Eksportuj(int kind)
{
    // Kind 2 gives png, 3 gives jpeg, and anything else gives pdf.
    const QString extension = kind == 2 ? QStringLiteral("png") : kind == 3 ? QStringLiteral("jpeg") : QStringLiteral("pdf");
    // The export name comes from the project's file name, so an unsaved project is saved first. If
    // that is cancelled, the export stops.
    if (AktualnyPlik.isEmpty()) {
        UiDialogs().Message(QStringLiteral("Aby wykonać tę funkcję, należy zapisać projekt do pliku!"));
        Zapisz1Click();
        if (AktualnyPlik.isEmpty())
            return;
    }
    // For example, "/dom/rodzina.tqp" with kind 2 proposes "rodzina.png" in the folder
    // gDokumentyPathE/PNG.
    const QString fileName = QFileInfo(AktualnyPlik).completeBaseName() + QLatin1Char('.') + extension;
    const QString folder = QDir(gDokumentyPathE).filePath(extension.toUpper());
    // The dialog starts in the type's subfolder, which a first export has to make.
    QDir().mkpath(folder);
    const QString file = UiDialogs().SaveFile(folder, fileName, DialogFilter(QStringLiteral("Pliki"), "*." + extension),
                                              extension, QStringLiteral("Zapisz do pliku: ") + extension.toUpper());
    if (file.isEmpty())
        return;
    // The old modification time lets the check below tell a freshly written file from one left
    // over from before.
    const QFileInfo before(file);
    const QDateTime oldTime = before.exists() ? before.lastModified() : QDateTime();
    bool ok = false;
    {
        TWaitCursor wait;
        QDir().mkpath(QFileInfo(file).absolutePath());
        ok = ChartRenderer::Generate(Projekt, file, kind, TempPath);
    }
    const QFileInfo after(file);
    // An export counts as written only when the renderer reports success and the file exists, is
    // not empty, and is either new or has a changed time.
    const bool written = ok && after.isFile() && after.size() > 0 && (!oldTime.isValid() || after.lastModified() != oldTime);
    // When the renderer failed before writing, only its error is shown.
    if (!ok && !ChartRenderer::LastFailureWasWriting()) {
        // The chart could not be made: the disk is not to blame.
        UiDialogs().Message(ChartRenderer::LastError());
        return;
    }
    if (!written) {
        // The renderer's message names the file and says why, in Polish.
        UiDialogs().Message(!ok ? ChartRenderer::LastError()
                                : QStringLiteral("Nie można zapisać pliku [") + file + QStringLiteral("]!"));
        return;
    }
    // The file is opened in the system's viewer. If no viewer opens, its path is shown instead.
    if (!UiDialogs().OpenUrl(QUrl::fromLocalFile(after.absoluteFilePath())))
        UiDialogs().Message(QStringLiteral("Plik został zapisany:\n") + QDir::toNativeSeparators(after.absoluteFilePath())
                            + QStringLiteral("\n\nNie można go otworzyć: brak programu do przeglądania plików ")
                            + extension.toUpper() + QStringLiteral("."));
}

void TFormManager::Ustawienia(int tag)
{
    if (!FormUstawienia)
        return;
    // Cleared before the modal dialog, so that only a change applied in this run is taken up
    // afterwards.
    FormUstawienia->Zastosowano = false;
    FormUstawienia->UstawTryb(tag);
    FormUstawienia->UstawProjekt(Projekt);
    FormUstawienia->exec();
    ZastosujUstawienia();
}

// ---------------------------------------------------------------------------------------------- version check

QString TFormManager::VersionQueryUrl()
{
    return QStringLiteral("http://") + gWebServerHost + QStringLiteral("/akt.php?akc=check&id=TQ&ver=") + gWersja;
}

QString TFormManager::UpdatePageUrl()
{
    return QStringLiteral("http://") + gWebServerHost + QStringLiteral("/update.php?id=TQ&ver=") + gWersja;
}

QString TFormManager::HelpPageUrl()
{
    return QStringLiteral("https://") + gHelpServerHost + QStringLiteral("/pomoc-techniczna/pomoc-veltrana/");
}

QString TFormManager::ParseVersionReply(const QByteArray& reply)
{
    // Servers end the reply with a line end, or pad it: the blanks around the reply and around the version in it
    // are not part of them.
    const QString text = QString::fromUtf8(reply).trimmed();
    if (text.size() <= 3 || !text.startsWith(QStringLiteral("OK:")))
        return {};
    return text.mid(3, kMaxVersionChars).trimmed();
}

void TFormManager::Sprawdczyjestnowawersjaprogramu1Click(bool automatic)
{
    if (!automatic) {
        // The menu command only opens the update page and asks the server nothing.
        OpenWebPage(QUrl(UpdatePageUrl()));
        return;
    }
    int due = ProgramSettings::ReadNextCheckDay(gIniFile);
    // A zero means no day is stored yet: the first check is put off by kCheckDelayDays. If that
    // day cannot be written, the check is skipped.
    if (due == 0) {
        due = Today() + kCheckDelayDays;
        if (!ProgramSettings::WriteNextCheckDay(gIniFile, due))
            return;
    }
    // A query runs only when the due day is already past. For example, a day written as 1004
    // allows the first query on day 1005. A query object already in VersionCheck stops a second
    // one.
    if (due >= Today() || VersionCheck)
        return;
    // The query runs in the background; the start goes on without waiting for the server.
    VersionCheck = new TVersionCheck(this);
    connect(VersionCheck, &TVersionCheck::Finished, this, [this](bool ok, const QByteArray& reply) {
        const QString latest = ok ? ParseVersionReply(reply) : QString();
        // Any parsed version that differs from gWersja counts as newer. A failed query or an
        // unreadable reply counts as not newer.
        OnVersionReply(!latest.isEmpty() && latest != gWersja);
    });
    VersionCheck->Start(QUrl(VersionQueryUrl()));
}

void TFormManager::OnVersionReply(bool newer)
{
    if (!newer)
        return;
    // Only a reported new version moves the next check day. Otherwise the due day stays in the
    // past, so every start asks again.
    ProgramSettings::WriteNextCheckDay(gIniFile, Today() + kCheckAgainDays);
    if (UiDialogs().Question(QStringLiteral("Jest nowa wersja programu. Czy chcesz ją pobrać?"), kUwaga) ==
        TAnswer::Yes)
        OpenWebPage(QUrl(UpdatePageUrl()));
}

void TFormManager::Sprawdz()
{
    Sprawdczyjestnowawersjaprogramu1Click(false);
}

void TFormManager::Wywietlpomoc1Click()
{
    OpenWebPage(QUrl(HelpPageUrl()));
}

// ---------------------------------------------------------------------------------------------- small windows

void TFormManager::Szybkistart1Click()
{
    if (FormStartProgram) {
        FormStartProgram->show();
        FormStartProgram->raise();
    }
}

void TFormManager::Oprogramie1Click()
{
    if (FormOProgramie)
        FormOProgramie->exec();
}

QStringList TFormManager::ConvertTargets(const QString& pdfFile, int pages)
{
    const QFileInfo info(pdfFile);
    // completeBaseName keeps every dot but the last. For example, "/a/plan.v2.pdf" with 2 pages
    // gives "/a/plan.v2_1.png" and "/a/plan.v2_2.png". Zero pages give an empty list.
    const QString base = info.dir().filePath(info.completeBaseName());
    QStringList targets;
    for (int n = 1; n <= pages; ++n)
        targets << base + QLatin1Char('_') + QString::number(n) + QStringLiteral(".png");
    return targets;
}

void TFormManager::Konert1Click()
{
    const QString file = UiDialogs().OpenFile(QString(), QStringLiteral("*.pdf"), QString());
    if (file.isEmpty())
        return;
    int pages = 0;
    {
        // The PDF is loaded in a scope of its own, so it is closed before the conversion. A file
        // that cannot be loaded leaves pages at 0, and nothing is converted.
        PdfLibrary pdf;
        if (pdf.LoadFromFile(file, QString()))
            pages = pdf.PageCount();
    }
    TWaitCursor wait;
    // The pictures are PNG files, so they are named so.
    const QStringList targets = ConvertTargets(file, pages);
    // Page numbers passed to ConvertPdfPage start at 1, matching the numbers in the target names.
    for (int n = 1; n <= targets.size(); ++n)
        ChartRenderer::ConvertPdfPage(file, targets.at(n - 1), n);
}
