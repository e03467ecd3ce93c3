// The developer tool chart-import, run as a program: a Yakronik and a GEDCOM file into a new project.
#include "genealogy/yk_plik_builder.h"
#include "project/tq_projektplik.h"
#include "support/shared_testdata.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ImportRun {
    int exitCode = -1;
    QString out;
    QString errors;
};

ImportRun ChartImport(const QStringList& args, const QString& home)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    env.insert(QStringLiteral("HOME"), home); // its Multimedia folder
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VELTRANA_BIN_DIR "/chart-import"), args);
    ImportRun run;
    if (!process.waitForFinished(120000))
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString Royal92()
{
    return SharedTestdata(QStringLiteral("gedcom/royal92.ged"));
}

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
    EXPECT_EQ(projekt.Dane.GetItem(0)->Imie, QStringLiteral("William Arthur Philip"));
    EXPECT_EQ(projekt.Dane.GetItem(1)->Imie, QStringLiteral("Charles Philip Arthur"));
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
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("3. Ernest Simpson"))) << run.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
    run = ChartImport({royal, QStringLiteral("@I999999@"), out}, dir.path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Brak wskazanej osoby w bazie danych!")));
    EXPECT_FALSE(QFileInfo::exists(out));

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
    ASSERT_TRUE(YkPlikBuilder::PelneDrzewo(4).Write(data));
    TQ_TrivoletProjekt wzor;
    ASSERT_TRUE(WczytajProjekt(wzor, QString(), true, true));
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
    EXPECT_TRUE(projekt.Dane.GetItem(14)->PictureShow);
    EXPECT_EQ(ChartImport({data, QStringLiteral("jeden"), out}, dir.path()).exitCode, 1);
}

// A small GEDCOM file: Jan (@I1@) and his parents; top goes before Jan's record, and without Jan his record
// is left out.
void WriteRodzina(const QString& path, const QByteArray& top = {}, bool withJan = true)
{
    QByteArray text = "0 HEAD\n1 CHAR UTF-8\n" + top;
    if (withJan)
        text += "0 @I1@ INDI\n1 NAME Jan /Kowalski/\n1 SEX M\n1 FAMC @F1@\n";
    text += "0 @I2@ INDI\n1 NAME Piotr /Kowalski/\n1 SEX M\n1 FAMS @F1@\n"
            "0 @I3@ INDI\n1 NAME Anna /Nowak/\n1 SEX F\n1 FAMS @F1@\n"
            "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n0 TRLR\n";
    QFile file(path);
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
    ImportRun run = ChartImport({ged, QStringLiteral("@I1@"), first}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    struct Case {
        const char* what;
        QByteArray top;
        bool withJan;
        int janId; // 0: refused
    };
    const Case cases[] = {
        {"unchanged", {}, true, 1},
        {"a person added at the top", "0 @I9@ INDI\n1 NAME Zofia /Wstawiona/\n", true, 2},
        {"the proband removed", {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRodzina(ged, c.top, c.withJan);
        const QString out = dir.filePath(QStringLiteral("again-%1.tqp").arg(c.janId));
        run = ChartImport({QStringLiteral("--again"), first, out}, dir.path());
        if (c.janId == 0) {
            EXPECT_NE(run.exitCode, 0);
            EXPECT_TRUE(run.errors.contains(QStringLiteral("Brak wskazanej osoby w bazie danych!")))
                << run.errors.toStdString();
            EXPECT_FALSE(QFileInfo::exists(out));
            continue;
        }
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_EQ(run.out, QStringLiteral("3"));
        TQ_TrivoletProjekt projekt;
        ASSERT_TRUE(WczytajProjekt(projekt, out, true, false));
        EXPECT_EQ(projekt.Dane.GetItem(0)->Imie, QStringLiteral("Jan"));
        EXPECT_EQ(projekt.Dane.GetItem(1)->Imie, QStringLiteral("Piotr"));
        EXPECT_EQ(projekt.ProbantID, c.janId);
        EXPECT_EQ(projekt.ProbantXref, QStringLiteral("@I1@"));
        EXPECT_EQ(projekt.PlikYK, ged);
    }

    // A file that is no project: the program's message, nothing written.
    const QString out = dir.filePath(QStringLiteral("x.tqp"));
    run = ChartImport({QStringLiteral("--again"), ged, out}, dir.path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Nie można wczytać pliku [") + ged + QStringLiteral("]!")))
        << run.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));

    const QString data = dir.filePath(QStringLiteral("dane.yk8"));
    ASSERT_TRUE(YkPlikBuilder::PelneDrzewo(4).Write(data));
    const QString yk = dir.filePath(QStringLiteral("yk.tqp"));
    ASSERT_EQ(ChartImport({data, QStringLiteral("1"), yk}, dir.path()).exitCode, 0);
    run = ChartImport({QStringLiteral("--again"), yk, out}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("15"));
}

} // namespace
