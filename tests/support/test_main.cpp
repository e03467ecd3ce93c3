// Runs every test headless, with a HOME of its own so that no test reads or writes the user's files.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The suppressions of tests/lsan.supp, built in, so that a test program started by hand without
// LSAN_OPTIONS does not count fontconfig's caches as leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libpango\nleak:libpangoft2\nleak:libpangocairo\nleak:libglib\n"
           "leak:libgobject\nleak:libharfbuzz\nleak:libcairo\nleak:libQt6Core\nleak:libQt6Gui\n"
           "leak:libQt6Network\nleak:libQt6Widgets\nleak:libicu\nleak:libpoppler\nleak:libdbus\n";
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (home.isValid()) {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
        qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8());
        qputenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documents").toUtf8());
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
