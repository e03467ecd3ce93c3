/*
 * Shows a picture chooser: radio buttons for none, built-in and own above a grid of clickable
 * thumbnails, one per built-in picture plus one for the own file. Typ encodes the choice as -1 for
 * none, 0 for own and n for built-in picture n, and Wczytaj decodes the same values into the
 * radios and m_number. Thumbnails carry tag 100 + n or kOwnTag; a click or a radio change leaves
 * at most one marked. While m_loading is set, RadioClick does nothing.
 */
#include "ui/formustawienia_obrazy.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "render/rotate.h"
#include "services/regular_file.h"
#include "ui/chartrenderer.h"
#include "ui/formedycjadanychsingle.h"
#include "ui/tuidialogs.h"

namespace {

const QColor kMarkedColour(0, 128, 255);
constexpr int kFramePx = 3;
constexpr int kThumbColumns = 5;
constexpr int kFitMarginPx = 1;
constexpr TColor kWhite = 0xFFFFFF;

// The picture in a file; *errnum tells why, when the file itself could not be read (else 0).
QImage ReadPicture(const QString& file, int* errnum)
{
    QFile in;
    if (!OtworzDoOdczytu(file, kPictureFileMaxBytes, in, errnum))
        return {};
    QImageReader reader(&in);
    reader.setAutoTransform(true);
    return reader.read();
}

void PictureNotRead(const QString& file, int errnum)
{
    UiDialogs().Message(ZPowodemOdczytu(QStringLiteral("Nie można wczytać pliku: ") + file, errnum));
}

// A built-in picture from the store the renderer reads, decoded at the thumbnail's size (it is shown stretched).
QImage ReadBuiltInPicture(const QString& name, QSize size)
{
    // bytes must outlive the buffer and the reader; all three are locals of this call, so the
    // picture is decoded before any of them goes.
    QByteArray bytes = ChartRenderer::TemplatePicture(name);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setScaledSize(size);
    return reader.read();
}

} // namespace

TMiniatura::TMiniatura(int tag, QSize size, QWidget* parent) : QFrame(parent), m_tag(tag), m_size(size)
{
    // The frame adds kFramePx on each side: a 72 × 66 picture gives a 78 × 72 thumbnail.
    setFixedSize(size + QSize(2 * kFramePx, 2 * kFramePx));
    setCursor(Qt::PointingHandCursor);
}

void TMiniatura::UstawObraz(const QImage& image)
{
    m_image = image;
    m_fitted = false;
    update();
}

void TMiniatura::UstawPlikDopasowany(const QString& file)
{
    m_image = QImage();
    m_fittedFile = file;
    m_fitted = true;
    update();
}

void TMiniatura::Oznacz(bool marked)
{
    m_marked = marked;
    update();
}

void TMiniatura::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit Klik(m_tag);
}

void TMiniatura::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The whole rect is filled, so the 3-pixel border around the picture shows the mark colour or,
    // unmarked, the tooltip background.
    p.fillRect(rect(), m_marked ? kMarkedColour : palette().color(QPalette::ToolTipBase));
    const QRect inner(kFramePx, kFramePx, m_size.width(), m_size.height());
    if (m_fitted) {
        // QRect's right() and bottom() are one short of the edge, hence + 1: an inner rect
        // starting at 3 with width 72 ends at 74, and 75 is passed.
        DrawPictureInRect(&p, this, inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1, kFitMarginPx,
                          false, QString(), m_fittedFile, kWhite, true, nullptr, nullptr, nullptr, false, true, true);
    } else if (!m_image.isNull()) {
        p.drawImage(inner, m_image);
    } else {
        p.fillRect(inner, Qt::white);
    }
}

TWyborObrazu::TWyborObrazu(const TRodzajObrazu& rodzaj, QWidget* parent) : QWidget(parent), m_rodzaj(rodzaj)
{
    auto* radios = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    const char* captions[] = {rodzaj.Brak, rodzaj.Wbudowany, rodzaj.Wlasny};
    for (int i = 0; i < 3; ++i) {
        Radio[i] = new QRadioButton(QString::fromUtf8(captions[i]), this);
        group->addButton(Radio[i]);
        radios->addWidget(Radio[i]);
        connect(Radio[i], &QRadioButton::clicked, this, &TWyborObrazu::RadioClick);
    }
    radios->addStretch();

    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    int cell = 0;
    auto add = [&](int tag) {
        auto* thumb = new TMiniatura(tag, rodzaj.Rozmiar, this);
        m_thumbs[tag] = thumb;
        connect(thumb, &TMiniatura::Klik, this, &TWyborObrazu::ImageClick);
        grid->addWidget(thumb, cell / kThumbColumns, cell % kThumbColumns);
        ++cell;
        return thumb;
    };
    // A skipped picture keeps the numbers and tags of the others, and cell does not advance, so
    // the grid has no gap.
    for (int n = 1; n <= rodzaj.Liczba; ++n) {
        if (rodzaj.Bez9 && n == 9)
            continue;
        add(100 + n)->UstawObraz(ReadBuiltInPicture(QString::fromLatin1(rodzaj.Plik).arg(n), rodzaj.Rozmiar));
    }
    add(kOwnTag)->setToolTip(QString::fromUtf8(rodzaj.Wlasny));

    SpeedButtonWybierz = new QToolButton(this);
    SpeedButtonWybierz->setText(QStringLiteral("Wybierz..."));
    SpeedButtonUsun = new QToolButton(this);
    SpeedButtonUsun->setText(QStringLiteral("Usuń"));
    connect(SpeedButtonWybierz, &QToolButton::clicked, this, &TWyborObrazu::WybierzWlasny);
    connect(SpeedButtonUsun, &QToolButton::clicked, this, &TWyborObrazu::UsunWlasny);
    auto* own = new QVBoxLayout;
    own->addWidget(SpeedButtonWybierz);
    own->addWidget(SpeedButtonUsun);
    own->addStretch();
    // The buttons go in the cell right after the own thumbnail; when it sits in the last column
    // they spill into column kThumbColumns, which is why column kThumbColumns + 1 is the one that
    // stretches.
    const int ownCell = cell - 1;
    grid->addLayout(own, ownCell / kThumbColumns, ownCell % kThumbColumns + 1);
    grid->setColumnStretch(kThumbColumns + 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(radios);
    layout->addLayout(grid);
}

TMiniatura* TWyborObrazu::Miniatura(int tag) const
{
    const auto it = m_thumbs.find(tag);
    return it == m_thumbs.end() ? nullptr : it->second;
}

void TWyborObrazu::OznaczWszystkie(bool marked)
{
    for (const auto& [tag, thumb] : m_thumbs)
        thumb->Oznacz(marked);
}

void TWyborObrazu::Wczytaj(int typ, const QString& ownFile)
{
    m_loading = true;
    // Without a built-in choice m_number falls back to 1, so picking the built-in radio later
    // marks the first picture. The radio index: typ below 0 gives 0, typ 0 gives 2, above 0 gives
    // 1.
    m_number = 1;
    if (typ > 0)
        m_number = typ;
    Radio[typ < 0 ? 0 : typ == 0 ? 2 : 1]->setChecked(true);
    m_loading = false;
    // Called once m_loading is clear, so the thumbnail matching the loaded choice gets marked.
    RadioClick();
    // The own thumbnail is refreshed only by a later PokazWlasny, as TStronaNarozniki::Wczytaj
    // calls.
    m_ownFile = ownFile;
}

int TWyborObrazu::Typ() const
{
    if (Radio[1]->isChecked())
        return m_number;
    return Radio[2]->isChecked() ? 0 : -1;
}

void TWyborObrazu::ImageClick(int tag)
{
    m_loading = true;
    OznaczWszystkie(false);
    if (tag == kOwnTag) {
        Radio[2]->setChecked(true);
    } else {
        Radio[1]->setChecked(true);
        m_number = tag - 100;
    }
    if (TMiniatura* thumb = Miniatura(tag))
        thumb->Oznacz(true);
    m_loading = false;
}

void TWyborObrazu::RadioClick()
{
    if (m_loading)
        return;
    OznaczWszystkie(false);
    TMiniatura* thumb = Radio[1]->isChecked() ? Miniatura(m_number + 100)
                        : Radio[2]->isChecked() ? Miniatura(kOwnTag)
                                                : nullptr;
    if (thumb)
        thumb->Oznacz(true);
}

bool TWyborObrazu::PokazWlasny()
{
    TMiniatura* own = Miniatura(kOwnTag);
    // In fitted mode the file goes to the thumbnail unread, so this path reports no error and
    // returns true.
    if (m_rodzaj.WlasnyDopasowany) {
        own->UstawPlikDopasowany(m_ownFile);
        return true;
    }
    own->UstawObraz(QImage());
    // An empty or vanished own file leaves a blank thumbnail and counts as success; only an
    // existing file that cannot be read is reported and returns false.
    if (m_ownFile.isEmpty() || !QFileInfo::exists(m_ownFile))
        return true;
    int error = 0;
    const QImage image = ReadPicture(m_ownFile, &error);
    if (image.isNull()) {
        PictureNotRead(m_ownFile, error);
        return false;
    }
    own->UstawObraz(image);
    return true;
}

void TWyborObrazu::WybierzWlasny()
{
    const QString folder = m_ownFile.isEmpty() ? QDir::homePath() : QFileInfo(m_ownFile).absolutePath();
    const QString file = UiDialogs().OpenFile(folder, TFormEdycjaDanychSingle::PictureFilter(), QString());
    if (file.isEmpty())
        return;
    // Only a readable picture becomes the own one; anything else would leave an empty picture in the chart.
    int error = 0;
    // The check comes before m_ownFile changes, so a failed read keeps the previous own file.
    if (ReadPicture(file, &error).isNull()) {
        PictureNotRead(file, error);
        return;
    }
    m_ownFile = file;
    PokazWlasny();
}

void TWyborObrazu::UsunWlasny()
{
    m_ownFile.clear();
    PokazWlasny();
}
