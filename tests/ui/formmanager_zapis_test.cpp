// Writes the user starts that cannot be done: the old file stays byte for byte and the user is told why.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>

#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "services/globalneunit.h"
#include "services/utilfunction.h"
#include "support/failing_disk.h"
#include "support/special_files.h"
#include "ui/formmanager.h"
#include "ui/programstart.h"
#include "ui_test_support.h"

using namespace failing_disk;

namespace {

// When the file cannot be opened, this returns the marker text instead of an empty array, so an
// unreadable file never looks like an empty one.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Each test tears down and sets up the program again for every case, so each case starts with
// fresh windows, fresh program objects and empty user folders.
struct FailedWrites : testing::Test {
    TTestDialogs dialogs;

    void SetUp() override
    {
        ClearUserFolders();
        QSettings ini(ProgramIniFile(), QSettings::IniFormat);
        QuietStart(ini);
        // Writes the quiet-start settings to disk before the program objects and windows are
        // created.
        ini.sync();
        SetUiDialogs(&dialogs);
        CreateProgramObjects();
        CreateWindows();
        FormManager->resize(1000, 760);
        FormManager->show();
        // A few event-loop passes handle the pending show and resize events before a case touches
        // the window.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        if (FormManager)
            FormManager->hide();
        DestroyWindows();
        DestroyProgramObjects();
        SetUiDialogs(nullptr);
    }
};

// Each action writes one file, named relative to the case folder: the close writes the settings
// file, the template save writes the default template, and the project save writes the project.
enum class Action { Close, SaveDefaultTemplate, SaveProject };

struct Case {
    const char* name;
    Action action;
    const char* file;
};

const Case kCases[] = {
    {"Zakończ", Action::Close, "Veltrana.ini"},
    {"Zapisz jako domyślne ustawienia", Action::SaveDefaultTemplate, "szablon.stqp"},
    {"Zapisz", Action::SaveProject, "Kowalski.tqp"},
};

// Every old file written whole first, into folder; then the action is taken while writes fail. An empty reason:
// nothing is said.
void RunCase(const Case& c, const QString& folder, TTestDialogs& dialogs, const std::function<void()>& failWrites,
             const QString& reason)
{
    TFormManager& w = *FormManager;
    // Points all three files into the one folder, so that whatever failWrites sets up there covers
    // the file under test.
    gIniFile = QDir(folder).filePath("Veltrana.ini");
    w.SzablonDomyslny = QDir(folder).filePath("szablon.stqp");
    w.AktualnyPlik = QDir(folder).filePath("Kowalski.tqp");
    // This baseline writes all three files while writing still works. Every case therefore has a
    // non-empty old file to compare against, and no message may appear yet.
    w.UstawieniaIni(false);
    w.Zapiszjakoszablondomylny1Click();
    w.Zapisz1Click();
    ASSERT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join('\n').toStdString();
    const QString target = QDir(folder).filePath(c.file);
    const QByteArray old = ReadBytes(target);
    ASSERT_GT(old.size(), 0);
    // Something to write that differs from the old file, longer than the limit.
    w.AktualnyPlik = QDir(folder).filePath("Kowalski.tqp");
    gTrivoletProjekt->Name = QString(300, u'x');
    // Marked modified so that the save has pending content to write.
    w.Zmodyfikowany = true;

    bool closed = false;
    // The failure is set up only after the baseline. The listing is taken after it, so anything
    // failWrites itself puts in the folder is not counted as left behind.
    failWrites();
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    switch (c.action) {
    case Action::Close:
        // The close is run with the project marked unchanged. Its file under test is the settings
        // file.
        w.Zmodyfikowany = false;
        w.Zakoncz();
        // The window's visibility, read right after Zakoncz, tells whether the program closed.
        closed = !w.isVisible();
        break;
    case Action::SaveDefaultTemplate:
        w.Zapiszjakoszablondomylny1Click();
        break;
    case Action::SaveProject:
        w.Zapisz1Click();
        break;
    }

    EXPECT_EQ(ReadBytes(target), old) << "the old file is kept byte for byte";
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before)
        << "nothing is left beside it";
    if (reason.isEmpty()) {
        EXPECT_EQ(dialogs.Messages, QStringList{});
    } else {
        // For example, with the 100-byte limit on the project the expected text is "Nie można
        // zapisać pliku [<folder>/Kowalski.tqp]!\n\nPlik jest za duży.", and it must be the only
        // message.
        EXPECT_EQ(dialogs.Messages,
                  QStringList{QStringLiteral("Nie można zapisać pliku [") + target + QStringLiteral("]!\n\n") + reason});
    }
    if (c.action == Action::Close) {
        EXPECT_TRUE(closed) << "the program closes after saying so";
    }
    if (c.action == Action::SaveProject) {
        EXPECT_TRUE(w.Zmodyfikowany) << "the project is still unsaved";
    }
}

} // namespace

TEST_F(FailedWrites, WhatCannotBeWrittenKeepsTheOldFileAndSaysWhyInPolish)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Cleared so that RunCase's first assertion sees only the messages of this case.
        dialogs.Messages.clear();
        // The limit is set only inside failWrites, after the baseline. The optional is destroyed
        // at the end of each iteration.
        std::optional<FileSizeLimit> limit;
        const QString folder = QDir(DocumentsFolder()).filePath("limit");
        QDir().mkpath(folder);
        RunCase(c, folder, dialogs, [&] { limit.emplace(100); }, QStringLiteral("Plik jest za duży."));
    }
}

// What the user made read-only stays so. A save the user asks for says why it did not happen; the close leaves the
// settings file as the user wished, without a word.
TEST_F(FailedWrites, ReadOnlyFilesAreLeftAsTheyAre)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        dialogs.Messages.clear();
        const QString folder = QDir(DocumentsFolder()).filePath("readonly");
        QDir().mkpath(folder);
        const QString target = QDir(folder).filePath(c.file);
        // Saves the user asks for must report the permission-denied text. The close must stay
        // silent.
        const QString reason = c.action == Action::Close ? QString() : OpisBleduPliku(EACCES);
        RunCase(
            c, folder, dialogs, [&] { ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadOther)); },
            reason);
        // The program must not have given any write bit back to the file.
        EXPECT_EQ(QFile::permissions(target) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions());
        // Owner write is restored so that the next case's baseline can write into the same folder
        // again.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
}

TEST_F(FailedWrites, FullDiskKeepsTheOldFileAndSaysThereIsNoRoom)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Room for a project of every cell, the default template and the settings file.
        SmallDisk disk(2048);
        // A non-empty Reason means no small disk could be made here, and the whole test is
        // skipped.
        if (*disk.Reason())
            GTEST_SKIP() << disk.Reason();
        TearDown();
        SetUp();
        dialogs.Messages.clear();
        RunCase(c, disk.Path(), dialogs, [&] { disk.Fill(); }, QStringLiteral("Brak miejsca na dysku."));
    }
}

// A save once replaced a pipe or a device standing at the file's name with the project. It stays, and the user
// is told what stands there.
TEST_F(FailedWrites, PipeOrDeviceAtTheNameIsLeftAsItIsAndSaidWhy)
{
    enum class Node { Pipe, Device };
    struct NodeCase {
        const char* name;
        Node node;
        mode_t kind;
    };
    const NodeCase kNodes[] = {{"pipe", Node::Pipe, S_IFIFO}, {"character device", Node::Device, S_IFCHR}};
    for (const Case& c : kCases) {
        if (c.action == Action::Close)
            continue; // a settings file that is no regular file is not read, and left at the close
        for (const NodeCase& n : kNodes) {
            SCOPED_TRACE(std::string(c.name) + ", " + n.name);
            TearDown();
            SetUp();
            dialogs.Messages.clear();
            const QString folder = QDir(DocumentsFolder()).filePath("nodes");
            // The node from the previous row is removed, so that mkfifo does not find the name
            // taken.
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            const QString target = QDir(folder).filePath(c.file);
            if (n.node == Node::Pipe) {
                ASSERT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
            } else if (const char* reason = MakeCharacterDevice(target); *reason) {
                std::printf("[  SKIPPED ] row \"%s\": %s\n", n.name, reason);
                continue;
            }
            TFormManager& w = *FormManager;
            // Both paths point at the node, so either save action aims at it.
            w.SzablonDomyslny = target;
            w.AktualnyPlik = target;
            w.Zmodyfikowany = true;
            if (c.action == Action::SaveDefaultTemplate)
                w.Zapiszjakoszablondomylny1Click();
            else
                w.Zapisz1Click();
            EXPECT_TRUE(IsNodeOfKind(target, n.kind)) << "what stood there is still there";
            // QDir::System makes the listing include the pipe or device itself. Exactly that one
            // entry must remain.
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                      QStringList{c.file})
                << "nothing is left beside it";
            EXPECT_EQ(dialogs.Messages, QStringList{QStringLiteral("Nie można zapisać pliku [") + target
                                                    + QStringLiteral("]!\n\n") + OpisBleduPliku(ENODEV)});
            // A failed save must leave the project marked modified.
            EXPECT_TRUE(w.Zmodyfikowany) << "the project is still unsaved";
        }
    }
}
