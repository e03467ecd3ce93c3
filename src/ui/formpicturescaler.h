#pragma once
// The photo fit dialog: the whole photo at its edited position and size behind the frame that the chart cell
// cuts out of it, with buttons that zoom and move the frame over the photo. Edits its own copy of the fit.
#include <QDialog>
#include <QImage>
#include <QPointF>
#include <optional>

#include "project/tq_trivoletprojekt.h"
#include "project/tqpictureinfo.h"

class QPainter;
class QPushButton;
class QToolButton;
class QWidget;

class TFormPictureScaler : public QDialog {
    Q_OBJECT
public:
    explicit TFormPictureScaler(QWidget* parent = nullptr);

    // mode 1 draws the cell's ring sector over the preview. Drops the preview so that the next showing draws
    // it afresh.
    void Setup(int mode);
    void Redraw();

    TQPictureInfo Info;
    bool Zapisano = false;
    int Tryb = 0;
    double PromienZewn = 0, PromienWewn = 0;
    // Start angle of the overlay (the cell's own start angle minus 90 degrees) and its sweep.
    double KatStart = 0, KatZakres = 0;
    // The fan's centre relative to the top left corner of the cell's photo rectangle (chart units); without
    // it the overlay stands about the frame's centre.
    std::optional<QPointF> SrodekWachlarza;
    bool Zajety = false;
    QImage Bitmapa;

    // Handlers.
    void FormActivate();
    void PaintBoxPicturePaint(QPainter& painter);
    void SpeedButtonUpClick(int tag);
    void AdvGlowButtonOKClick();
    void AdvGlowButtonAnulujClick();

    // The frame centred in a preview of the given size, one pixel per chart unit.
    static TQ_Rect FrameRect(int width, int height, const TQPictureInfo& info);
    // The whole photo at the fit's position and zoom, with the frame at frame.
    static TQ_Rect PhotoRect(const TQ_Rect& frame, const TQPictureInfo& info);

    QWidget* PaintBoxPicture = nullptr;
    QPushButton* AdvGlowButtonOK = nullptr;
    QPushButton* AdvGlowButtonAnuluj = nullptr;
    // The preview's buttons by Tag.
    QToolButton* Button(int tag) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void DrawSector(QPainter& p, const TQ_Rect& frame);
    QList<QToolButton*> m_buttons;
};
