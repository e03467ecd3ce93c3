#pragma once
// The print-order window: quotes the plotter print from the print service's price list, asks for the two
// consents, uploads an encrypted copy of the plotter PDF with the order and links to the shop page where
// the order is completed.
#include <QDialog>
#include <QLabel>

#include "services/zleceniewydruku.h"
#include "ui/circularprogress.h"
#include "ui/htmlcheckbox.h"

class QGroupBox;
class QProgressBar;
class QPushButton;
class QTimer;

class TFormZlecenieWydruku : public QDialog {
    Q_OBJECT
public:
    explicit TFormZlecenieWydruku(QWidget* parent = nullptr);

    // Resets the window for the next showing: the plotter PDF, the print length in whole centimetres and the
    // size text of the launch.
    void Przygotuj(const QString& pdfFile, int lengthCm, const QString& sizeText);

    // Handlers.
    void FormActivate();
    bool FormCloseQuery();
    // Esc and "Zamknij": refused while the window waits for the server.
    void reject() override;
    void Timer1Timer();
    void HTMLCheckBoxZgoda1Click();
    void ButtonZamowWydrukClick();
    void ButtonZamknijClick();
    void PokazPlikPDF();
    // The order went through: the link to the shop page takes the place of the information text.
    void PokazLink(const QString& address);
    // The quote as the window shows it: each row's caption and value.
    QList<std::pair<QString, QString>> Wycena() const;

    QString PlikPdf;
    int DlugoscCm = 0;
    QString Rozmiar;
    // The "msg" of the price list fetched in this run; empty until one arrived.
    QString TekstCennika;
    TCennikWydruku Ceny;

    // Controls.
    TCircularProgress* AdvCircularProgress1 = nullptr;
    QWidget* Panel2 = nullptr;
    QLabel* HTMLabelInfo = nullptr;
    QLabel* HTMLabelLink = nullptr;
    THTMLCheckBox* HTMLCheckBoxZgoda1 = nullptr;
    THTMLCheckBox* HTMLCheckBoxZgoda2 = nullptr;
    QGroupBox* GroupBoxWycena = nullptr;
    QLabel* LabelDlugosc = nullptr;
    QLabel* LabelRozmiar = nullptr;
    QLabel* LabelSzerokosc = nullptr;
    QLabel* LabelKosztWydruku = nullptr;
    QLabel* LabelTuba = nullptr;
    QLabel* LabelKosztWysylki = nullptr;
    QLabel* LabelKosztCalosc = nullptr;
    QLabel* LabelCennik = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* ButtonZamknij = nullptr;
    QPushButton* ButtonZamowWydruk = nullptr;
    QPushButton* ButtonPokazPlikPDF = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildQuote(QWidget* parent);
    void CentreBusyCircle();
    bool PobierzCennik();
    void PokazWycene();
    void OpenLink(const QString& link);

    // The captions beside the value labels, rows 2 to 5 of the quote.
    QList<QLabel*> m_captions;
    bool m_aktywacja = false;
    // An upload is running: the window neither closes nor starts another.
    bool m_wysylanie = false;
};
