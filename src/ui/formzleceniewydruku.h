#pragma once
// The print-order window: quotes the plotter print from the print service's price list, asks for the two
// consents, uploads an encrypted copy of the plotter PDF with the order and links to the shop page where
// the order is completed.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QWidget>

#include "services/zleceniewydruku.h"

class QGroupBox;
class QProgressBar;
class QPushButton;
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
