/*
 * Shows a photo-fit dialog: the whole photo placed by the fit in Info, a shaded frame for the part
 * the chart cell shows and, in mode 1, the cell's ring sector. The caller fills Info and the
 * geometry fields, calls Setup and runs the dialog. Each button applies one action to Info and
 * redraws. The preview is kept in Bitmapa: Redraw paints it, the paint box copies it to the screen
 * and a resize or Setup drops it so that it is drawn afresh. Zapisano tells the caller whether to
 * take Info back.
 */
#include "ui/formpicturescaler.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "render/rotate.h"
#include "ui/photobuttons.h"

namespace {

constexpr int kBackgroundMarginPx = 5;
constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kNoColour = -1;
constexpr int kFrameShadeAlpha = 32;
constexpr float kFrameLineWidth = 2.0f;
constexpr int kButtonWidthPx = 23;
constexpr int kButtonHeightPx = 22;
constexpr double kQuarterTurnDeg = 90.0;
// Fits read from a project file may hold any numbers: pixels stay well inside the int range.
constexpr double kMaxPx = 1 << 24;

// Truncates toward zero after clamping, and turns NaN or infinity into 0. For example, 3.7 gives
// 3, -3.7 gives -3 and 1e30 gives 16777216.
int Px(double value)
{
    return std::isfinite(value) ? int(std::trunc(std::clamp(value, -kMaxPx, kMaxPx))) : 0;
}

// The preview's paint box: its painting is the dialog's; a new size needs a new picture.
class TPicturePaintBox : public QWidget {
public:
    TPicturePaintBox(TFormPictureScaler* dialog, QWidget* parent) : QWidget(parent), m_dialog(dialog)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The widget is marked opaque, so Qt does not clear it; the white fill covers any part the
        // picture leaves out.
        p.fillRect(rect(), Qt::white);
        m_dialog->PaintBoxPicturePaint(p);
    }
    void resizeEvent(QResizeEvent*) override
    {
        // Acts only when a picture exists at another size. Dropping it makes Redraw build one at
        // the new size; with no picture yet, FormActivate draws it when the dialog is shown.
        if (m_dialog->Bitmapa.isNull() || m_dialog->Bitmapa.size() == size())
            return;
        m_dialog->Bitmapa = QImage();
        m_dialog->Redraw();
    }

private:
    TFormPictureScaler* m_dialog;
};

// One preview button: its object name, its caption glyph and the tag passed to SpeedButtonUpClick.
struct ScalerButton {
    const char* Name;
    const char* Caption;
    int Tag;
};

// Left to right. These Tags move the frame over the photo in the arrow's direction.
constexpr ScalerButton kButtons[] = {
    {"SpeedButtonUp", "🡹", TQPictureInfo::MoveUp},
    {"SpeedButtonDown", "🡻", TQPictureInfo::MoveDown},
    {"SpeedButtonLeft", "🡸", TQPictureInfo::MoveLeft},
    {"SpeedButtonRight", "🡺", TQPictureInfo::MoveRight},
    {"SpeedButton3", "↺", TQPictureInfo::ResetFit},
    {"SpeedButtonZoomMinus", "⁻", TQPictureInfo::ZoomOut},
    {"SpeedButtonZoomPlus", "⁺", TQPictureInfo::ZoomIn},
};

} // namespace

TFormPictureScaler::TFormPictureScaler(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPictureScaler"));
    setWindowTitle(QStringLiteral("Dopasowywanie zdjęcia"));
    resize(845, 610);

    auto* group = new QGroupBox(QStringLiteral(" Podgląd (50%)"), this);
    auto* bevel = new QFrame(group);
    bevel->setFrameShape(QFrame::StyledPanel);
    bevel->setFrameShadow(QFrame::Sunken);
    PaintBoxPicture = new TPicturePaintBox(this, bevel);
    PaintBoxPicture->setObjectName(QStringLiteral("PaintBoxPicture"));
    auto* bar = new QHBoxLayout;
    bar->setSpacing(1);
    bar->addStretch();
    for (const ScalerButton& b : kButtons) {
        QToolButton* button = MakePhotoButton(bevel, QString::fromLatin1(b.Name), QString::fromUtf8(b.Caption),
                                              QString(), b.Tag, kButtonWidthPx, kButtonHeightPx);
        const int tag = b.Tag;
        // Each button captures its own tag by value.
        connect(button, &QToolButton::clicked, this, [this, tag] { SpeedButtonUpClick(tag); });
        bar->addWidget(button);
        // m_buttons is the list that Button(tag) searches.
        m_buttons << button;
    }
    auto* bevelLayout = new QVBoxLayout(bevel);
    bevelLayout->setContentsMargins(2, 2, 2, 2);
    bevelLayout->addWidget(PaintBoxPicture, 1);
    bevelLayout->addLayout(bar);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(10, 10, 10, 10);
    groupLayout->addWidget(bevel);

    AdvGlowButtonOK = new QPushButton(QStringLiteral("Zapisz"), this);
    AdvGlowButtonOK->setObjectName(QStringLiteral("AdvGlowButtonOK"));
    AdvGlowButtonAnuluj = new QPushButton(QStringLiteral("Zamknij"), this);
    AdvGlowButtonAnuluj->setObjectName(QStringLiteral("AdvGlowButtonAnuluj"));
    for (QPushButton* button : {AdvGlowButtonOK, AdvGlowButtonAnuluj}) {
        // With auto-default off, neither button becomes the default, so Enter presses neither of
        // them.
        button->setAutoDefault(false);
        button->setMinimumWidth(100);
    }
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(AdvGlowButtonOK);
    bottom->addWidget(AdvGlowButtonAnuluj);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(bottom);

    connect(AdvGlowButtonOK, &QPushButton::clicked, this, [this] { AdvGlowButtonOKClick(); });
    connect(AdvGlowButtonAnuluj, &QPushButton::clicked, this, [this] { AdvGlowButtonAnulujClick(); });
}

// A linear search by tag that returns null when no button has that tag.
QToolButton* TFormPictureScaler::Button(int tag) const
{
    for (QToolButton* button : m_buttons)
        if (PhotoButtonTag(button) == tag)
            return button;
    return nullptr;
}

// Dropping Bitmapa makes FormActivate draw a new preview on the next showing.
void TFormPictureScaler::Setup(int mode)
{
    Zapisano = false;
    Tryb = mode;
    Bitmapa = QImage();
}

void TFormPictureScaler::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFormPictureScaler::FormActivate()
{
    if (Bitmapa.isNull())
        Redraw();
}

// Centres the frame and truncates toward zero. For example, a 400 by 300 preview and a 200 by 150
// frame give Left 100, Top 75, Right 300 and Bottom 225.
TQ_Rect TFormPictureScaler::FrameRect(int width, int height, const TQPictureInfo& info)
{
    TQ_Rect f;
    f.Left = Px((width - info.FrameWidth) * 0.5);
    f.Top = Px((height - info.FrameHeight) * 0.5);
    f.Right = Px(f.Left + info.FrameWidth);
    f.Bottom = Px(f.Top + info.FrameHeight);
    return f;
}

// The crop is divided by FitScale to give the photo's offset from the frame, and the size is
// multiplied by Zoom. For example, a frame Left of 100, CropLeft 40, FitScale 2, ImageWidth 600
// and Zoom 1 give Left 80 and Right 380.
TQ_Rect TFormPictureScaler::PhotoRect(const TQ_Rect& frame, const TQPictureInfo& info)
{
    // Without a fit there is no scale: the photo is drawn in the frame.
    if (!info.IsFitted())
        return frame;
    TQ_Rect p;
    p.Left = Px(frame.Left - info.CropLeft / info.FitScale);
    p.Top = Px(frame.Top - info.CropTop / info.FitScale);
    p.Right = Px(p.Left + info.ImageWidth / info.FitScale * info.Zoom);
    p.Bottom = Px(p.Top + info.ImageHeight / info.FitScale * info.Zoom);
    return p;
}

void TFormPictureScaler::Redraw()
{
    // Before the first layout the paint box has no size to draw in.
    if (PaintBoxPicture->size().isEmpty())
        return;
    // While Zajety is set, PaintBoxPicturePaint copies nothing, so a half-drawn picture is never
    // shown.
    Zajety = true;
    if (Bitmapa.isNull()) {
        Bitmapa = QImage(PaintBoxPicture->size(), QImage::Format_ARGB32_Premultiplied);
        Bitmapa.fill(Qt::white);
    }
    // An existing picture is painted over rather than reallocated. The layers go in order: the
    // background, the shaded frame, the photo at its fit, the frame outline and, in mode 1, the
    // sector.
    const TQ_Rect frame = FrameRect(Bitmapa.width(), Bitmapa.height(), Info);
    {
        QPainter p(&Bitmapa);
        p.setRenderHint(QPainter::Antialiasing);
        DrawPictureInRect(&p, &Bitmapa, 0, 0, Bitmapa.width(), Bitmapa.height(), kBackgroundMarginPx, false,
                          QString(), QString(), kWhite, true, nullptr, nullptr, nullptr, false, true, true);
        DrawRoundRect(&p, &Bitmapa, frame, kBlack, kFrameShadeAlpha, 0);
        const TQ_Rect photo = PhotoRect(frame, Info);
        DrawPictureInRect(&p, &Bitmapa, photo.Left, photo.Top, photo.Right, photo.Bottom, 0, false, QString(),
                          Info.FileName, kNoColour, true, nullptr, nullptr, nullptr, false, true, false);
        DrawFrameRect(&p, &Bitmapa, frame, kBlack, kBlack, kFrameShadeAlpha, kFrameLineWidth);
        if (Tryb == 1)
            DrawSector(p, frame);
    }
    Zajety = false;
    // Asks for a repaint, which copies the finished picture to the screen.
    PaintBoxPicture->update();
}

void TFormPictureScaler::DrawSector(QPainter& p, const TQ_Rect& frame)
{
    // The cell's own ring sector, placed where the fan's centre lies from the frame, so that it outlines the part
    // of the photo that the cell shows. The caller's start angle is a quarter turn behind the cell's.
    QPointF centre(frame.Left + std::trunc(frame.Width() / 2.0), frame.Top + std::trunc(frame.Height() / 2.0));
    double start = KatStart;
    // With a fan centre, it is measured from the frame's top left corner, and the quarter turn
    // that PrepareFit took off the angle is added back.
    if (SrodekWachlarza) {
        centre = QPointF(frame.Left, frame.Top) + *SrodekWachlarza;
        start = KatStart + kQuarterTurnDeg;
    }
    DrawRingSector(&p, &Bitmapa, float(centre.x()), float(centre.y()), float(PromienZewn), float(PromienWewn),
                   float(start), float(KatZakres));
}

void TFormPictureScaler::PaintBoxPicturePaint(QPainter& painter)
{
    if (!Zajety && !Bitmapa.isNull())
        painter.drawImage(0, 0, Bitmapa);
}

void TFormPictureScaler::SpeedButtonUpClick(int tag)
{
    // Changes only the dialog's copy of the fit; the caller takes it only when Zapisano is set.
    Info.ApplyAction(tag);
    Redraw();
}

void TFormPictureScaler::AdvGlowButtonOKClick()
{
    Zapisano = true;
    accept();
}

void TFormPictureScaler::AdvGlowButtonAnulujClick()
{
    // Leaves Zapisano as Setup left it, false.
    reject();
}
