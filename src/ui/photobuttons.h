#pragma once
// The small glyph buttons of the photo panel and the photo fit dialog. The arrows' captions lie outside the
// fonts a desktop is sure to have, so each button keeps its caption as text and shows a drawn picture of it.
#include <QColor>
#include <QIcon>
#include <QString>

class QToolButton;
class QWidget;

// A drawn picture of one caption: "🡸" "🡺" "🡹" "🡻" "⁺" "⁻" "↺" "✔" "ⅹ"; any other text is drawn as it is.
QIcon PhotoButtonIcon(const QString& caption, const QColor& colour, int sizePx);

// A flat button of the given size carrying caption, hint and Tag (its "tag" property).
QToolButton* MakePhotoButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint,
                             int tag, int width, int height, const QColor& colour = QColor(0x30, 0x30, 0x30));

// The Tag of a button made by MakePhotoButton; 0 for any other object.
int PhotoButtonTag(const QObject* button);
