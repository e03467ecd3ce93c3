#pragma once
// The chart preview: shows the renderer's preview image with zoom, pan and a selected cell, and hit-tests
// view points against the cells' ring sectors. Paints with QPainter into any paint device.
#include "project/pp_settings.h"

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <functional>

class QPaintDevice;
class QPainter;
class TQ_TrivoletProjekt;
class TQ_DaneItem;

class TQ_View {
public:
    // One chart unit (page point) is two preview image pixels (144 dpi).
    static constexpr double kImagePerChart = 2.0;
    static constexpr double kZoomStep = 0.05;

    double ImageWidth = 0, ImageHeight = 0;
    double Scale = 0;
    double FitScale = 0;
    double MaxScale = 0;
    double AreaWidth = 0, AreaHeight = 0;
    double ViewWidth = 0, ViewHeight = 0;
    double OffsetX = 0, OffsetY = 0;
    int SelectedNumber = -1;
    int SelectedGeneration = -1;
    double Margin = 10.0;
    double DragStartX = 0, DragStartY = 0;
    double DragPointX = 0, DragPointY = 0;
    double AnchorViewX = 0, AnchorViewY = 0;
    double AnchorImageX = 0, AnchorImageY = 0;
    double PanX = 0, PanY = 0;
    double PanStartX = 0, PanStartY = 0;
    double DragDeltaX = 0, DragDeltaY = 0;
    bool Dragging = false;
    double AspectRatio = 0;
    QPaintDevice* Canvas = nullptr;

    // The chart whose cells are hit-tested: the project the renderer drew last and its fan centre (chart units).
    const TQ_TrivoletProjekt* Project = nullptr;
    double FanCenterX = 0, FanCenterY = 0;

    // Where the view's error messages go; the program shows them in a message box.
    std::function<void(const QString&)> ShowMessage;
    // The file the renderer cut for a cell's photo; empty when there is none.
    std::function<QString(const TQ_DaneItem&)> PhotoFile;

    TQ_View();

    void SetChart(const TQ_TrivoletProjekt* project, double fanCenterX, double fanCenterY);

    bool HasImage() const { return !m_image.isNull(); }
    bool HasAnchor() const { return AnchorViewX != -1; }
    // The whole image is in sight: the scale is the fitted one (the clamp never goes below it).
    bool ShowsWholeImage() const { return HasImage() && Scale > 0 && Scale <= FitScale; }
    bool FreeImage();
    // Replaces the image by the picture (JPEG or any Qt format) held in the bytes.
    void LoadFromStream(const QByteArray& bytes, bool unused = false);
    void InitFromImage(bool unused = false);
    void SetCanvas(bool reset, QPaintDevice* canvas, double width, double height);
    void ClampScale();
    void UpdateLayout();
    bool CreateBitmaps(bool resetAnchor);
    double DrawToOrig(double value);
    double OrigToDraw(double value) const { return value * Scale; }
    // (x, y) a view point keeps its image point; (-2, -2) zooms about the viewport centre; anything else recentres.
    bool ZoomStep(bool zoomIn, double x, double y);
    bool ZoomFit();
    bool RestoreState(double scale, double anchorViewX, double anchorViewY, double anchorImageX,
                      double anchorImageY);
    bool SetDragging(bool on);
    void SetDragStart(double x, double y);
    void SetDragPoint(double x, double y);
    bool IsDragging() const { return Dragging; }
    TQ_View& UpdateDrag();
    // Works out the pan shown by the next paint (anchor, drag, clamps) and keeps it.
    void UpdatePan();
    void Paint();
    void Paint(QPainter& canvas);
    // The cell's ring sector in view pixels.
    QPainterPath SectorPath(const TQ_DaneItem& cell) const;
    // Selects the cell under a view point (relative to the viewport), or none.
    double CheckPoint(double x, double y);
    // The cell's photo rectangle in chart units, from its written geometry; independent of zoom and pan.
    static void ComputePhotoRect(TQ_DaneItem& cell, double fanCenterX, double fanCenterY);
    // Fills (x, y, w, h) with a two-colour gradient, direction 0 horizontal, 1 vertical, 2 diagonal; any other
    // direction fills nothing. With outline only the rectangle's 2-pixel outline is drawn, in the first colour.
    static void FillGradientRect(QPaintDevice* canvas, int x, int y, int w, int h, int direction, TColor first,
                                 TColor second, bool outline);
    // The same on a painter already open on the device; its state is kept.
    static void FillGradientRect(QPainter& canvas, int x, int y, int w, int h, int direction, TColor first,
                                 TColor second, bool outline);

    const QImage& Image() const { return m_image; }

private:
    static QPainterPath SectorPathAt(const TQ_DaneItem& cell, double fanCenterX, double fanCenterY, double scale,
                                     double panX, double panY);
    void Message(const QString& text) const;
    void PaintSelection(QPainter& p);

    QImage m_image;
    QImage m_viewport;
    QImage m_area;
};

// The program's one preview view; start-up creates it before any window.
extern TQ_View* gTrivoletView;
