#pragma once
#include <QWidget>

class QTimer;

// A rotating circle that shows the window waits for the server.
class TCircularProgress : public QWidget {
    Q_OBJECT
public:
    explicit TCircularProgress(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* m_timer;
    int m_angle = 0;
};
