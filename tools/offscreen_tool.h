#pragma once
// What the developer tools that build the program's windows offscreen share: quiet dialogs, a home of their
// own, and the leak suppressions of the toolkits' caches. Include it from one source file per tool.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>

#include "ui/tuidialogs.h"

// Fontconfig and the toolkits keep their caches to the end; in a sanitizer build they are no leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libpango\nleak:libpangoft2\nleak:libpangocairo\nleak:libglib\n"
           "leak:libgobject\nleak:libharfbuzz\nleak:libcairo\nleak:libQt6Core\nleak:libQt6Gui\n"
           "leak:libQt6Network\nleak:libQt6Widgets\nleak:libicu\nleak:libpoppler\nleak:libdbus\n";
}

// Answers every question with its default and prints the messages, so a tool never waits for a user.
class QuietDialogs : public TUiDialogs {
public:
    explicit QuietDialogs(FILE* out = stderr) : Out(out) {}
    void Message(const QString& text) override { std::fprintf(Out, "message: %s\n", qPrintable(text)); }
    TAnswer Question(const QString& text, const QString&) override
    {
        std::fprintf(Out, "question (answered No): %s\n", qPrintable(text));
        return TAnswer::No;
    }
    QString OpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFile(const QString&, const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    bool OpenUrl(const QUrl&) override { return false; }
    int ChooseOption(const QString& title, const QString&, const QStringList&) override
    {
        std::fprintf(Out, "choice (cancelled): %s\n", qPrintable(title));
        return -1;
    }

private:
    FILE* Out;
};

// Offscreen unless told otherwise, and a home of its own in home: a tool must neither read nor change the
// user's settings and folders. Call before the application object is made.
inline void OffscreenWithOwnHome(const QTemporaryDir& home)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (home.isValid()) {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
        qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8());
    }
}
