#pragma once
// The about window: the program's name, version and a short description.
#include <QDialog>

class QLabel;

class TFormOProgramie : public QDialog {
    Q_OBJECT
public:
    explicit TFormOProgramie(QWidget* parent = nullptr);

    QLabel* Image2 = nullptr;
    QLabel* Opis = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
