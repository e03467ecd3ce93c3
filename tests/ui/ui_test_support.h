#pragma once
// Scripted answers for the windows' questions and dialogs, the user's steps in modal windows, and a fresh program
// for each test.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

#include "ui/tuidialogs.h"

class TTestDialogs : public TUiDialogs {
public:
    QStringList Messages;
    QStringList Questions;
    QStringList DialogTitles;
    QStringList DialogFolders;
    QStringList DialogFileNames;
    QStringList DialogFilters;
    QList<QUrl> Opened;
    bool OpenUrlResult = true;  // false: no program opens what OpenUrl is given
    std::deque<TAnswer> Answers;
    std::deque<QString> Files;
    std::deque<TColor> Colours;  // answers of the colour dialog; none left cancels it
    QStringList OptionTitles;
    QList<QStringList> OptionLists;
    std::deque<int> Choices;
    QStringList ButtonQuestions;  // title|content of each question with buttons of its own
    QList<QStringList> ButtonLists;
    std::deque<int> Buttons;      // the buttons pressed; none left closes the box

    void Message(const QString& text) override { Messages << text; }
    TAnswer Question(const QString& text, const QString& caption) override
    {
        Questions << caption + QStringLiteral("|") + text;
        if (Answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return TAnswer::Cancel;
        }
        const TAnswer answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    QString OpenFile(const QString& folder, const QString& filter, const QString& title) override
    {
        return NextFile(folder, QString(), filter, title);
    }
    QString SaveFile(const QString& folder, const QString& fileName, const QString& filter, const QString&,
                     const QString& title) override
    {
        return NextFile(folder, fileName, filter, title);
    }
    bool OpenUrl(const QUrl& url) override
    {
        Opened << url;
        return OpenUrlResult;
    }
    bool ChooseColour(TColor& colour) override
    {
        if (Colours.empty())
            return false;
        colour = Colours.front();
        Colours.pop_front();
        return true;
    }
    int ChooseOption(const QString& title, const QString&, const QStringList& options) override
    {
        OptionTitles << title;
        OptionLists << options;
        if (Choices.empty()) {
            ADD_FAILURE() << "unexpected choice: " << title.toStdString();
            return -1;
        }
        const int choice = Choices.front();
        Choices.pop_front();
        return choice;
    }
    int ChooseButton(const QString& title, const QString& content, const QStringList& buttons) override
    {
        ButtonQuestions << title + QStringLiteral("|") + content;
        ButtonLists << buttons;
        if (Buttons.empty())
            return -1;
        const int button = Buttons.front();
        Buttons.pop_front();
        return button;
    }

private:
    QString NextFile(const QString& folder, const QString& fileName, const QString& filter, const QString& title)
    {
        DialogFolders << folder;
        DialogFileNames << fileName;
        DialogFilters << filter;
        DialogTitles << title;
        if (Files.empty()) {
            ADD_FAILURE() << "unexpected file dialog: " << title.toStdString();
            return {};
        }
        const QString file = Files.front();
        Files.pop_front();
        return file;
    }
};

// Once a step has left its modal window open, the rest of that test answers no window: each modal window it opens
// is closed as soon as it shows, so that the failed test ends at once instead of waiting on a window nobody answers.
class TModalGuard : public QObject {
public:
    static TModalGuard& Instance()
    {
        static TModalGuard* guard = [] {
            auto* g = new TModalGuard;
            g->setParent(qApp);
            qApp->installEventFilter(g);
            return g;
        }();
        return *guard;
    }
    void Abandon() { m_test = testing::UnitTest::GetInstance()->current_test_info(); }
    bool Abandoned() const { return m_test && m_test == testing::UnitTest::GetInstance()->current_test_info(); }
    static void Close(QWidget* window)
    {
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !object->isWidgetType() || !Abandoned())
            return false;
        auto* window = static_cast<QWidget*>(object);
        // exec() starts its loop after the show: a window closed now would leave that loop waiting.
        if (window->isWindow() && window->isModal())
            QTimer::singleShot(0, window, [window] {
                if (window->isVisible())
                    Close(window);
            });
        return false;
    }

private:
    const testing::TestInfo* m_test = nullptr;
};

// Runs a step of the user in a modal window (null: the one up when the step runs) at the next turn of the event
// loop, which is the window's own once it is up. A step that returns with its window still open (a failed ASSERT
// returns early) fails the test and closes the window.
inline void InModal(QWidget* window, std::function<void()> step)
{
    TModalGuard& guard = TModalGuard::Instance();
    QObject* context = window ? static_cast<QObject*>(window) : qApp;
    QTimer::singleShot(0, context, [window, step = std::move(step), &guard] {
        const QPointer<QWidget> open = window ? window : QApplication::activeModalWidget();
        if (!guard.Abandoned())
            step();
        if (!open || !open->isVisible() || !open->isModal())
            return;
        if (!guard.Abandoned())
            ADD_FAILURE() << open->metaObject()->className() << " was left open by its step; closed";
        guard.Abandon();
        TModalGuard::Close(open);
    });
}

// The user's folders of this test run, emptied before each test.
inline QString DocumentsFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).isEmpty()
                    ? QDir::homePath()
                    : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Veltrana"));
}

inline QString ConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// The program's settings file in this test run's folders.
inline QString ProgramIniFile()
{
    return QDir(ConfigFolder()).filePath(QStringLiteral("zelvort/Veltrana/Veltrana.ini"));
}

// A user who has closed the quick-start window for good and asks for no version check.
inline void QuietStart(QSettings& ini)
{
    ini.setValue("Ogolne/gPokazOknoStart", "0");
    ini.setValue("Ogolne/SprawdzNowaWersja", "0");
}

inline void ClearUserFolders()
{
    QDir(DocumentsFolder()).removeRecursively();
    QDir(ConfigFolder()).removeRecursively();
}
