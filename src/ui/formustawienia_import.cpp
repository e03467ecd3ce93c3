/*
 * Page that picks the genealogy file and the proband and starts the import of the proband's
 * ancestors. The file and the proband text only travel from the project into the edits. New
 * choices live in the edits and in the form's ProbantID and ProbantXref until the import button
 * hands them to the form's WczytajDanePrzodkow. Choosing a new file, by dialog or from the YK
 * program's settings, always clears the proband.
 */
#include "ui/formustawienia_import.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "genealogy/yk_baza.h"
#include "genealogy/yk_nazwy.h"
#include "genealogy/ykdata.h"
#include "project/tq_trivoletprojekt.h"
#include "services/globalneunit.h"
#include "ui/formlistaosobxq.h"
#include "ui/formustawienia.h"
#include "ui/programsettings.h"
#include "ui/programstart.h"
#include "ui/tuidialogs.h"

namespace {

const char kPlikHint[] = "Źródło danych genealogicznych (*.ged, *.yk, *.yk8)  ";

// The file and the proband text are shown, never stored: the import stores them when it runs.
constexpr TControlRow kRows[] = {
    {"AdvEditPlikYK", [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->PlikYK; }, TKonwersja::Text, 0,
     TKierunek::LoadOnly},
    {"AdvEditProbant", [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->ProbantOpis; }, TKonwersja::Text, 0,
     TKierunek::LoadOnly},
};

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Without auto-default, a focused page button never takes over Enter from the dialog's default
    // "Zastosuj".
    button->setAutoDefault(false);
    return button;
}

} // namespace

TUstawieniaImport::TUstawieniaImport(TFormUstawienia& form) : TUstawieniaPage(form, "AdvTabSheetDanePrzodkow")
{
    AdvGroupBoxUstawieniaImportuDanych =
        new QGroupBox(QStringLiteral("  Importuj dane przodków (plik YK lub GEDCOM)"), this);
    AdvGroupBoxUstawieniaImportuDanych->setObjectName(QStringLiteral("AdvGroupBoxUstawieniaImportuDanych"));
    QGroupBox* group = AdvGroupBoxUstawieniaImportuDanych;

    AdvEditPlikYK = new QLineEdit(group);
    AdvEditPlikYK->setObjectName(QStringLiteral("AdvEditPlikYK"));
    // Read-only, so the file changes only through NowyPlik, and a new file always comes with a
    // cleared proband.
    AdvEditPlikYK->setReadOnly(true);
    AdvEditPlikYK->setToolTip(QString::fromUtf8(kPlikHint));
    AdvEditPlikYK->setMinimumWidth(360);
    AdvGlowButton8 = MakeButton(group, "AdvGlowButton8", "Wybierz plik YK lub GEDCOM...");

    AdvEditProbant = new QLineEdit(group);
    AdvEditProbant->setObjectName(QStringLiteral("AdvEditProbant"));
    AdvEditProbant->setToolTip(
        QStringLiteral("Probant (osoba, wobec której określane będą nazwy relacji rodzinnych)"));
    AdvGlowButtonWybierzProbant = MakeButton(group, "AdvGlowButtonWybierzProbant", "Wybierz...");
    AdvGlowButton11 = MakeButton(group, "AdvGlowButton11", "Z YK");

    AdvOfficeCheckBoxPokazZdjecia = new QCheckBox(QStringLiteral("Pokaż zdjęcia"), group);
    AdvOfficeCheckBoxPokazZdjecia->setObjectName(QStringLiteral("AdvOfficeCheckBoxPokazZdjecia"));

    auto* formatLabel = new QLabel(QStringLiteral("Format dat"), group);
    OLDAdvComboBoxformatDatyLoad = new QComboBox(group);
    OLDAdvComboBoxformatDatyLoad->setObjectName(QStringLiteral("OLDAdvComboBoxformatDatyLoad"));
    formatLabel->hide();
    OLDAdvComboBoxformatDatyLoad->hide();

    AdvGlowButtonImportDanych = MakeButton(group, "AdvGlowButtonImportDanych", "Importuj dane");
    AdvGlowButtonImportDanych->setMinimumWidth(140);

    auto* proband = new QHBoxLayout;
    proband->addWidget(AdvEditProbant, 1);
    proband->addWidget(AdvGlowButtonWybierzProbant);
    proband->addWidget(AdvGlowButton11);

    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Nazwa pliku"), group), 0, 0);
    grid->addWidget(AdvEditPlikYK, 0, 1);
    grid->addWidget(AdvGlowButton8, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Probant"), group), 1, 0);
    grid->addLayout(proband, 1, 1, 1, 2);
    grid->addWidget(AdvOfficeCheckBoxPokazZdjecia, 2, 1);
    grid->addWidget(formatLabel, 3, 0);
    grid->addWidget(OLDAdvComboBoxformatDatyLoad, 3, 1);
    grid->addWidget(AdvGlowButtonImportDanych, 4, 2);

    // The clear command of the old page stays reachable from code only.
    AdvGroupBox17 = new QGroupBox(QStringLiteral("  Dane przodków  "), this);
    AdvGroupBox17->setObjectName(QStringLiteral("AdvGroupBox17"));
    AdvGlowButton10 = MakeButton(AdvGroupBox17, "AdvGlowButton10", "Usuń wprowadzone dane...");
    (new QHBoxLayout(AdvGroupBox17))->addWidget(AdvGlowButton10);
    AdvGroupBox17->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AdvGroupBoxUstawieniaImportuDanych);
    layout->addWidget(AdvGroupBox17);
    layout->addStretch(1);

    connect(AdvGlowButton8, &QPushButton::clicked, this, &TUstawieniaImport::AdvGlowButton6Click);
    connect(AdvGlowButtonWybierzProbant, &QPushButton::clicked, this,
            &TUstawieniaImport::AdvGlowButtonWybierzProbantClick);
    connect(AdvGlowButton11, &QPushButton::clicked, this, &TUstawieniaImport::ZYK);
    connect(AdvGlowButton10, &QPushButton::clicked, this, &TUstawieniaImport::UsunDanePrzodkow);
    // The button is passed as sender, which makes the import read the edits and apply to the main
    // window at once.
    connect(AdvGlowButtonImportDanych, &QPushButton::clicked, this,
            [this] { Form.WczytajDanePrzodkow(AdvGlowButtonImportDanych); });
    // Called once every named control exists; the object names set above match the names in kRows.
    IndexControls();
}

std::span<const TControlRow> TUstawieniaImport::Rows() const
{
    return kRows;
}

void TUstawieniaImport::AfterLoad()
{
    // Runs after LoadRows has put the project's file and proband text into the edits; the form
    // starts from the project's proband.
    Form.ProbantID = Form.Projekt->ProbantID;
    Form.ProbantXref = Form.Projekt->ProbantXref;
    // A project with a file keeps its values as loaded.
    if (!Form.Projekt->PlikYK.isEmpty())
        return;
    // A project with no file gets the program's default file in the edit and no proband, cleared
    // in the form and the project alike, so no proband id is kept apart from the file it came
    // from.
    AdvEditPlikYK->setText(gPlikYK);
    AdvEditProbant->clear();
    Form.ProbantID = -1;
    Form.ProbantXref.clear();
    Form.Projekt->ProbantID = -1;
    Form.Projekt->ProbantXref.clear();
}

QString TUstawieniaImport::PlikDanychTitle()
{
    return QStringLiteral("Wskaż plik z danymi genealogicznymi");
}

QString TUstawieniaImport::PlikDanychFilter()
{
    return QStringLiteral("Wszystko (*.ged *.yk8 *.yk);;GEDCOM (*.ged);;YK (*.yk8 *.yk)");
}

QString TUstawieniaImport::PlikDanychStart(const QString& file)
{
    // With no file yet the dialog would open in the folder the program was started from.
    if (file.isEmpty())
        return QDir::homePath();
    const QFileInfo info(file);
    // Example: a deleted "/data/old.ged" gives "/data", while an existing file gives its own
    // absolute path.
    return info.isFile() ? info.absoluteFilePath() : info.absolutePath();
}

void TUstawieniaImport::NowyPlik(const QString& file)
{
    AdvEditPlikYK->setText(file);
    AdvEditProbant->clear();
    Form.ProbantID = -1;
    Form.ProbantXref.clear();
}

void TUstawieniaImport::AdvGlowButton6Click()
{
    const QString file =
        UiDialogs().OpenFile(PlikDanychStart(AdvEditPlikYK->text()), PlikDanychFilter(), PlikDanychTitle());
    // An empty result, as from a cancelled dialog, keeps the file and the proband.
    if (!file.isEmpty())
        NowyPlik(file);
}

void TUstawieniaImport::AdvGlowButtonWybierzProbantClick()
{
    // Without the person chooser window nothing happens.
    if (!FormListaOsobXQ)
        return;
    FormListaOsobXQ->PojedynczyWybor = true;
    // The chooser lists the persons of the file now in the edit, which may differ from the
    // project's file until an import runs.
    FormListaOsobXQ->Przygotuj(AdvEditPlikYK->text(), false, gDownloadPath);
    gFormatDaty = gFormatDatyGlobal;
    FormListaOsobXQ->exec();
    // No choice leaves the previous proband.
    if (FormListaOsobXQ->Wyniki.isEmpty())
        return;
    const int id = FormListaOsobXQ->Wyniki.constFirst();
    // When the database lacks the id, the id is still kept but the cross-reference and the shown
    // name are empty.
    const YK_Osoba* osoba = gBazaYK ? gBazaYK->FindOsoba(id) : nullptr;
    Form.ProbantID = id;
    Form.ProbantXref = osoba ? osoba->GedcomXref : QString();
    AdvEditProbant->setText(osoba ? FormatOsobaName(*osoba, 4) : QString());
}

void TUstawieniaImport::ZYK()
{
    const QString file = ProgramSettings::ReadYKDataFile(gYKIniFile);
    // A missing entry and a path that is not an existing file both end in the message, with file
    // and proband unchanged.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        UiDialogs().Message(
            QStringLiteral("Nie można pobrać aktualnego pliku z danymi z wersji stacjonarnej programu YK."));
        return;
    }
    NowyPlik(file);
    // The chooser opens at once, since NowyPlik has just cleared the proband.
    AdvGlowButtonWybierzProbant->click();
}

void TUstawieniaImport::UsunDanePrzodkow()
{
    if (UiDialogs().Question(QStringLiteral("Czy chcesz usunąć z projektu wszystkie dane przodków?"),
                             QStringLiteral("Uwaga")) != TAnswer::Yes)
        return;
    // Without a project only the form's proband is cleared; with one, its data go and header item
    // 1 returns to its default text.
    if (Form.Projekt) {
        Form.Projekt->Dane.ClearAll();
        Form.Projekt->Naglowek.Item(1).Tresc = DomyslnaTrescNaglowka(QStringLiteral("_1"));
    }
    AdvEditProbant->clear();
    Form.ProbantID = -1;
    Form.ProbantXref.clear();
    // The flag is true only during the request to the main window, as in the form's own apply
    // paths.
    Form.Zastosowano = true;
    Form.ZastosujWOknieGlownym();
    Form.Zastosowano = false;
}
