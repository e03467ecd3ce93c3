// Lays the built-in template pictures of a folder out on one PNG, to look them over at a glance.
// Usage: template-contact-sheet <Templates folder> <output.png>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cstdio>

#include "tool_files.h"

namespace {

// Each cell is 420×300 with a 26-pixel label strip below it.
constexpr int kCellW = 420;
constexpr int kCellH = 300;
constexpr int kLabelH = 26;
constexpr int kColumns = 5;

// Decodes the picture already shrunk to fit inside box, with its aspect kept; when the header
// gives no size, it reads the picture at full size.
QImage loadScaled(const QString& path, QSize box)
{
    QImageReader reader(path);
    // Qt counts this limit in megabytes; a picture needing more fails to read and comes back as a
    // null image.
    reader.setAllocationLimit(512);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
    return reader.read();
}

// Corners are shown on a background picture, in all four corners, as the chart puts them.
void drawCornerCell(QPainter& p, const QRect& cell, const QImage& corner, const QImage& backdrop)
{
    if (!backdrop.isNull())
        p.drawImage(cell, backdrop);
    else
        p.fillRect(cell, QColor(240, 234, 220));
    // The corner side is 45% of the cell height, e.g. 292 × 45 / 100 = 131 pixels, so the top and
    // bottom corners never meet.
    const int s = cell.height() * 45 / 100;
    const QImage c = corner.scaled(s, s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.drawImage(cell.topLeft(), c);
    // The one corner picture is mirrored across, down or both ways for the other three corners;
    // the +1 turns QRect's inclusive right and bottom into the outer edge.
    p.drawImage(QPoint(cell.right() + 1 - s, cell.top()), c.mirrored(true, false));
    p.drawImage(QPoint(cell.left(), cell.bottom() + 1 - s), c.mirrored(false, true));
    p.drawImage(QPoint(cell.right() + 1 - s, cell.bottom() + 1 - s), c.mirrored(true, true));
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QGuiApplication is built, so the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: template-contact-sheet <Templates folder> <output.png>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QStringList names;
    for (int n = 1; n <= 11; ++n)
        names << QStringLiteral("tlo_%1.jpg").arg(n);
    for (int n = 1; n <= 8; ++n)
        names << QStringLiteral("naroznik_%1.png").arg(n);

    // Ceiling division: 19 names over 5 columns give 4 rows, so the sheet is 2100×1304.
    const int rows = (int(names.size()) + kColumns - 1) / kColumns;
    QImage sheet(kColumns * kCellW, rows * (kCellH + kLabelH), QImage::Format_RGB32);
    sheet.fill(QColor(70, 70, 70));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretched to exactly the inner cell size, 412×292; if the file fails to load, the backdrop
    // stays null and corners go on a plain fill.
    const QImage backdrop = loadScaled(dir.filePath("tlo_2.jpg"), QSize(kCellW - 8, kCellH - 8))
                                .scaled(kCellW - 8, kCellH - 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int missing = 0;
    for (int i = 0; i < names.size(); ++i) {
        // Inset 4 pixels inside its slot, leaving a gray gap between neighbours.
        const QRect cell((i % kColumns) * kCellW + 4, (i / kColumns) * (kCellH + kLabelH) + 4, kCellW - 8, kCellH - 8);
        // Reads only the header, for the full size shown in the label.
        QImageReader info(dir.filePath(names[i]));
        const QSize full = info.size();
        const QImage img = loadScaled(dir.filePath(names[i]), cell.size());
        if (img.isNull()) {
            ++missing;
            // Dark red marks an unreadable picture, and the missing count turns the exit status
            // into 1.
            p.fillRect(cell, Qt::darkRed);
        } else if (names[i].startsWith("naroznik_")) {
            drawCornerCell(p, cell, img, backdrop);
        } else {
            // Drawn at its scaled size from the top-left, so a narrower picture leaves gray on the
            // right or below.
            p.drawImage(QRect(cell.topLeft(), img.size()), img);
        }
        p.setPen(Qt::white);
        p.drawText(QRect(cell.left(), cell.bottom() + 2, cell.width(), kLabelH), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1  %2×%3").arg(names[i]).arg(full.width()).arg(full.height()));
    }
    p.end();
    const QString out = QString::fromLocal8Bit(argv[2]);
    // The format follows the output name's extension.
    if (const QString problem = OutputPictureProblem(out, sheet); !problem.isEmpty()) {
        std::fprintf(stderr, "template-contact-sheet: cannot write %s: %s\n", qPrintable(out), qPrintable(problem));
        return 1;
    }
    return missing == 0 ? 0 : 1;
}
