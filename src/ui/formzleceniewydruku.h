#pragma once
// The print-order window; its contents come later.
#include <QDialog>

class TFormZlecenieWydruku : public QDialog {
    Q_OBJECT
public:
    explicit TFormZlecenieWydruku(QWidget* parent = nullptr);

    void Przygotuj(const QString& pdfFile, double lengthCm, const QString& sizeText)
    {
        PlikPdf = pdfFile;
        DlugoscCm = lengthCm;
        Rozmiar = sizeText;
    }

    QString PlikPdf;
    double DlugoscCm = 0;
    QString Rozmiar;
};
