// What the photo benchmarks share: a home folder of their own, portrait-like pictures with or without grain, and
// a chart whose cells show photos.
#pragma once

#include "project/tq_trivoletprojekt.h"
#include "services/globalneunit.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace bench {

// Grain of a few levels over every pixel: what makes a phone's JPEG a few megabytes.
constexpr int kGrainLevels = 14;

// A home of its own under `work`, so that chart-render finds the photos in its Multimedia folder; made before the
// application object.
inline void UseOwnHome(const QTemporaryDir& work)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", QFile::encodeName(work.filePath(QStringLiteral("home"))));
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"})
        qunsetenv(variable);
}

// The program's folders under that home, with its Multimedia folder made.
inline void MakeProgramFolders()
{
    SetProgramFolders(UserAppDataFolder(), UserDocumentsFolder());
    QDir().mkpath(gMultimediaPath);
}

// A portrait-like picture: a gradient and a face-like oval.
inline QImage PortraitPicture(int width, int height, int n)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, QColor::fromHsv((n * 37) % 360, 90, 230));
    g.setColorAt(1, QColor::fromHsv((n * 37 + 120) % 360, 140, 90));
    painter.fillRect(image.rect(), g);
    painter.setBrush(QColor(240, 220, 200));
    painter.drawEllipse(QRect(width * 13 / 40, height / 5, width * 7 / 20, height * 19 / 30));
    return image;
}

// The same picture with grain of a few levels on every pixel.
inline QImage WithGrain(QImage image, int n)
{
    uint32_t state = 2463534242u + uint32_t(n) * 7919u;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int d = int(state % kGrainLevels) - kGrainLevels / 2;
            const QRgb c = row[x];
            row[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                          std::clamp(qBlue(c) + d, 0, 255));
        }
    }
    return image;
}

// A chart of `generations` on an A1 sheet, every cell filled with a name and dates, photos shown with the data.
inline std::unique_ptr<TQ_TrivoletProjekt> MakeFilledChart(int generations)
{
    auto project = std::make_unique<TQ_TrivoletProjekt>();
    TQ_Parametry& p = project->Parametry;
    p.PokoleniaNum = generations;
    p.ZakresKata = 360;
    p.KartkaWidth = p.KartkaInnerWidth = 84.1;
    p.KartkaHeight = p.KartkaInnerHeight = 59.4;
    p.ZakresDanych = 1;
    p.NumeracjaPokolen = 3;
    p.Napis_FontName = QStringLiteral("Arial");
    p.PrefiksDlaDatyUr = QStringLiteral("ur.");
    p.PrefiksDlaDatyZg = QStringLiteral("zm.");
    TQ_Kolory& k = project->Kolory;
    k.KoloryTyp = 3;
    k.KoloryRamkaFillVisible = 8;
    k.KoloryRamkaBorderStyl = 2;
    k.KoloryRamkaBorderColor = 0x404040;
    k.NapisyCzcionkaKolory = QStringLiteral("Arial");
    for (int n = 1; n <= TQ_Dane::kCount; ++n) {
        TQ_DaneItem* item = project->Dane.GetItem(n - 1);
        item->Imie = QStringLiteral("Stanisław");
        item->Nazwisko = QStringLiteral("Kowalski-%1").arg(n);
        item->DataUr = QStringLiteral("12.03.18%1").arg(n % 100, 2, 10, QLatin1Char('0'));
        item->SetDataZg(QStringLiteral("1.1.1901"), true);
    }
    project->Tlo.TypZdjecia = -1;
    project->Narozniki.TypNaroznika = -1;
    return project;
}

// Cell n (1-based) shows the stored photo `name` of width x height pixels.
inline void ShowPhoto(TQ_TrivoletProjekt& project, int n, const QString& name, int width, int height)
{
    TQ_DaneItem* item = project.Dane.GetItem(n - 1);
    item->Picture = name;
    item->PictureShow = true;
    item->PictureAtr.SetImageSize(width, height);
}

} // namespace bench
