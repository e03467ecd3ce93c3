#pragma once
// Page of the chart settings window: the genealogy data file, the proband chosen through the person chooser,
// and the import of the proband's ancestors into the chart.
#include "ui/formustawienia_page.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TUstawieniaImport : public TUstawieniaPage {
    Q_OBJECT
public:
    explicit TUstawieniaImport(TFormUstawienia& form);

    std::span<const TControlRow> Rows() const override;
    void AfterLoad() override;

    // Handlers.
    void AdvGlowButton6Click();
    void AdvGlowButtonWybierzProbantClick();
    void ZYK();
    void UsunDanePrzodkow();

    // The data file dialog's title and filter, shared with the default data file of the preferences.
    static QString PlikDanychTitle();
    static QString PlikDanychFilter();
    // Where the data file dialog starts: the file itself, or its folder when it no longer exists.
    static QString PlikDanychStart(const QString& file);

    QGroupBox* AdvGroupBoxUstawieniaImportuDanych = nullptr;
    QLineEdit* AdvEditPlikYK = nullptr;
    QPushButton* AdvGlowButton8 = nullptr;
    QLineEdit* AdvEditProbant = nullptr;
    QPushButton* AdvGlowButtonWybierzProbant = nullptr;
    QPushButton* AdvGlowButton11 = nullptr;
    QCheckBox* AdvOfficeCheckBoxPokazZdjecia = nullptr;
    QComboBox* OLDAdvComboBoxformatDatyLoad = nullptr;
    QGroupBox* AdvGroupBox17 = nullptr;
    QPushButton* AdvGlowButton10 = nullptr;
    QPushButton* AdvGlowButtonImportDanych = nullptr;

private:
    // A new data file needs a new proband.
    void NowyPlik(const QString& file);
};
