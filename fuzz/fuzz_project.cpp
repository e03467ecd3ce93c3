// libFuzzer target: any bytes as a project or template file, through the settings store and the
// project reader in its four modes (open, new empty, new from a template, apply a template).
#include "project/pp_settings.h"
#include "project/tq_projektplik.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The reader takes a file name; files of this process, rewritten for every input.
QString WorkPath(const QString& name)
{
    static const QString dir = [] {
        const QString d = QDir::tempPath() + QStringLiteral("/veltrana-fuzz-project-%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(d);
        return d;
    }();
    return dir + QLatin1Char('/') + name;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = WorkPath(QStringLiteral("input.tqp"));
    static const QString saved = WorkPath(QStringLiteral("saved.tqp"));
    static const QString again = WorkPath(QStringLiteral("again.tqp"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    PP_Settings store;
    if (store.LoadFromFile(path)) {
        store.BeginSection(QStringLiteral("TQ_DaneItem_1_"));
        store.GetString(QStringLiteral("TQ_DaneItem_1"), QStringLiteral("Imie"), QString());
        store.EndSection();
        store.GetInt(QStringLiteral("TQ_Parametry"), QStringLiteral("PokoleniaNum"), 6);
        store.GetDouble(QStringLiteral("TQ_Parametry"), QStringLiteral("MarginLeft"), 1.0);
        store.GetBool(QStringLiteral("TQ_Tlo"), QStringLiteral("Widocznosc"), false);
    }

    const bool modes[4][2] = {{true, false}, {true, true}, {false, true}, {false, false}};
    for (const auto& mode : modes) {
        TQ_TrivoletProjekt projekt;
        QString error;
        if (!WczytajProjekt(projekt, path, mode[0], mode[1], &error) || !mode[0] || mode[1])
            continue;
        // An opened project, saved and opened again, saves the same file.
        TQ_TrivoletProjekt reopened;
        if (!ZapiszProjekt(projekt, saved, false, &error) || !WczytajProjekt(reopened, saved, true, false, &error)
            || !ZapiszProjekt(reopened, again, false, &error) || ReadAll(saved) != ReadAll(again)) {
            std::fprintf(stderr, "the saved project does not read back: %s\n", qPrintable(error));
            std::abort();
        }
    }
    return 0;
}
