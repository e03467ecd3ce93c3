/*
 * Builds a check box with a rich-text caption beside it, laid out in a row. A mouse release on the
 * caption is caught by an event filter and passed on to the box unless a link is under the
 * pointer. The box's own clicks are re-emitted as the widget's clicked signal.
 */
#include "ui/htmlcheckbox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>

THTMLCheckBox::THTMLCheckBox(QWidget* parent) : QWidget(parent), Box(new QCheckBox(this)), Caption(new QLabel(this))
{
    Caption->setTextFormat(Qt::RichText);
    Caption->setWordWrap(true);
    Caption->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    Caption->setOpenExternalLinks(false);
    Caption->installEventFilter(this);
    // linkHovered brings an empty string when the pointer leaves a link, so m_overLink is true
    // only while the pointer is over one.
    connect(Caption, &QLabel::linkHovered, this, [this](const QString& link) { m_overLink = !link.isEmpty(); });
    connect(Box, &QCheckBox::clicked, this, &THTMLCheckBox::clicked);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Box, 0, Qt::AlignTop);
    layout->addWidget(Caption, 1);
}

void THTMLCheckBox::SetHtml(const QString& html)
{
    Caption->setText(html);
}

bool THTMLCheckBox::eventFilter(QObject* watched, QEvent* event)
{
    // Box->click() emits QCheckBox::clicked, so a caption click reaches clicked() as a box click
    // does; a disabled widget ignores it.
    if (watched == Caption && event->type() == QEvent::MouseButtonRelease && isEnabled() && !m_overLink
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        Box->click();
    return QWidget::eventFilter(watched, event);
}
