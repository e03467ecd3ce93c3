// The developer tool chart-import, run as a program: a Yakronik and a GEDCOM file into a new project.
#include "genealogy/yk_plik_builder.h"
#include "project/pp_settings.h"
#include "project/tq_projektplik.h"
#include "support/shared_testdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// exitCode stays -1 when the program does not finish within the wait, so a timed-out run fails
// every exit-code check. out is the trimmed standard output and errors is the raw standard error.
struct ImportRun {
    int exitCode = -1;
    QString out;
    QString errors;
};

ImportRun ChartImport(const QStringList& args, const QString& home)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Leak detection is turned off so that a sanitizer build's leak report at exit cannot turn a
    // finished import into a non-zero exit code.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    env.insert(QStringLiteral("HOME"), home); // its Multimedia folder
    // Settings are read from under the test's own folder; TitleFollowsTheUsersSetting writes its
    // settings file there. Each temporary folder therefore starts the tool with no settings unless
    // a test writes one.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    // Removed so that the value from the environment running the tests is not passed on to the
    // tool.
    env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VELTRANA_BIN_DIR "/chart-import"), args);
    ImportRun run;
    // The wait is two minutes. On a timeout the run is returned with exitCode -1 and empty texts.
    if (!process.waitForFinished(120000))
        return run;
    run.exitCode = process.exitCode();
    // Trimming drops the trailing line end, so the printed count compares directly with a literal
    // such as "224".
    run.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString Royal92()
{
    return SharedTestdata(QStringLiteral("gedcom/royal92.ged"));
}

// Both spellings of the proband, "@I115@" and the bare "I115", must be accepted. The second run
// writes over the same output file and must print the same count.
TEST(ChartImport, FillsPrinceWilliamsChartFromAGedcomFile)
{
    SKIP_WITHOUT_SHARED_TESTDATA();
    const QString royal = Royal92();
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("william.tqp"));
    for (const QString& xref : {QStringLiteral("@I115@"), QStringLiteral("I115")}) {
        const ImportRun run = ChartImport({royal, xref, out}, dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_EQ(run.out, QStringLiteral("224"));
    }
    TQ_TrivoletProjekt projekt;
    ASSERT_TRUE(WczytajProjekt(projekt, out, true, false));
    // GetItem(0) is position 1, the proband, and GetItem(1) is position 2, his father.
    EXPECT_EQ(projekt.Dane.GetItem(0)->Imie, QStringLiteral("William Arthur Philip"));
    EXPECT_EQ(projekt.Dane.GetItem(1)->Imie, QStringLiteral("Charles Philip Arthur"));
    // PlikYK keeps the path of the data file for a GEDCOM source too; "--again" later reads the
    // file from there.
    EXPECT_EQ(projekt.PlikYK, royal);
}

TEST(ChartImport, SeveralUnionsNeedAChoiceAndFailuresWriteNothing)
{
    SKIP_WITHOUT_SHARED_TESTDATA();
    const QString royal = Royal92();
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("x.tqp"));
    // Wallis Simpson: three unions.
    ImportRun run = ChartImport({royal, QStringLiteral("@I70@"), out, QStringLiteral("--layout"), QStringLiteral("1")},
                                dir.path());
    // With layout 1 and no "--union", a proband with several unions cannot be placed. The tool
    // exits non-zero and lists the unions on standard error, numbered from 1, so the third reads
    // "3. Ernest Simpson".
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("3. Ernest Simpson"))) << run.errors.toStdString();
    // The output path did not exist before the run, so its absence shows that a failed import
    // writes nothing.
    EXPECT_FALSE(QFileInfo::exists(out));
    // A cross-reference that the file does not hold gives the missing-person message and again
    // writes nothing.
    run = ChartImport({royal, QStringLiteral("@I999999@"), out}, dir.path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Brak wskazanej osoby w bazie danych!")));
    EXPECT_FALSE(QFileInfo::exists(out));

    // "--union 3" picks the third listed union. GetItem(2) is position 3, where the couple layout
    // puts the partner, so it must hold Ernest.
    run = ChartImport({royal, QStringLiteral("@I70@"), out, QStringLiteral("--layout"), QStringLiteral("1"),
                       QStringLiteral("--union"), QStringLiteral("3")},
                      dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    TQ_TrivoletProjekt projekt;
    ASSERT_TRUE(WczytajProjekt(projekt, out, true, false));
    EXPECT_EQ(projekt.Parametry.ViewType, 1);
    EXPECT_EQ(projekt.Dane.GetItem(2)->Imie, QStringLiteral("Ernest"));
}

TEST(ChartImport, FillsAYakronikFileByIdFromATemplate)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("dane.yk8"));
    // Four full generations give 1 + 2 + 4 + 8 = 15 persons, which is the count the tool prints
    // below.
    ASSERT_TRUE(YkPlikBuilder::PelneDrzewo(4).Write(data));
    TQ_TrivoletProjekt wzor;
    ASSERT_TRUE(WczytajProjekt(wzor, QString(), true, true));
    // One parameter of the template is changed from its default. Finding 250 in the imported
    // project shows that "--template" was used.
    wzor.Parametry.ZakresKata = 250;
    const QString szablon = dir.filePath(QStringLiteral("wzor.stqp"));
    ASSERT_TRUE(ZapiszProjekt(wzor, szablon, true));
    const QString out = dir.filePath(QStringLiteral("p.tqp"));
    const ImportRun run =
        ChartImport({data, QStringLiteral("1"), out, QStringLiteral("--template"), szablon, QStringLiteral("--photos")},
                    dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("15"));
    TQ_TrivoletProjekt projekt;
    ASSERT_TRUE(WczytajProjekt(projekt, out, true, false));
    EXPECT_EQ(projekt.Parametry.ZakresKata, 250);
    // With "--photos", the last of the 15 persons, GetItem(14), has PictureShow set.
    EXPECT_TRUE(projekt.Dane.GetItem(14)->PictureShow);
    // The proband of a Yakronik file must be a number, so "jeden" makes the tool exit with code 1.
    EXPECT_EQ(ChartImport({data, QStringLiteral("jeden"), out}, dir.path()).exitCode, 1);
}

// A small GEDCOM file: Jan (@I1@) and his parents; top goes before Jan's record, and without Jan his record
// is left out.
void WriteRodzina(const QString& path, const QByteArray& top = {}, bool withJan = true)
{
    // Jan (@I1@) is the child of @F1@, whose parents are Piotr (@I2@) and Anna (@I3@). top goes
    // straight after the header, so a person put there becomes the first INDI record and shifts
    // the records after it.
    QByteArray text = "0 HEAD\n1 CHAR UTF-8\n" + top;
    if (withJan)
        text += "0 @I1@ INDI\n1 NAME Jan /Kowalski/\n1 SEX M\n1 FAMC @F1@\n";
    text += "0 @I2@ INDI\n1 NAME Piotr /Kowalski/\n1 SEX M\n1 FAMS @F1@\n"
            "0 @I3@ INDI\n1 NAME Anna /Nowak/\n1 SEX F\n1 FAMS @F1@\n"
            "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n0 TRLR\n";
    QFile file(path);
    // A failed ASSERT returns only from this helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// "--again" presses "Importuj dane" on a saved project: its GEDCOM proband stays the same person when the file
// is unchanged or has a person more at the top, and is refused, with nothing written, when the file no longer
// holds it; a Yakronik project is read again by its ids.
TEST(ChartImport, AgainReadsTheProjectsFileForTheSameProband)
{
    QTemporaryDir dir;
    const QString ged = dir.filePath(QStringLiteral("rodzina.ged"));
    const QString first = dir.filePath(QStringLiteral("first.tqp"));
    WriteRodzina(ged);
    // The first import stores ProbantXref "@I1@" in the project, and every case below rereads that
    // project.
    ImportRun run = ChartImport({ged, QStringLiteral("@I1@"), first}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    struct Case {
        const char* what;
        QByteArray top;
        bool withJan;
        int janId; // 0: refused
    };
    // janId is the id that Jan must get on rereading. With Zofia written before him, Jan's record
    // is the second INDI, so his id becomes 2 while his cross-reference stays the same.
    const Case cases[] = {
        {"unchanged", {}, true, 1},
        {"a person added at the top", "0 @I9@ INDI\n1 NAME Zofia /Wstawiona/\n", true, 2},
        {"the proband removed", {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRodzina(ged, c.top, c.withJan);
        // The file name carries janId, so each case writes a new file. The refused case (0) checks
        // a path that no earlier case created.
        const QString out = dir.filePath(QStringLiteral("again-%1.tqp").arg(c.janId));
        // "--again" takes a saved project instead of a data file and a proband. The data file and
        // the proband come from the project itself.
        run = ChartImport({QStringLiteral("--again"), first, out}, dir.path());
        if (c.janId == 0) {
            EXPECT_NE(run.exitCode, 0);
            EXPECT_TRUE(run.errors.contains(QStringLiteral("Brak wskazanej osoby w bazie danych!")))
                << run.errors.toStdString();
            EXPECT_FALSE(QFileInfo::exists(out));
            continue;
        }
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        // Three persons are placed: Jan and his two parents.
        EXPECT_EQ(run.out, QStringLiteral("3"));
        TQ_TrivoletProjekt projekt;
        ASSERT_TRUE(WczytajProjekt(projekt, out, true, false));
        EXPECT_EQ(projekt.Dane.GetItem(0)->Imie, QStringLiteral("Jan"));
        EXPECT_EQ(projekt.Dane.GetItem(1)->Imie, QStringLiteral("Piotr"));
        // The numeric id follows the file as it is now (1 or 2), while the stored cross-reference
        // is what finds the same person again.
        EXPECT_EQ(projekt.ProbantID, c.janId);
        EXPECT_EQ(projekt.ProbantXref, QStringLiteral("@I1@"));
        EXPECT_EQ(projekt.PlikYK, ged);
    }

    // A file that is no project: the program's message, nothing written.
    const QString out = dir.filePath(QStringLiteral("x.tqp"));
    // A GEDCOM file given as the project cannot be read as one. The message names that path, and
    // nothing is written.
    run = ChartImport({QStringLiteral("--again"), ged, out}, dir.path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Nie można wczytać pliku [") + ged + QStringLiteral("]!")))
        << run.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));

    // A project made from a Yakronik file is reread by its numeric ids and again places 15
    // persons.
    const QString data = dir.filePath(QStringLiteral("dane.yk8"));
    ASSERT_TRUE(YkPlikBuilder::PelneDrzewo(4).Write(data));
    const QString yk = dir.filePath(QStringLiteral("yk.tqp"));
    ASSERT_EQ(ChartImport({data, QStringLiteral("1"), yk}, dir.path()).exitCode, 0);
    run = ChartImport({QStringLiteral("--again"), yk, out}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("15"));
}

// The message that the last test expects when "--again" cannot confirm the stored person in the
// data file.
const QString kPersonDoesNotMatch = QStringLiteral(
    "Osoba zapisana w projekcie nie odpowiada osobie w pliku z danymi.\n\nWybierz probanta ponownie!");

// The title's first line follows the user's "Użyj danych probanta w tytule trivoleta", as the program's
// command-line import does; it is on when the settings file does not say.
TEST(ChartImport, TitleFollowsTheUsersSetting)
{
    struct Case {
        const char* what;
        QByteArray settings; // empty: no settings file
        QString title;
    };
    // "ImportYKGedcomZmienTytul" under [Ogolne] turns the title change on or off. With no settings
    // file it is on. With it off, the first title line keeps the text "Imię i nazwisko probanta".
    const Case cases[] = {
        {"no settings file", {}, QStringLiteral("Jan Kowalski")},
        {"on", "[Ogolne]\r\nImportYKGedcomZmienTytul=1\r\n", QStringLiteral("Jan Kowalski")},
        {"off", "[Ogolne]\r\nImportYKGedcomZmienTytul=0\r\n", QStringLiteral("Imię i nazwisko probanta")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString ged = dir.filePath(QStringLiteral("rodzina.ged"));
        WriteRodzina(ged);
        if (!c.settings.isEmpty()) {
            // The file sits under the ".config" folder that ChartImport passes as XDG_CONFIG_HOME,
            // so the tool started below reads it.
            const QString ini = dir.filePath(QStringLiteral(".config/zelvort/Veltrana/Veltrana.ini"));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(ini).path()));
            QFile file(ini);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.settings);
        }
        const QString out = dir.filePath(QStringLiteral("jan.tqp"));
        const ImportRun run = ChartImport({ged, QStringLiteral("@I1@"), out}, dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        TQ_TrivoletProjekt projekt;
        ASSERT_TRUE(WczytajProjekt(projekt, out, true, false));
        EXPECT_EQ(projekt.Naglowek.Item(1).Tresc, c.title);
        // The stored description of the proband is "Jan Kowalski" in every case; only the first
        // title line depends on the setting.
        EXPECT_EQ(projekt.ProbantOpis, QStringLiteral("Jan Kowalski"));
    }
}

// A cross-reference that two persons hold names neither: refused with the program's message, nothing written.
TEST(ChartImport, CrossReferenceHeldTwiceIsRefused)
{
    struct Case {
        const char* person;
        QString message; // empty: imported
    };
    const QString twice = QStringLiteral(
        "Identyfikator [@I1@] występuje w pliku z danymi więcej niż raz.\n\nWybierz probanta z listy osób!");
    // "@I1@" and the bare "I1" name the same cross-reference, so both are refused. @I2@ is
    // imported although another cross-reference in the file is held twice.
    const Case cases[] = {{"@I1@", twice}, {"I1", twice}, {"@I2@", {}}};
    QTemporaryDir dir;
    const QString ged = dir.filePath(QStringLiteral("podwojny.ged"));
    // The extra record is written before Jan's, so the file holds two INDI records under @I1@.
    WriteRodzina(ged, "0 @I1@ INDI\n1 NAME Inny /Podwojny/\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.person);
        // The output name drops the at signs, so both spellings of I1 share "I1.tqp". That file
        // must stay absent after both runs.
        const QString out = dir.filePath(QStringLiteral("%1.tqp").arg(QString::fromLatin1(c.person).remove(u'@')));
        const ImportRun run = ChartImport({ged, QString::fromLatin1(c.person), out}, dir.path());
        if (c.message.isEmpty()) {
            EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
            EXPECT_TRUE(QFileInfo::exists(out));
            continue;
        }
        // This refusal exits with code 1 exactly, not just any non-zero code.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(c.message)) << run.errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

// A project saved before the cross-reference was kept: "--again" takes the person with the stored id while
// the file still shows that person as the project does, and keeps the cross-reference from then on; when the
// file changed under the id, or the person is read otherwise than when the project was saved, it says that the
// stored person does not match the file, asks for the proband again and writes nothing.
TEST(ChartImport, AgainOnAnOlderProjectTakesTheSamePersonOrAsksToChooseAgain)
{
    QTemporaryDir dir;
    const QString ged = dir.filePath(QStringLiteral("rodzina.ged"));
    const QString older = dir.filePath(QStringLiteral("older.tqp"));
    WriteRodzina(ged);
    ASSERT_EQ(ChartImport({ged, QStringLiteral("@I1@"), older}, dir.path()).exitCode, 0);
    PP_Settings lines;
    ASSERT_TRUE(lines.LoadFromFile(older));
    // The lookahead keeps every line except the one that stores ProbantXref, so the project looks
    // as if it had been saved before the cross-reference was kept.
    lines.Lines = lines.Lines.filter(QRegularExpression(QStringLiteral("^(?!TQ_TrivoletProjekt_ProbantXref=)")));
    ASSERT_TRUE(lines.SaveToFile(older));

    struct Case {
        const char* what;
        QByteArray top;
        QString described; // empty: as saved
        bool placed;
    };
    // Case 1: the unchanged file still shows id 1 as saved, so Jan is placed. Case 2: with Zofia
    // at the top, id 1 is no longer Jan. Case 3: the description "Kowalski Jan", surname first, no
    // longer matches how the file is read. Cases 2 and 3 must both be refused.
    const Case cases[] = {
        {"unchanged", {}, {}, true},
        {"a person added at the top", "0 @I9@ INDI\n1 NAME Zofia /Wstawiona/\n", {}, false},
        {"the same file, described as an older reading showed it", {}, QStringLiteral("Kowalski Jan"), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRodzina(ged, c.top);
        // Each case copies the older project to a new name. QFile::copy does not overwrite an
        // existing file, and case 3 edits its own copy.
        const QString project = dir.filePath(QStringLiteral("older-%1.tqp").arg(n));
        const QString out = dir.filePath(QStringLiteral("again-%1.tqp").arg(n++));
        ASSERT_TRUE(QFile::copy(older, project));
        if (!c.described.isEmpty()) {
            PP_Settings saved;
            ASSERT_TRUE(saved.LoadFromFile(project));
            // Only the value of the stored description line changes; every other line of the
            // project stays as saved.
            saved.Lines.replaceInStrings(QRegularExpression(QStringLiteral("^TQ_TrivoletProjekt_ProbantOpis=.*$")),
                                         QStringLiteral("TQ_TrivoletProjekt_ProbantOpis=") + c.described);
            ASSERT_TRUE(saved.SaveToFile(project));
        }
        const ImportRun run = ChartImport({QStringLiteral("--again"), project, out}, dir.path());
        if (!c.placed) {
            // A refused match exits with code 1 and the message that asks for the proband again.
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.errors.contains(kPersonDoesNotMatch)) << run.errors.toStdString();
            EXPECT_FALSE(QFileInfo::exists(out));
            continue;
        }
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_EQ(run.out, QStringLiteral("3"));
        TQ_TrivoletProjekt projekt;
        ASSERT_TRUE(WczytajProjekt(projekt, out, true, false));
        EXPECT_EQ(projekt.Dane.GetItem(0)->Imie, QStringLiteral("Jan"));
        EXPECT_EQ(projekt.ProbantID, 1);
        // The new project holds the cross-reference that the older one lacked.
        EXPECT_EQ(projekt.ProbantXref, QStringLiteral("@I1@"));
    }
}

} // namespace
