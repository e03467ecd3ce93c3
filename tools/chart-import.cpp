// Developer tool: a new project filled from a data file as the program's command-line import fills it.
//   chart-import DATA PERSON OUT.tqp [--layout 0|1|2] [--union N] [--photos] [--template FILE.stqp]
// PERSON is the numeric id in a Yakronik file and the cross-reference (with or without its "@"s) in a GEDCOM
// file. The no-union question is answered Yes; with several unions --union N takes the N-th listed one.
// Prints the number of filled positions; on failure prints the program's message, writes nothing and exits
// non-zero.
#include "genealogy/przodkowie.h"
#include "genealogy/yk_baza.h"
#include "genealogy/yk_nazwy.h"
#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "services/globalneunit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: chart-import DATA PERSON OUT.tqp [--layout 0|1|2] [--union N] [--photos] "
                         "[--template FILE.stqp]\n");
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

} // namespace

int main(int argc, char** argv)
{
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

    // As in the program: photos go into the user's Multimedia folder, where chart-render finds them.
    SetProgramFolders(UserAppDataFolder(), UserDocumentsFolder());
    QDir().mkpath(gMultimediaPath);
    gFormatDatyGlobal = QStringLiteral("dd-MMM-yyyy"); // the program's default date format

    TQ_TrivoletProjekt projekt;
    QString error;
    const bool fromTemplate = !templateFile.isEmpty();
    if (!WczytajProjekt(projekt, templateFile, !fromTemplate, true, &error))
        return Fail(QStringLiteral("cannot read the template %1: %2").arg(templateFile, error));
    projekt.Parametry.ViewType = layout;

    YK_Baza baza;
    baza.CzytajDrugieImie = true;
    if (!baza.Import(data, true, gDownloadPath))
        return Fail(QStringLiteral("Nie można wczytać danych z pliku [") + data + QStringLiteral("]!"));
    bool idOk = true;
    const YK_Osoba* osoba =
        IsYakronikFile(data) ? baza.FindOsoba(person.toInt(&idOk)) : baza.FindOsoba(-1, person);
    if (!osoba || !idOk)
        return Fail(QStringLiteral("Brak wskazanej osoby w bazie danych!"));

    TQ_ImportPrzodkow import;
    import.PlikYK = data;
    import.ProbantID = osoba->ID;
    import.ProbantOpis = FormatOsobaName(*osoba, 4);
    import.PokazZdjecia = photos;
    import.ZmienTytul = gImportYKGedcomZmienTytul;
    import.FolderCache = gDownloadPath;
    Odpowiedzi odpowiedzi(zwiazek);
    const TQ_WynikPrzodkow wynik = WczytajDanePrzodkow(projekt, baza, import, odpowiedzi);
    if (wynik != TQ_WynikPrzodkow::Wczytano) {
        if (!odpowiedzi.Partnerzy.isEmpty()) {
            QString list = QStringLiteral("the proband has several unions; choose one with --union N:");
            for (int i = 0; i < odpowiedzi.Partnerzy.size(); ++i)
                list += QStringLiteral("\n  %1. %2").arg(i + 1).arg(odpowiedzi.Partnerzy[i]);
            return Fail(list);
        }
        const QString text = KomunikatPrzodkow(wynik, data);
        return Fail(text.isEmpty() ? QStringLiteral("the proband has no partner to place") : text);
    }
    if (!ZapiszProjekt(projekt, out, false, &error))
        return Fail(QStringLiteral("cannot write %1: %2").arg(out, error));
    std::printf("%d\n", FilledPositions(projekt));
    return 0;
}
