// The developer tool chart-import, run as a program: a Yakronik and a GEDCOM file into a new project.
#include "genealogy/yk_plik_builder.h"
#include "project/tq_projektplik.h"
#include "support/shared_testdata.h"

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

} // namespace
