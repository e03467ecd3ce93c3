#pragma once
// The person edit dialog: the names, dates, death and photo of one chart cell, written into the cell on
// "Zapisz". New photos go into the Multimedia store at once; the cell changes only on "Zapisz".
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QToolButton;
class QWidget;
class TQ_TrivoletProjekt;

class TFormEdycjaDanychSingle : public QDialog {
    Q_OBJECT
public:
    explicit TFormEdycjaDanychSingle(QWidget* parent = nullptr);

    // Prepares the dialog for cell number of the project; the caller then shows it and reads Zapisano.
    void SetPerson(int number, int generation, TQ_TrivoletProjekt* projekt);
    void LoadPerson();

    // Stored photo name being edited (a name in the Multimedia folder); empty for none.
    QString Zdjecie;
    bool Zapisano = false;
    TQ_TrivoletProjekt* Projekt = nullptr;
    int Numer = -1;
    int Pokolenie = -1;

    // Handlers.
    void FormActivate();
    void AdvGlowButtonOKClick();
    void AdvGlowButtonAnulujClick();
    void AdvEdit2ZmarlaClick();
    void SpeedButtonZdjecieDodajClick();
    void SpeedButtonZdjecieUsunClick();
    void PaintBoxMotywPaint(QPainter& painter);

    // Controls.
    QLabel* LabelInfo = nullptr;
    QLineEdit* AdvEdit1Imie = nullptr;
    QLineEdit* AdvEdit1Naz = nullptr;
    QLineEdit* AdvEdit1NazRod = nullptr;
    QLineEdit* AdvEdit1DataUr = nullptr;
    QCheckBox* AdvEdit1Zmarla = nullptr;
    QLineEdit* AdvEdit1DataZg = nullptr;
    QWidget* PaintBoxMotyw = nullptr;
    QPushButton* SpeedButtonZdjecieDodaj = nullptr;
    QToolButton* SpeedButtonZdjecieUsun = nullptr;
    QCheckBox* AdvOfficeCheckBoxPokazZdjecie = nullptr;
    QPushButton* AdvGlowButtonOK = nullptr;
    QPushButton* AdvGlowButtonAnuluj = nullptr;

    // The filter of the picture open dialog: every picture format the program reads.
    static QString PictureFilter();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdatePhotoButtons();

    // Where the picture open dialog starts: the folder of the last picture chosen.
    QString m_pictureFolder;
};
