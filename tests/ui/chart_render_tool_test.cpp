// The chart-render tool as a user runs it, with folders of its own.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>

#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"

namespace {

// Every entry, hidden and system ones too, without . and .., sorted by name so that a whole
// listing can be compared with a fixed list.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Cuts once went into the shared temporary folder under names anyone could foresee, and a file found there was
// drawn as the photo.
TEST(ChartRenderTool, CutsPhotosInAPrivateFolderItRemovesAndLeavesTheSharedOneAsItWas)
{
    QTemporaryDir dir;
    const QString shared = dir.filePath("tmp");
    // dir becomes the tool's HOME below, so this folder stands beneath that home.
    const QString multimedia = dir.filePath("Documents/Veltrana/Multimedia");
    ASSERT_TRUE(QDir().mkpath(shared) && QDir().mkpath(multimedia));
    // A stranger's file already in the shared folder; it must be neither removed nor changed.
    QFile other(QDir(shared).filePath("obcy.jpg"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("obce");
    other.close();
    QImage photo(600, 800, QImage::Format_RGB32);
    photo.fill(QColor(255, 0, 255));
    ASSERT_TRUE(photo.save(QDir(multimedia).filePath("ojciec.jpg"), "JPEG", 95));

    TQ_TrivoletProjekt project;
    ASSERT_TRUE(WczytajProjekt(project, QString(), true, true));
    project.Parametry.ZakresDanych = 2;
    project.Dane.GetItem(1)->Picture = QStringLiteral("ojciec.jpg");
    project.Dane.GetItem(1)->PictureShow = true;
    const QString file = dir.filePath("ojciec.tqp");
    ASSERT_TRUE(ZapiszProjekt(project, file, false));

    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    env.insert("HOME", dir.path());
    env.insert("XDG_CONFIG_HOME", dir.filePath(".config"));
    // TMPDIR sends the tool's temporary files into shared, where the loop below can watch them.
    env.insert("TMPDIR", shared);
    tool.setProcessEnvironment(env);
    tool.start(VELTRANA_BIN_DIR "/chart-render", {file, dir.filePath("out.png")});
    // Whatever shows in the shared folder while the tool runs: its own private folder only.
    QSet<QString> seen;
    QElapsedTimer timer;
    timer.start();
    // Polls every 2 ms for up to two minutes and gathers every name that appears, so that
    // short-lived files are caught too.
    while (!tool.waitForFinished(2) && timer.elapsed() < 120000) {
        for (const QString& entry : Entries(shared))
            seen.insert(entry);
    }
    ASSERT_EQ(tool.state(), QProcess::NotRunning);
    seen.remove("obcy.jpg");
    for (const QString& entry : std::as_const(seen)) {
        // Allowed: the 13-character prefix followed by exactly 6 more characters.
        EXPECT_TRUE(entry.startsWith("chart-render-") && entry.size() == 19) << entry.toStdString();
    }
    const QString errors = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), 0) << errors.toStdString();
    // The text message: on the error stream is read as the photo failing to draw.
    EXPECT_FALSE(errors.contains("message:")) << "the photo is drawn: " << errors.toStdString();
    EXPECT_FALSE(QImage(dir.filePath("out.png")).isNull());
    // After exit only the stranger's file is left, and its bytes are then checked unchanged.
    EXPECT_EQ(Entries(shared), QStringList{"obcy.jpg"}) << "nothing of the run is left in the shared folder";
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "obce");
}
