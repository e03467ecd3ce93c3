// How a person's photo is cut to its cell: photo size, the frame it was fitted to,
// fit scale, zoom and the crop rectangle (in pixels of the photo scaled by Zoom).
#pragma once

#include <QString>

class TQPictureInfo
{
public:
    QString FileName;
    double ImageWidth = -1.0;
    double ImageHeight = -1.0;
    double FrameWidth = -1.0;   // -1: never fitted, or the frame changed
    double FrameHeight = -1.0;
    double FitScale = 0.0;      // image pixels per frame unit; fitted only while above 0
    double Zoom = 1.0;
    double CropLeft = 0.0;
    double CropTop = 0.0;
    double CropRight = 0.0;
    double CropBottom = 0.0;

    // Button tags of the photo panel and the photo fit dialog.
    enum Action { ZoomIn = 1, ZoomOut = 2, ResetFit = 3, MoveLeft = 10, MoveRight = 11, MoveUp = 12, MoveDown = 13 };

    TQPictureInfo() { Reset(); }

    // Back to not fitted; file name, image size, frame height and crop stay.
    void Reset();
    // Fitted with a positive scale to a real frame and a real image.
    bool IsFitted() const;
    double CropWidth() const { return CropRight - CropLeft; }
    double CropHeight() const { return CropBottom - CropTop; }
    void SetFileName(const QString& path) { FileName = path; }
    void SetImageSize(double width, double height);
    // Both sizes differ by less than one unit from the frame fitted to.
    bool IsSameFrame(double width, double height) const;
    // Fits the largest centred cut of the frame's aspect when not fitted yet or the frame
    // changed; false when nothing changed or the fit failed.
    bool FitToFrame(double width, double height);
    bool ZoomStep(bool zoomIn);
    // Moves the crop back inside the scaled image, keeping the size it had in before.
    void ClampCrop(const TQPictureInfo& before);
    // One button of the photo panel; 1 when it acted, 0 otherwise.
    int ApplyAction(int tag);

    // Text of the "PictureAtr" key: ten numbers times 1000 joined by "#"; empty when not fitted.
    QString ToText() const;
    // Empty text resets; otherwise FileName = photoPath and the ten numbers. False (and
    // nothing changed) when the text does not hold ten numbers.
    bool FromText(const QString& photoPath, const QString& text);

    bool operator==(const TQPictureInfo&) const = default;

private:
    void CentreCrop();
};
