/*
 * Builds the about dialog: a picture of a fan drawn in code, a rich-text description headed by the
 * program's title and a close button. FanPicture paints a four-ring fan onto a white pixmap of the
 * size the constructor asks for. The constructor lays the picture and text side by side above the
 * button, and showEvent sets the window title from the program's title and version on each
 * showing.
 */
#include "ui/formoprogramie.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "services/globalneunit.h"

namespace {

// A small fan of rings as the program's picture, the whole fan inside the picture. The fan opens over 240
// degrees: from its centre it reaches its radius left, right and up, and half its radius down.
QPixmap FanPicture(int width, int height)
{
    constexpr int kRings = 4;
    constexpr double kMarginPx = 6;  // white all round, so that no ring touches the edge
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The fan needs 2 radii of width and 1.5 radii of height. For 250 by 198 pixels,
    // min((250-12)/2, (198-12)/1.5) = min(119, 124) = 119.
    const double radius = std::min((width - 2 * kMarginPx) / 2.0, (height - 2 * kMarginPx) / 1.5);
    // Centres the fan's 1.5-radius height: for a 198-pixel height and a radius of 119, the top is
    // at 9.75, the centre at 128.75 and the bottom at 188.25.
    const QPointF centre(width / 2.0, (height - 1.5 * radius) / 2.0 + radius);
    const double ring = radius / kRings;
    const QColor colours[] = {QColor(0x9b, 0xbb, 0xd9), QColor(0xf2, 0xb8, 0xa2), QColor(0xc5, 0xe0, 0xb4),
                              QColor(0xf7, 0xe1, 0x9c)};
    // Drawn from the outer ring inward: each pie starts at the centre, so every inner ring covers
    // the inner part of the ring before it and leaves only a band. Ring g has 2^(g-1) cells: 1, 2,
    // 4 and 8.
    for (int g = kRings; g >= 1; --g) {
        const int cells = 1 << (g - 1);
        // The innermost ring is a full disc, and every other ring splits the 240 degrees evenly.
        const double span = (g == 1 ? 360.0 : 240.0 / cells);
        for (int i = 0; i < cells; ++i) {
            const double r = g * ring;
            const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
            QPainterPath path;
            if (g == 1) {
                path.addEllipse(box);
            } else {
                // Qt counts angles counterclockwise from three o'clock. Each ring starts at 210
                // degrees, half a radius below the centre, and a negative sweep goes clockwise
                // over the top. For g = 3, cell 1 runs from 150 down to 90 degrees.
                const double start = 90 + 120 - i * span;
                path.moveTo(centre);
                path.arcTo(box, start, -span);
                path.closeSubpath();
            }
            p.setPen(QPen(Qt::white, 2));
            // Cells next to each other in a ring, and cells with the same index in neighbouring
            // rings, get different colours.
            p.setBrush(colours[(g + i) % 4]);
            p.drawPath(path);
        }
    }
    return pixmap;
}

} // namespace

TFormOProgramie::TFormOProgramie(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("O programie"));
    resize(667, 445);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    Image2 = new QLabel(this);
    Image2->setPixmap(FanPicture(250, 198));
    Image2->setFixedSize(250, 198);
    Opis = new QLabel(this);
    Opis->setFont(QFont(QStringLiteral("Verdana"), 8));
    Opis->setWordWrap(true);
    Opis->setTextFormat(Qt::RichText);
    Opis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The program's title is HTML-escaped before it goes into the rich text.
    Opis->setText(QStringLiteral(
        "<p><b><span style='font-size:20pt'>%1</span></b></p>"
        "<p>Program przygotowuje do wydruku wywód przodków w postaci wachlarza (trivoleta).</p>"
        "<p>Gotowy trivolet można zapisać jako plik PDF z narożnikami, tłem oraz własnym tytułem i stopką, "
        "a jego wygląd można szeroko dostosować do własnych potrzeb.</p>"
        "<p>Dane przodków można wpisać samodzielnie lub wczytać z plików danych programu Yakronik "
        "albo z pliku GEDCOM.</p>")
                      .arg(gProgramTitle.toHtmlEscaped()));
    auto* zamknij = new QPushButton(QStringLiteral("Zamknij"), this);
    zamknij->setDefault(true);
    connect(zamknij, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(Image2, 0, Qt::AlignTop);
    top->addSpacing(20);
    top->addWidget(Opis, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(zamknij);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bar);
}

void TFormOProgramie::showEvent(QShowEvent* event)
{
    // Replaces the constructor's title on every showing with the title and version held in the
    // globals.
    setWindowTitle(gProgramTitle + QStringLiteral(" v.") + gWersja);
    QDialog::showEvent(event);
}
