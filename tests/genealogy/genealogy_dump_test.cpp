// The developer tool genealogy-dump, run as a program on hand-made data files.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct DumpRun {
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

DumpRun Dump(const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C")); // English month names in full dates
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VELTRANA_BIN_DIR "/genealogy-dump"), args);
    DumpRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitCode();
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString Data(const char* name)
{
    return QStringLiteral(VELTRANA_TEST_DATA "/") + QString::fromUtf8(name);
}

TEST(GenealogyDump, PrintsPersonsFamiliesAndCounts)
{
    const DumpRun run = Dump({Data("yk_rodzina.yk8")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.lines.size(), 14);
    EXPECT_EQ(run.lines[0], QStringLiteral("osoba\t1\t\tKowalski Jan Paweł\tM\tur. 15-May-1950\tzm. \t-\tzdjęcie [#]\\zdj\\jan.jpg"));
    EXPECT_EQ(run.lines[2], QStringLiteral("osoba\t3\t\tKowalska Zofia z d. Wiśniewska\tK\tur. 01-Mar-1925\tzm. około 1990\t+"
                                           "\tzdjęcie http://example.invalid/zdjecia/zofia.jpg"));
    EXPECT_EQ(run.lines[3], QStringLiteral("osoba\t4\t\tKowalski Stanisław\tM\tur. 1890\tzm. od 1940 do 1945\t+\tzdjęcie "));
    EXPECT_EQ(run.lines[4], QStringLiteral("osoba\t5\t\tKowalska Łucja z d. Żółkiewska\tK\tur. \tzm. \t-\tzdjęcie "));
    EXPECT_EQ(run.lines[10], QStringLiteral("rodzina\t11\t2\t3\tŚlub\t12-Jun-1948\tdzieci 1,9"));
    EXPECT_EQ(run.lines[13], QStringLiteral("osoby 9, rodziny 4, zdjęcia 2"));
}

TEST(GenealogyDump, ReadsWindows1250)
{
    const DumpRun run = Dump({Data("yk_cp1250.yk")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.lines.size(), 3);
    EXPECT_TRUE(run.lines[0].startsWith(QStringLiteral("osoba\t1\t\tŻółć Łukasz z d. Ślęzak\tM\t")));
}

TEST(GenealogyDump, PrintsAncestorNumbers)
{
    // The adoptive family is listed first, but only birth families lead upwards.
    const DumpRun run = Dump({Data("yk_rodzina.yk8"), QStringLiteral("--ancestors"), QStringLiteral("1")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QStringList expected = {
        QStringLiteral("1\t1\tKowalski Jan Paweł"),
        QStringLiteral("2\t2\tKowalski Józef"),
        QStringLiteral("3\t3\tKowalska Zofia z d. Wiśniewska"),
        QStringLiteral("4\t4\tKowalski Stanisław"),
        QStringLiteral("5\t5\tKowalska Łucja z d. Żółkiewska"),
        QStringLiteral("6\t6\tWiśniewski Ignacy"),
        QStringLiteral("7\t7\tWiśniewska Anna z d. WIŚNIEWSKA "),
        QStringLiteral("pozycje 7"),
    };
    EXPECT_EQ(run.lines, expected);
    const DumpRun mother = Dump({Data("yk_rodzina.yk8"), QStringLiteral("--ancestors"), QStringLiteral("3")});
    EXPECT_EQ(mother.lines, (QStringList{QStringLiteral("1\t3\tKowalska Zofia z d. Wiśniewska"),
                                         QStringLiteral("2\t6\tWiśniewski Ignacy"),
                                         QStringLiteral("3\t7\tWiśniewska Anna z d. WIŚNIEWSKA "),
                                         QStringLiteral("pozycje 3")}));
}

TEST(GenealogyDump, FailsWithTheErrorText)
{
    const DumpRun broken = Dump({Data("yk_zepsuty.yk8")});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.lines.isEmpty());
    EXPECT_TRUE(broken.errors.contains(QStringLiteral("wierszu 6"))) << broken.errors.toStdString();
    const DumpRun unknown = Dump({Data("yk_rodzina.yk8"), QStringLiteral("--ancestors"), QStringLiteral("42")});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(Dump({}).exitCode, 2);
}

TEST(GenealogyDump, EmptyGedcomFilesAreRefusedByTheTools)
{
    QTemporaryDir dir;
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString path = dir.filePath(QStringLiteral("pusty.ged"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const DumpRun dump = Dump({path});
        EXPECT_EQ(dump.exitCode, 1);
        EXPECT_TRUE(dump.errors.contains(QStringLiteral("Plik GEDCOM nie zawiera żadnej osoby"))) << dump.errors.toStdString();

        // chart-import says what it says of any file it cannot read, and writes nothing.
        const QString out = dir.filePath(QStringLiteral("x.tqp"));
        QProcess import;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral(".config")));
        import.setProcessEnvironment(env);
        import.start(QStringLiteral(VELTRANA_BIN_DIR "/chart-import"), {path, QStringLiteral("@I1@"), out});
        ASSERT_TRUE(import.waitForFinished(60000));
        const QString errors = QString::fromUtf8(import.readAllStandardError());
        EXPECT_EQ(import.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(import.exitCode(), 1);
        EXPECT_EQ(errors.trimmed(), QStringLiteral("chart-import: Nie można wczytać danych z pliku [") + path + "]!");
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

} // namespace
