#pragma once
// The photo fit dialog; its contents come later.
#include <QDialog>

class TFormPictureScaler : public QDialog {
    Q_OBJECT
public:
    explicit TFormPictureScaler(QWidget* parent = nullptr);

    bool Zapisano = false;
};
