#pragma once
#include <QCheckBox>
#include <QLabel>
#include <QWidget>

// A check box whose caption is rich text with links; a click on the caption outside a link ticks the box.
class THTMLCheckBox : public QWidget {
    Q_OBJECT
public:
    explicit THTMLCheckBox(QWidget* parent = nullptr);
    void SetHtml(const QString& html);
    bool IsChecked() const { return Box->isChecked(); }
    void SetChecked(bool checked) { Box->setChecked(checked); }

    QCheckBox* Box;
    QLabel* Caption;

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_overLink = false;
};
