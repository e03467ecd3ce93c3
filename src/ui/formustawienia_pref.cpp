/*
 * Builds the program preferences page: three folder fields with their change buttons, the default
 * genealogical data file with its import check boxes, and the date format, date prefix and version
 * check controls. kRows binds each control, by the object name set here, to a program-wide
 * variable. Its accessors ignore the project pointer, so every project sees the same values. The
 * constructor must create and name every control before IndexControls runs at its end. The three
 * folder buttons share one handler that tells them apart by the tag kFolderButtons gives each.
 */
#include "ui/formustawienia_pref.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "services/globalneunit.h"
#include "ui/formustawienia_import.h"
#include "ui/tuidialogs.h"

namespace {

// Each row pairs a control's object name with the address of a global. Text rows cover the line
// edits and the editable lists, and Checked rows cover the check boxes. The project argument is
// never used.
constexpr TControlRow kRows[] = {
    {"AdvEditProjektFolder", [](TQ_TrivoletProjekt*) -> TModelRef { return &gDokumentyPathP; }, TKonwersja::Text},
    {"AdvEditSzablonyPath", [](TQ_TrivoletProjekt*) -> TModelRef { return &gDokumentyPathS; }, TKonwersja::Text},
    {"AdvEditPDFPath", [](TQ_TrivoletProjekt*) -> TModelRef { return &gDokumentyPathE; }, TKonwersja::Text},
    {"AdvOfficeCheckBoxAutoNowaWersja", [](TQ_TrivoletProjekt*) -> TModelRef { return &gSprawdzNowaWersja; },
     TKonwersja::Checked},
    {"CheckBoxZmienTytul", [](TQ_TrivoletProjekt*) -> TModelRef { return &gImportYKGedcomZmienTytul; },
     TKonwersja::Checked},
    {"CheckBoxUzyjRodowego", [](TQ_TrivoletProjekt*) -> TModelRef { return &gImportYKGedcomUzyjRodowego; },
     TKonwersja::Checked},
    {"AdvEditPlikDaneYKGlobal", [](TQ_TrivoletProjekt*) -> TModelRef { return &gPlikYK; }, TKonwersja::Text},
    {"AdvComboBoxFormatDat", [](TQ_TrivoletProjekt*) -> TModelRef { return &gFormatDatyGlobal; }, TKonwersja::Text},
    {"AdvComboBoxPrefiksDataUr", [](TQ_TrivoletProjekt*) -> TModelRef { return &gFormatPrefiksDataUrGlobal; },
     TKonwersja::Text},
    {"AdvComboBoxPrefiksDataZg", [](TQ_TrivoletProjekt*) -> TModelRef { return &gFormatPrefiksDataZgGlobal; },
     TKonwersja::Text},
};

// The folder buttons by Tag: 1 projects, 2 templates, 3 export.
struct TFolderButton {
    // Object name given to the change button.
    const char* Button;
    // Value passed to AdvGlowButton3Click. Each entry needs its own, because the handler acts on
    // the first entry whose tag matches.
    int Tag;
    // Pointer to the page member that receives the read-only path edit.
    QLineEdit* TUstawieniaPref::*Field;
    // Pointer to the page member that receives the change button.
    QPushButton* TUstawieniaPref::*Member;
    const char* Label;
    // Object name for the edit. It must equal the matching kRows name, or that folder is not
    // loaded or stored.
    const char* FieldName;
};

// Entry order sets the grid rows from top to bottom.
constexpr TFolderButton kFolderButtons[] = {
    {"AdvGlowButton3", 1, &TUstawieniaPref::AdvEditProjektFolder, &TUstawieniaPref::AdvGlowButton3,
     "Folder na projekty", "AdvEditProjektFolder"},
    {"AdvGlowButton4", 2, &TUstawieniaPref::AdvEditSzablonyPath, &TUstawieniaPref::AdvGlowButton4,
     "Folder na szablony", "AdvEditSzablonyPath"},
    {"AdvGlowButton5", 3, &TUstawieniaPref::AdvEditPDFPath, &TUstawieniaPref::AdvGlowButton5,
     "Folder na pliki eksportu", "AdvEditPDFPath"},
};

// Only suggested items: EditableList makes every list editable, so the stored text can be anything
// the user types.
const char* const kFormatyDat[] = {"dd-MM-yyyy", "d-MM-yyyy", "d MMM yyyy", "MM-dd-yyyy", "MM/dd/yyyy", "MMM d, yyyy"};
const char* const kPrefiksyUr[] = {"", "*", "ur. "};
const char* const kPrefiksyZg[] = {"", "†", "+", "zm. "};

// Read-only, so a folder or data file changes only through the dialog behind its change button.
QLineEdit* ReadOnlyEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setMinimumWidth(360);
    return edit;
}

// Auto-default is off, so focusing the button does not make it answer Enter in the settings
// window.
QPushButton* ChangeButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(QStringLiteral("Zmień..."), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// N is deduced from the array, so each list passes its items without a separate count.
template <size_t N>
QComboBox* EditableList(QWidget* parent, const char* name, const char* const (&items)[N])
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(true);
    list->setMinimumWidth(160);
    for (const char* item : items)
        list->addItem(QString::fromUtf8(item));
    return list;
}

} // namespace

TUstawieniaPref::TUstawieniaPref(TFormUstawienia& form) : TUstawieniaPage(form, "AdvTabSheetPref")
{
    auto* folders = new QGroupBox(QStringLiteral("  Domyślne foldery  "), this);
    auto* folderGrid = new QGridLayout(folders);
    folderGrid->setColumnStretch(1, 1);
    // row is the grid row of the current entry and goes up once per folder.
    for (int row = 0; const TFolderButton& entry : kFolderButtons) {
        // Fills the page member through its pointer, so the named edit exists before
        // IndexControls.
        this->*entry.Field = ReadOnlyEdit(folders, QString::fromLatin1(entry.FieldName));
        QPushButton* button = ChangeButton(folders, entry.Button);
        this->*entry.Member = button;
        SetTag(button, entry.Tag);
        // The tag is captured by value, so each button calls the shared handler with its own
        // number.
        connect(button, &QPushButton::clicked, this, [this, tag = entry.Tag] { AdvGlowButton3Click(tag); });
        folderGrid->addWidget(new QLabel(QString::fromUtf8(entry.Label), folders), row, 0);
        folderGrid->addWidget(this->*entry.Field, row, 1);
        folderGrid->addWidget(button, row, 2);
        ++row;
    }

    auto* import = new QGroupBox(QStringLiteral("  Domyślne ustawienia importu danych z pliku YK lub GEDCOM "), this);
    AdvEditPlikDaneYKGlobal = ReadOnlyEdit(import, QStringLiteral("AdvEditPlikDaneYKGlobal"));
    AdvEditPlikDaneYKGlobal->setToolTip(QStringLiteral("Źródło danych genealogicznych (*.ged, *.yk, *.yk8)  "));
    AdvGlowButton6 = ChangeButton(import, "AdvGlowButton6");
    connect(AdvGlowButton6, &QPushButton::clicked, this, &TUstawieniaPref::DomyslnyPlikYKGlobal);
    CheckBoxZmienTytul = new QCheckBox(QStringLiteral("Użyj danych probanta w tytule trivoleta"), import);
    CheckBoxZmienTytul->setObjectName(QStringLiteral("CheckBoxZmienTytul"));
    // Created and named but hidden and left out of every layout. Its kRows entry still loads and
    // stores gImportYKGedcomUzyjRodowego through it.
    CheckBoxUzyjRodowego = new QCheckBox(import);
    CheckBoxUzyjRodowego->setObjectName(QStringLiteral("CheckBoxUzyjRodowego"));
    CheckBoxUzyjRodowego->hide();
    auto* importGrid = new QGridLayout(import);
    importGrid->setColumnStretch(1, 1);
    importGrid->addWidget(new QLabel(QStringLiteral("Nazwa pliku"), import), 0, 0);
    importGrid->addWidget(AdvEditPlikDaneYKGlobal, 0, 1);
    importGrid->addWidget(AdvGlowButton6, 0, 2);
    importGrid->addWidget(CheckBoxZmienTytul, 1, 1, 1, 2);

    auto* general = new QGroupBox(QStringLiteral("  Ogólne "), this);
    AdvComboBoxFormatDat = EditableList(general, "AdvComboBoxFormatDat", kFormatyDat);
    AdvComboBoxPrefiksDataUr = EditableList(general, "AdvComboBoxPrefiksDataUr", kPrefiksyUr);
    AdvComboBoxPrefiksDataZg = EditableList(general, "AdvComboBoxPrefiksDataZg", kPrefiksyZg);
    AdvOfficeCheckBoxAutoNowaWersja = new QCheckBox(QStringLiteral("Automatycznie sprawdzaj, czy jest nowa wersja"), general);
    AdvOfficeCheckBoxAutoNowaWersja->setObjectName(QStringLiteral("AdvOfficeCheckBoxAutoNowaWersja"));
    auto* generalGrid = new QGridLayout(general);
    generalGrid->setColumnStretch(2, 1);
    generalGrid->addWidget(new QLabel(QStringLiteral("Format daty"), general), 0, 0);
    generalGrid->addWidget(AdvComboBoxFormatDat, 0, 1);
    generalGrid->addWidget(new QLabel(QStringLiteral("Ideogram dla daty ur."), general), 1, 0);
    generalGrid->addWidget(AdvComboBoxPrefiksDataUr, 1, 1);
    generalGrid->addWidget(new QLabel(QStringLiteral("Ideogram dla daty zg."), general), 2, 0);
    generalGrid->addWidget(AdvComboBoxPrefiksDataZg, 2, 1);
    generalGrid->addWidget(AdvOfficeCheckBoxAutoNowaWersja, 3, 0, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(folders);
    layout->addWidget(import);
    layout->addWidget(general);
    layout->addStretch(1);
    // Runs last, once every control that kRows names exists.
    IndexControls();
}

std::span<const TControlRow> TUstawieniaPref::Rows() const
{
    return kRows;
}

// Example on Windows: "C:/Dane" becomes "C:\Dane\". "C:\Dane\" is left as it is, because it
// already ends with the separator.
QString TUstawieniaPref::FolderText(const QString& folder)
{
    const QString native = QDir::toNativeSeparators(folder);
    return native.endsWith(QDir::separator()) ? native : native + QDir::separator();
}

// Looks up the entry for the tag and opens the folder dialog at the field's current text. An
// unknown tag does nothing. If the dialog returns an empty string, the field is left unchanged.
void TUstawieniaPref::AdvGlowButton3Click(int tag)
{
    for (const TFolderButton& entry : kFolderButtons) {
        if (entry.Tag != tag)
            continue;
        QLineEdit* field = this->*entry.Field;
        const QString folder = UiDialogs().ChooseFolder(field->text(), QString());
        if (!folder.isEmpty())
            field->setText(FolderText(folder));
        return;
    }
}

// The start folder, filter and title come from TUstawieniaImport, so this dialog opens like the
// import page's one. An empty result leaves the field unchanged.
void TUstawieniaPref::DomyslnyPlikYKGlobal()
{
    const QString file = UiDialogs().OpenFile(TUstawieniaImport::PlikDanychStart(AdvEditPlikDaneYKGlobal->text()),
                                              TUstawieniaImport::PlikDanychFilter(),
                                              TUstawieniaImport::PlikDanychTitle());
    if (!file.isEmpty())
        AdvEditPlikDaneYKGlobal->setText(file);
}
