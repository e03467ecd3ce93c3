// Developer tool: a new project filled from a data file by the program's command-line import, with the
// user's settings.
//   chart-import DATA PERSON OUT.tqp [--layout 0|1|2] [--union N] [--photos] [--template FILE.stqp]
// PERSON is the numeric id in a Yakronik file and the cross-reference (with or without its "@"s) in a GEDCOM
// file. The no-union question is answered Yes; with several unions --union N takes the N-th listed one.
// Prints the number of filled positions; on failure prints the program's message, writes nothing and exits
// non-zero.
//   chart-import --again PROJECT.tqp OUT.tqp [--union N]
// Opens the project as the program does (offscreen, with the user's settings and folders), presses
// "Importuj dane" on the import page of the settings window with the project's own data file and proband,
// and saves the project to OUT; questions are answered as above.
#include "genealogy/przodkowie.h"
#include "genealogy/yk_baza.h"
#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "services/globalneunit.h"

#include "ui/formmanager.h"
#include "ui/formustawienia.h"
#include "ui/formustawienia_import.h"
#include "ui/programsettings.h"
#include "ui/programstart.h"
#include "ui/tuidialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <cstdio>
#include <cstring>

#include "offscreen_tool.h"
#include "tool_files.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: chart-import DATA PERSON OUT.tqp [--layout 0|1|2] [--union N] [--photos] "
                         "[--template FILE.stqp]\n"
                         "       chart-import --again PROJECT.tqp OUT.tqp [--union N]\n");
    return 2;
}

class Odpowiedzi : public TQ_PrzodkowiePytania {
public:
    explicit Odpowiedzi(int zwiazek) : zwiazek_(zwiazek) {}

    bool UkrytyProbantBezZwiazku(const QString&, const QString&) override { return true; }
    int WybierzZwiazek(const QString&, const QString&, const QStringList& partners) override
    {
        Partnerzy = partners;
        return zwiazek_ >= 1 && zwiazek_ <= partners.size() ? zwiazek_ - 1 : -1;
    }

    QStringList Partnerzy;

private:
    int zwiazek_;
};

int Fail(const QString& text)
{
    std::fprintf(stderr, "chart-import: %s\n", qPrintable(text));
    return 1;
}

bool IsYakronikFile(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    return suffix == QLatin1String("yk") || suffix == QLatin1String("yk8");
}

int FilledPositions(const TQ_TrivoletProjekt& projekt)
{
    int filled = 0;
    for (int i = 0; i < projekt.Dane.Count(); ++i)
        filled += projekt.Dane.GetItem(i)->HasData() ? 1 : 0;
    return filled;
}

QString UnionList(const QStringList& partners)
{
    QString list = QStringLiteral("the proband has several unions; choose one with --union N:");
    for (int i = 0; i < partners.size(); ++i)
        list += QStringLiteral("\n  %1. %2").arg(i + 1).arg(partners[i]);
    return list;
}

// The windows' dialogs on the --again path: messages are kept for the report, the no-union question is
// answered Yes, the union is the one of --union, every other question is answered No.
class AgainDialogs : public QuietDialogs {
public:
    explicit AgainDialogs(int zwiazek) : zwiazek_(zwiazek) {}

    void Message(const QString& text) override { Messages << text; }
    TAnswer Question(const QString& text, const QString& caption) override
    {
        return text == kPytanieBezZwiazku ? TAnswer::Yes : QuietDialogs::Question(text, caption);
    }
    int ChooseOption(const QString& title, const QString&, const QStringList& options) override
    {
        if (title != kWyborZwiazkuTytul)
            return -1;
        Partnerzy = options;
        return zwiazek_ >= 1 && zwiazek_ <= options.size() ? zwiazek_ - 1 : -1;
    }

    QStringList Messages;
    QStringList Partnerzy;

private:
    int zwiazek_;
};

void Settle()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// Opens, presses "Importuj dane", saves; the main window marks the project changed only when the import
// placed its persons.
int ImportAgain(const QString& project, const QString& out, AgainDialogs& dialogs)
{
    if (const QString problem = InputProblem(project, kProjectFileMaxBytes); !problem.isEmpty())
        return Fail(QStringLiteral("cannot read the project %1: %2").arg(project, problem));
    if (!FormManager->OtworzPlik(false, false, project, false))
        return Fail(dialogs.Messages.join(u'\n'));
    FormUstawienia->UstawTryb(1);
    FormUstawienia->UstawProjekt(gTrivoletProjekt);
    FormUstawienia->show();
    Settle();
    dialogs.Messages.clear();
    FormUstawienia->Strona<TUstawieniaImport>()->AdvGlowButtonImportDanych->click();
    Settle();
    FormUstawienia->done(0);
    if (!FormManager->Zmodyfikowany) {
        if (!dialogs.Partnerzy.isEmpty())
            return Fail(UnionList(dialogs.Partnerzy));
        const QString text = dialogs.Messages.join(u'\n');
        return Fail(text.isEmpty() ? QStringLiteral("the proband has no partner to place") : text);
    }
    if (!FormManager->ZapiszPlik(false, out))
        return Fail(dialogs.Messages.join(u'\n'));
    std::printf("%d\n", FilledPositions(*gTrivoletProjekt));
    return 0;
}

int Again(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(2);
    int zwiazek = 0;
    bool ok = true;
    if (args.size() == 4 && args[2] == QLatin1String("--union"))
        zwiazek = args[3].toInt(&ok);
    else if (args.size() != 2)
        return Usage();
    if (!ok)
        return Usage();

    AgainDialogs dialogs(zwiazek);
    SetUiDialogs(&dialogs);
    CreateProgramObjects();
    CreateWindows();
    const int result =
        ImportAgain(QFileInfo(args[0]).absoluteFilePath(), QFileInfo(args[1]).absoluteFilePath(), dialogs);
    FormManager->hide();
    DestroyWindows();
    DestroyProgramObjects();
    SetUiDialogs(nullptr);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--again") == 0)
        return Again(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        return Usage();
    const QString data = args[0];
    const QString person = args[1];
    const QString out = args[2];
    int layout = 0;
    int zwiazek = 0;
    bool photos = false;
    QString templateFile;
    for (int i = 3; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == QLatin1String("--layout") && hasValue)
            layout = args[++i].toInt(&ok);
        else if (a == QLatin1String("--union") && hasValue)
            zwiazek = args[++i].toInt(&ok);
        else if (a == QLatin1String("--template") && hasValue)
            templateFile = args[++i];
        else if (a == QLatin1String("--photos"))
            photos = true;
        else
            return Usage();
        if (!ok || layout < 0 || layout > 2)
            return Usage();
    }

    // As in the program: photos go into the user's Multimedia folder, where chart-render finds them, and the
    // user's settings give the date format and whether the title takes the proband's name.
    SetProgramFolders(UserAppDataFolder(), UserDocumentsFolder());
    QDir().mkpath(gMultimediaPath);
    gFormatDatyGlobal = QStringLiteral("dd-MMM-yyyy"); // the program's default date format
    QString lastProject;
    if (const QString notRead = ProgramSettings::Read(gIniFile, gYKIniFile, lastProject); !notRead.isEmpty())
        std::fprintf(stderr, "chart-import: %s\n", qPrintable(notRead));

    TQ_TrivoletProjekt projekt;
    QString error;
    const bool fromTemplate = !templateFile.isEmpty();
    if (const QString problem = fromTemplate ? InputProblem(templateFile, kProjectFileMaxBytes) : QString();
        !problem.isEmpty())
        return Fail(QStringLiteral("cannot read the template %1: %2").arg(templateFile, problem));
    if (!WczytajProjekt(projekt, templateFile, !fromTemplate, true, &error))
        return Fail(QStringLiteral("cannot read the template %1: %2").arg(templateFile, error));
    projekt.Parametry.ViewType = layout;

    YK_Baza baza;
    TQ_ImportZLinii linia;
    linia.Plik = data;
    linia.Osoba = person;
    linia.PoId = IsYakronikFile(data);
    linia.PokazZdjecia = photos;
    linia.ZmienTytul = gImportYKGedcomZmienTytul;
    linia.FolderCache = gDownloadPath;
    Odpowiedzi odpowiedzi(zwiazek);
    QString komunikat;
    if (ImportZLiniiPolecen(projekt, baza, linia, odpowiedzi, &komunikat) != TQ_WynikPrzodkow::Wczytano) {
        if (!odpowiedzi.Partnerzy.isEmpty())
            return Fail(UnionList(odpowiedzi.Partnerzy));
        return Fail(komunikat.isEmpty() ? QStringLiteral("the proband has no partner to place") : komunikat);
    }
    if (!ZapiszProjekt(projekt, out, false, &error))
        return Fail(QStringLiteral("cannot write %1: %2").arg(out, error));
    std::printf("%d\n", FilledPositions(projekt));
    return 0;
}
