#pragma once
// The person chooser: the persons of the loaded database, narrowed by search words and five filters, sorted by
// a column click, with a delayed photo preview; one or several persons are chosen into Wyniki.
#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>

#include "genealogy/yk_listaosob.h"
#include "services/plikwczytany.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QTableView;
class QTimer;
class QWidget;
class TListaOsobModel;

class TFormListaOsobXQ : public QDialog {
    Q_OBJECT
public:
    explicit TFormListaOsobXQ(QWidget* parent = nullptr);
    ~TFormListaOsobXQ() override;

    // Called before showing the window modally: the data file to show (loaded again when it is not the file
    // loaded last, unchanged), whether to refill the list anyway, and the photo cache folder.
    void Przygotuj(const QString& plik, bool odswiez, const QString& folderCache);
    void WypelnijListe();

    // Handlers.
    void FormShow();
    void FormActivate();
    // The window's keys; true when the key was consumed.
    bool FormShortCut(int key);
    void ZnajdzDane();
    void wyczyscfiltr();
    void wybierzOsobe();
    void ListViewOsobyColumnClick(int column);
    void ListViewOsobySelectItem();
    void TimerPokazZdjecieTimer();
    void PaintBoxZdjeciePaint(QPainter& painter);
    void AdvGlowButton3Click();
    void AdvGlowButton6Click();

    // The database shown; null: the program's one.
    YK_Baza* Baza = nullptr;
    bool PojedynczyWybor = false;
    QString FolderCache;
    QList<int> Wyniki;

    // Controls.
    QLineEdit* EditSzukaj = nullptr;
    QCheckBox* CheckBoxKobiety = nullptr;
    QCheckBox* CheckBoxMezczyzni = nullptr;
    QCheckBox* CheckBoxZyjace = nullptr;
    QCheckBox* CheckBoxZmarle = nullptr;
    QCheckBox* AdvOfficeCheckBoxZdjecieDomyslne = nullptr;
    QCheckBox* AdvOfficeCheckBoxShowOnyl200 = nullptr;
    QPushButton* AdvGlowButtonZnajdz = nullptr;
    QPushButton* AdvGlowButtonWyczysc = nullptr;
    QLabel* LabelIlosc = nullptr;
    QTableView* ListViewOsoby = nullptr;
    QWidget* PaintBoxZdjecie = nullptr;
    QLabel* HTMLStaticText1 = nullptr;
    QPushButton* AdvGlowButton4 = nullptr; // "Wybierz"
    QPushButton* AdvGlowButton3 = nullptr; // "Zamknij"
    QTimer* TimerPokazZdjecie = nullptr;
    QGroupBox* GroupPlikDane = nullptr;     // hidden: the default data file
    QLineEdit* AdvEditPlikDane = nullptr;
    QPushButton* AdvGlowButton6 = nullptr;  // "Zmień..."

    // The list's rows, for tests and tools: the person's id and the texts of the columns.
    int Wiersze() const;
    int32_t IdWiersza(int row) const;
    QString TekstWiersza(int row, int column) const;
    // The sort arrow of a column: 0 none, 1 ascending, -1 descending.
    int Strzalka(int column) const;
    const QString& OstatniWczytany() const { return ostatni_.Sciezka(); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    YK_Baza* Db() const;
    void Zaladuj(const QString& plik);
    YK_FiltrOsob Filtr() const;
    // Makes the row current and the only selected one.
    void UstawBiezacy(int row);
    // Moves the current row off a row that is no longer selected.
    void BiezacyZaznaczony();

    TListaOsobModel* model_ = nullptr;
    YK_ListaOsob lista_;
    bool pierwszyShow_ = true;
    bool rosnaco_ = true;
    bool doWczytania_ = false;
    bool przeladuj_ = false;
    bool odswiez_ = false;
    QString plik_;
    TPlikWczytany ostatni_;
    QImage podglad_;
};
