#pragma once
// Page of the chart settings window: the program's preferences (folders, default data file, title from the
// proband, date format and signs, version check). Stored into the program-wide variables in every mode.
#include "ui/formustawienia_page.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TUstawieniaPref : public TUstawieniaPage {
    Q_OBJECT
public:
    explicit TUstawieniaPref(TFormUstawienia& form);

    std::span<const TControlRow> Rows() const override;
    bool Preferences() const override { return true; }

    // Handlers.
    void AdvGlowButton3Click(int tag);
    void DomyslnyPlikYKGlobal();

    // A chosen folder as the field shows it: with the platform's separator at the end.
    static QString FolderText(const QString& folder);

    QLineEdit* AdvEditProjektFolder = nullptr;
    QLineEdit* AdvEditSzablonyPath = nullptr;
    QLineEdit* AdvEditPDFPath = nullptr;
    QPushButton* AdvGlowButton3 = nullptr;
    QPushButton* AdvGlowButton4 = nullptr;
    QPushButton* AdvGlowButton5 = nullptr;
    QLineEdit* AdvEditPlikDaneYKGlobal = nullptr;
    QPushButton* AdvGlowButton6 = nullptr;
    QCheckBox* CheckBoxZmienTytul = nullptr;
    QCheckBox* CheckBoxUzyjRodowego = nullptr;
    QComboBox* AdvComboBoxFormatDat = nullptr;
    QComboBox* AdvComboBoxPrefiksDataUr = nullptr;
    QComboBox* AdvComboBoxPrefiksDataZg = nullptr;
    QCheckBox* AdvOfficeCheckBoxAutoNowaWersja = nullptr;
};
