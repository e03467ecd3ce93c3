// ui-shot WINDOW OUT.png [--project P.tqp] [--data FILE] [--mode N] [--cell N]
// Builds one window as the program shows it, offscreen, and saves its picture. A window with several pages
// writes OUT-1.png, OUT-2.png ... instead. "main", "edit" and "photofit" take --cell N (the selected cell) and,
// as --data, the folder that holds the project's photos. "printorder" needs --project.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <optional>

#include "project/tq_trivoletprojekt.h"
#include "render/tq_view.h"
#include "services/globalneunit.h"
#include "ui/formedycjadanychsingle.h"
#include "ui/formlistaosobxq.h"
#include "ui/formmanager.h"
#include "ui/formoprogramie.h"
#include "ui/formpicturescaler.h"
#include "ui/formstartprogram.h"
#include "ui/formzleceniewydruku.h"
#include "ui/pobieraniezdjec.h"
#include "ui/formustawienia.h"
#include "ui/formustawienia_page.h"
#include "ui/programstart.h"
#include "ui/tuidialogs.h"

#include "offscreen_tool.h"
#include "tool_files.h"

namespace {

struct ShotOptions {
    QString Project;
    QString Data;
    int Mode = -1;
    int Cell = -1;
};

void Settle()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

QImage Grab(QWidget* window)
{
    window->show();
    Settle();
    return window->grab().toImage();
}

// The main window with the given project open, as the program shows it after a start. A folder given with
// --data stands in for the Multimedia folder, so that the project's photos are found.
bool PrepareMain(const ShotOptions& options)
{
    if (QFileInfo(options.Data).isDir())
        gMultimediaPath = QDir(options.Data).absolutePath() + QLatin1Char('/');
    FormManager->resize(1400, 900);
    FormManager->show();
    Settle();
    if (!options.Project.isEmpty() && !FormManager->OtworzPlik(false, true, options.Project, true))
        return false;
    Settle();
    return true;
}

using ShotFunction = std::function<std::optional<QList<QImage>>(const ShotOptions&)>;

struct ShotEntry {
    const char* Name;
    ShotFunction Shoot;
};

// Selects cell N as a press on it does; false when there is no such cell.
bool SelectCell(int number)
{
    const TQ_DaneItem* cell = gTrivoletProjekt->Dane.GetItem(number - 1);
    if (!cell)
        return false;
    gTrivoletView->SelectedNumber = number;
    gTrivoletView->SelectedGeneration = cell->Generation;
    FormManager->PaintBoxDrawPaint();
    return true;
}

// With --cell the cell is selected, and its photo panel opened when it shows a photo.
std::optional<QList<QImage>> ShotMain(const ShotOptions& options)
{
    if (!PrepareMain(options))
        return std::nullopt;
    if (options.Cell > 0) {
        if (!SelectCell(options.Cell))
            return std::nullopt;
        const TQ_DaneItem* cell = gTrivoletProjekt->Dane.GetItem(options.Cell - 1);
        if (gTrivoletProjekt->Parametry.ShowsPhotos() && cell->PictureShow && !cell->Picture.isEmpty() &&
            QFileInfo(MultimediaFilePath(cell->Picture)).isFile())
            FormManager->showPanelFunction();
    }
    return QList<QImage>{Grab(FormManager)};
}

// The person edit dialog on --cell N (1 without it), as a double click opens it.
std::optional<QList<QImage>> ShotEdit(const ShotOptions& options)
{
    if (!PrepareMain(options) || !SelectCell(options.Cell > 0 ? options.Cell : 1) || !FormManager->PrepareEdit())
        return std::nullopt;
    return QList<QImage>{Grab(FormEdycjaDanychSingle)};
}

// The photo fit dialog on --cell N (1 without it); --mode sets its drawing mode (1 as the program opens it).
std::optional<QList<QImage>> ShotPhotoFit(const ShotOptions& options)
{
    if (!PrepareMain(options) || !SelectCell(options.Cell > 0 ? options.Cell : 1) || !FormManager->PrepareFit())
        return std::nullopt;
    if (options.Mode >= 0)
        FormPictureScaler->Setup(options.Mode);
    return QList<QImage>{Grab(FormPictureScaler)};
}

std::optional<QList<QImage>> ShotQuickStart(const ShotOptions&)
{
    return QList<QImage>{Grab(FormStartProgram)};
}

std::optional<QList<QImage>> ShotAbout(const ShotOptions&)
{
    return QList<QImage>{Grab(FormOProgramie)};
}

// The program's own message box of "Sprawdź, czy jest nowa wersja programu" when no browser opens the page: the
// message that gives the address to type.
std::optional<QList<QImage>> ShotNoBrowser(const ShotOptions&)
{
    struct NoBrowser : TQtUiDialogs {
        bool OpenUrl(const QUrl&) override { return false; }
    } noBrowser;
    TUiDialogs& previous = UiDialogs();
    SetUiDialogs(&noBrowser);
    QList<QImage> shots;
    QTimer::singleShot(0, qApp, [&shots] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            Settle();
            shots << box->grab().toImage();
            box->close();
        }
    });
    FormManager->Sprawdczyjestnowawersjaprogramu1Click(false);
    SetUiDialogs(&previous);
    return shots;
}

// The window shown while a photo takes long to download.
std::optional<QList<QImage>> ShotPhotoDownload(const ShotOptions&)
{
    TFormPobieranieZdjecia window;
    return QList<QImage>{Grab(&window)};
}

// The print-order window that the launch opens on --project: waiting for the server, with the quote of the
// built-in prices, with both consents given, and after an order with its link. The shot asks no server.
std::optional<QList<QImage>> ShotPrintOrder(const ShotOptions& options)
{
    if (options.Project.isEmpty() || !PrepareMain(options))
        return std::nullopt;
    FormManager->AktualnyPlik = options.Project;
    FormZlecenieWydruku->TekstCennika = QStringLiteral("Cennik");
    QList<QImage> shots;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&shots] {
        TFormZlecenieWydruku& w = *FormZlecenieWydruku;
        if (!shots.isEmpty() || !w.isVisible())
            return;
        Settle();
        w.Panel2->hide();
        w.AdvCircularProgress1->show();
        w.ButtonZamknij->setEnabled(false);
        Settle();
        shots << w.grab().toImage();
        w.AdvCircularProgress1->hide();
        w.ButtonZamknij->setEnabled(true);
        w.Panel2->show();
        Settle();
        shots << w.grab().toImage();
        w.HTMLCheckBoxZgoda1->SetChecked(true);
        w.HTMLCheckBoxZgoda2->SetChecked(true);
        w.HTMLCheckBoxZgoda1Click();
        Settle();
        shots << w.grab().toImage();
        w.PokazLink(QStringLiteral("https://sklep.example/zamowienie/1"));
        Settle();
        shots << w.grab().toImage();
        w.ButtonZamknij->click();
    });
    driver.start();
    FormManager->FormatA31Click();
    if (shots.isEmpty())
        return std::nullopt;
    return shots;
}

// The settings window in --mode N (1 without it), every page the mode shows, in tab order. A data file
// given with --data stands in the project as its data file, with no proband.
std::optional<QList<QImage>> ShotSettings(const ShotOptions& options)
{
    if (!PrepareMain(options))
        return std::nullopt;
    if (QFileInfo(options.Data).isFile()) {
        gTrivoletProjekt->PlikYK = options.Data;
        gTrivoletProjekt->ProbantID = -1;
        gTrivoletProjekt->ProbantXref.clear();
        gTrivoletProjekt->ProbantOpis.clear();
    }
    FormUstawienia->UstawTryb(options.Mode > 0 ? options.Mode : 1);
    FormUstawienia->UstawProjekt(gTrivoletProjekt);
    FormUstawienia->show();
    Settle();
    QList<QImage> shots;
    for (TUstawieniaPage* page : FormUstawienia->WidoczneStrony()) {
        FormUstawienia->AdvPageControlTabs->setCurrentWidget(page);
        shots << Grab(FormUstawienia);
    }
    FormUstawienia->done(0);
    return shots;
}

// The person chooser with the data file of --data loaded, row --cell N (1 without it) selected and previewed.
std::optional<QList<QImage>> ShotChooser(const ShotOptions& options)
{
    if (options.Data.isEmpty())
        return std::nullopt;
    FormListaOsobXQ->Przygotuj(options.Data, true, gDownloadPath);
    FormListaOsobXQ->show();
    Settle();
    const int row = options.Cell > 0 ? options.Cell - 1 : 0;
    if (row < FormListaOsobXQ->Wiersze()) {
        FormListaOsobXQ->ListViewOsoby->selectRow(row);
        FormListaOsobXQ->TimerPokazZdjecieTimer();
    }
    return QList<QImage>{Grab(FormListaOsobXQ)};
}

const ShotEntry kShots[] = {
    {"main", ShotMain},
    {"quickstart", ShotQuickStart},
    {"about", ShotAbout},
    {"edit", ShotEdit},
    {"photofit", ShotPhotoFit},
    {"printorder", ShotPrintOrder},
    {"settings", ShotSettings},
    {"chooser", ShotChooser},
    {"photodownload", ShotPhotoDownload},
    {"nobrowser", ShotNoBrowser},
};

int Usage()
{
    QStringList names;
    for (const ShotEntry& entry : kShots)
        names << QString::fromLatin1(entry.Name);
    std::fprintf(stderr,
                 "usage: ui-shot WINDOW OUT.png [--project P.tqp] [--data FILE] [--mode N] [--cell N]\n"
                 "windows: %s\n",
                 qPrintable(names.join(QStringLiteral(", "))));
    return 2;
}

bool ParseOptions(const QStringList& args, ShotOptions& options)
{
    for (int i = 3; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (i + 1 >= args.size())
            return false;
        const QString value = args[++i];
        bool ok = true;
        if (arg == QLatin1String("--project"))
            options.Project = QFileInfo(value).absoluteFilePath();
        else if (arg == QLatin1String("--data"))
            options.Data = QFileInfo(value).absoluteFilePath();
        else if (arg == QLatin1String("--mode"))
            options.Mode = value.toInt(&ok);
        else if (arg == QLatin1String("--cell"))
            options.Cell = value.toInt(&ok);
        else
            return false;
        if (!ok)
            return false;
    }
    return true;
}

// The file that could not be written and why; empty when every shot was saved.
QString SaveShots(const QList<QImage>& shots, const QString& out)
{
    QStringList files{out};
    if (shots.size() > 1) {
        const QFileInfo info(out);
        const QString stem = info.dir().filePath(info.completeBaseName());
        files.clear();
        for (int i = 0; i < shots.size(); ++i)
            files << QStringLiteral("%1-%2.%3").arg(stem).arg(i + 1).arg(info.suffix());
    }
    for (int i = 0; i < shots.size(); ++i) {
        if (const QString problem = OutputPictureProblem(files[i], shots[i]); !problem.isEmpty())
            return files[i] + QStringLiteral(": ") + problem;
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    OffscreenWithOwnHome(home);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    ShotOptions options;
    if (args.size() < 3 || !ParseOptions(args, options))
        return Usage();
    const ShotEntry* entry = nullptr;
    for (const ShotEntry& candidate : kShots) {
        if (args[1] == QLatin1String(candidate.Name))
            entry = &candidate;
    }
    if (!entry)
        return Usage();

    const QString unreadable = options.Project.isEmpty() ? QString() : InputProblem(options.Project, kProjectFileMaxBytes);
    if (!unreadable.isEmpty()) {
        std::fprintf(stderr, "ui-shot: cannot read the project %s: %s\n", qPrintable(options.Project),
                     qPrintable(unreadable));
        return 1;
    }

    QuietDialogs dialogs;
    SetUiDialogs(&dialogs);
    CreateProgramObjects();
    CreateWindows();
    const std::optional<QList<QImage>> shots = entry->Shoot(options);
    int result = 0;
    if (!shots || shots->isEmpty()) {
        std::fprintf(stderr, "ui-shot: the window could not be prepared\n");
        result = 1;
    } else if (const QString problem = SaveShots(*shots, args[2]); !problem.isEmpty()) {
        std::fprintf(stderr, "ui-shot: cannot write %s\n", qPrintable(problem));
        result = 1;
    }
    FormManager->hide();
    DestroyWindows();
    DestroyProgramObjects();
    SetUiDialogs(nullptr);
    return result;
}
