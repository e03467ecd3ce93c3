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
#include <cstdlib>

namespace {

// The reader takes a file name; one file per process, rewritten for every input.
const QString& InputPath()
{
    static const QString path = [] {
        const QString dir = QDir::tempPath() + QStringLiteral("/veltrana-fuzz-project-%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(dir);
        return dir + QStringLiteral("/input.tqp");
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = InputPath();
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
        WczytajProjekt(projekt, path, mode[0], mode[1], &error);
    }
    return 0;
}
