/*
 * A dialog that edits one person cell of a project. SetPerson stores the project, the 1-based
 * number and the generation, then calls LoadPerson, which fills the controls from cell Numer - 1.
 * From then on the controls and Zdjecie hold the edit. "Zapisz" copies them back into the cell,
 * sets Zapisano and accepts, while "Zamknij" only rejects. Adding a photo puts it into the
 * Multimedia store at once and keeps only its stored name in Zdjecie, which the photo box paints
 * through PaintBoxMotywPaint.
 */
#include "ui/formedycjadanychsingle.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "project/tq_trivoletprojekt.h"
#include "render/rotate.h"
#include "services/globalneunit.h"
#include "services/utilfunction.h"
#include "ui/photobuttons.h"
#include "ui/tuidialogs.h"

namespace {

// The size of the photo box; the margin is passed to DrawPictureInRect.
constexpr int kPhotoWidthPx = 144;
constexpr int kPhotoHeightPx = 136;
constexpr int kPhotoMarginPx = 5;
// The background colour passed to DrawPictureInRect.
constexpr TColor kWhite = 0xFFFFFF;

// The cell's names, shown by the edits and stored by "Zapisz" as typed.
struct TextField {
    QLineEdit* TFormEdycjaDanychSingle::*Edit;
    QString TQ_DaneItem::*Member;
};

// LoadPerson and AdvGlowButtonOKClick both walk this table, so a name field added here is loaded
// and saved alike.
constexpr TextField kTextFields[] = {
    {&TFormEdycjaDanychSingle::AdvEdit1Imie, &TQ_DaneItem::Imie},
    {&TFormEdycjaDanychSingle::AdvEdit1Naz, &TQ_DaneItem::Nazwisko},
    {&TFormEdycjaDanychSingle::AdvEdit1NazRod, &TQ_DaneItem::NazwiskoRodowe},
};

// The paint box of the photo: its painting is the dialog's.
class TPhotoBox : public QWidget {
public:
    // The box is created inside the dialog's photo group, so it never outlives the dialog it
    // paints for.
    TPhotoBox(TFormEdycjaDanychSingle* dialog, QWidget* parent) : QWidget(parent), m_dialog(dialog)
    {
        setFixedSize(kPhotoWidthPx, kPhotoHeightPx);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_dialog->PaintBoxMotywPaint(p);
    }

private:
    TFormEdycjaDanychSingle* m_dialog;
};

QIcon RemoveIcon()
{
    return PhotoButtonIcon(QString::fromUtf8("ⅹ"), QColor(0xc0, 0x20, 0x20), 32);
}

} // namespace

TFormEdycjaDanychSingle::TFormEdycjaDanychSingle(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormEdycjaDanychSingle"));
    setWindowTitle(QStringLiteral("Edycja danych"));
    resize(527, 389);

    auto* pages = new QTabWidget(this);
    auto* page = new QWidget(pages);
    pages->addTab(page, QStringLiteral("Dane osoby"));

    LabelInfo = new QLabel(page);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    // The label is hidden from the start, though LoadPerson still sets its text.
    LabelInfo->hide();

    auto makeEdit = [page](const char* name) {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    AdvEdit1Imie = makeEdit("AdvEdit1Imie");
    AdvEdit1Naz = makeEdit("AdvEdit1Naz");
    AdvEdit1NazRod = makeEdit("AdvEdit1NazRod");
    AdvEdit1DataUr = makeEdit("AdvEdit1DataUr");
    AdvEdit1Zmarla = new QCheckBox(QStringLiteral("Osoba zmarła"), page);
    AdvEdit1Zmarla->setObjectName(QStringLiteral("AdvEdit1Zmarla"));
    AdvEdit1DataZg = makeEdit("AdvEdit1DataZg");

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("Imię"), AdvEdit1Imie);
    form->addRow(QStringLiteral("Nazwisko"), AdvEdit1Naz);
    form->addRow(QStringLiteral("Nazwisko rodowe"), AdvEdit1NazRod);
    form->addRow(QStringLiteral("Data urodzenia"), AdvEdit1DataUr);
    form->addRow(QString(), AdvEdit1Zmarla);
    form->addRow(QStringLiteral("Data zgonu"), AdvEdit1DataZg);

    auto* photoGroup = new QGroupBox(page);
    PaintBoxMotyw = new TPhotoBox(this, photoGroup);
    PaintBoxMotyw->setObjectName(QStringLiteral("PaintBoxMotyw"));
    SpeedButtonZdjecieDodaj = new QPushButton(QStringLiteral("Wstaw"), photoGroup);
    SpeedButtonZdjecieDodaj->setObjectName(QStringLiteral("SpeedButtonZdjecieDodaj"));
    // It is not auto-default, so Enter does not press it when it has the focus.
    SpeedButtonZdjecieDodaj->setFlat(true);
    SpeedButtonZdjecieDodaj->setAutoDefault(false);
    SpeedButtonZdjecieUsun = new QToolButton(photoGroup);
    SpeedButtonZdjecieUsun->setObjectName(QStringLiteral("SpeedButtonZdjecieUsun"));
    SpeedButtonZdjecieUsun->setAutoRaise(true);
    SpeedButtonZdjecieUsun->setIcon(RemoveIcon());
    SpeedButtonZdjecieUsun->setIconSize(QSize(16, 16));
    AdvOfficeCheckBoxPokazZdjecie = new QCheckBox(QStringLiteral("Pokaż zdjęcie na trivolecie"), page);
    AdvOfficeCheckBoxPokazZdjecie->setObjectName(QStringLiteral("AdvOfficeCheckBoxPokazZdjecie"));

    auto* photoButtons = new QHBoxLayout;
    photoButtons->addWidget(SpeedButtonZdjecieDodaj);
    photoButtons->addStretch();
    photoButtons->addWidget(SpeedButtonZdjecieUsun);
    auto* photoLayout = new QVBoxLayout(photoGroup);
    photoLayout->addWidget(PaintBoxMotyw, 0, Qt::AlignHCenter);
    photoLayout->addLayout(photoButtons);

    auto* right = new QVBoxLayout;
    right->addWidget(photoGroup);
    right->addWidget(AdvOfficeCheckBoxPokazZdjecie);
    right->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(LabelInfo);
    left->addLayout(form);
    left->addStretch();
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->addLayout(left, 1);
    pageLayout->addSpacing(8);
    pageLayout->addLayout(right);

    AdvGlowButtonOK = new QPushButton(QStringLiteral("Zapisz"), this);
    AdvGlowButtonOK->setObjectName(QStringLiteral("AdvGlowButtonOK"));
    AdvGlowButtonAnuluj = new QPushButton(QStringLiteral("Zamknij"), this);
    AdvGlowButtonAnuluj->setObjectName(QStringLiteral("AdvGlowButtonAnuluj"));
    // Enter moves between the edits; no button takes it.
    for (QPushButton* button : {AdvGlowButtonOK, AdvGlowButtonAnuluj}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setMinimumWidth(100);
    }
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(AdvGlowButtonOK);
    bottom->addWidget(AdvGlowButtonAnuluj);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(bottom);

    // Enter in each text edit moves the focus to the next control.
    for (QLineEdit* edit : {AdvEdit1Imie, AdvEdit1Naz, AdvEdit1NazRod, AdvEdit1DataUr, AdvEdit1DataZg})
        connect(edit, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    // toggled also fires when LoadPerson changes the box, which keeps the death date's enabled
    // state in step.
    connect(AdvEdit1Zmarla, &QCheckBox::toggled, this, [this] { AdvEdit2ZmarlaClick(); });
    connect(SpeedButtonZdjecieDodaj, &QPushButton::clicked, this, [this] { SpeedButtonZdjecieDodajClick(); });
    connect(SpeedButtonZdjecieUsun, &QToolButton::clicked, this, [this] { SpeedButtonZdjecieUsunClick(); });
    connect(AdvGlowButtonOK, &QPushButton::clicked, this, [this] { AdvGlowButtonOKClick(); });
    connect(AdvGlowButtonAnuluj, &QPushButton::clicked, this, [this] { AdvGlowButtonAnulujClick(); });
    // Zdjecie is still empty here, so "Wstaw" shows and the remove button is disabled.
    UpdatePhotoButtons();
}

void TFormEdycjaDanychSingle::SetPerson(int number, int generation, TQ_TrivoletProjekt* projekt)
{
    // Reset so that a dialog used again does not report an earlier save.
    Zapisano = false;
    Projekt = projekt;
    Numer = number;
    Pokolenie = generation;
    LoadPerson();
}

void TFormEdycjaDanychSingle::LoadPerson()
{
    QString info = UTILJoinText(QStringLiteral("Pokolenie:"), QString(), QString(), QString::number(Pokolenie));
    LabelInfo->setText(UTILJoinText(info, QStringLiteral(" | "), QStringLiteral("Numer:"), QString::number(Numer)));
    // Everything is cleared first, so a missing project or a missing cell Numer - 1 shows empty
    // fields and no photo.
    for (QLineEdit* edit : {AdvEdit1Imie, AdvEdit1Naz, AdvEdit1NazRod, AdvEdit1DataUr, AdvEdit1DataZg})
        edit->clear();
    AdvEdit1Zmarla->setChecked(false);
    AdvOfficeCheckBoxPokazZdjecie->setChecked(false);
    Zdjecie.clear();
    // Numer is 1-based: number 5 reads index 4 of Dane.
    if (const TQ_DaneItem* cell = Projekt ? Projekt->Dane.GetItem(Numer - 1) : nullptr) {
        for (const TextField& field : kTextFields)
            (this->*field.Edit)->setText(cell->*field.Member);
        AdvEdit1DataUr->setText(cell->DataUr);
        // The death date comes from GetDataZg and is written back by SetDataZg together with the
        // death flag.
        AdvEdit1DataZg->setText(cell->GetDataZg());
        AdvEdit1Zmarla->setChecked(cell->Zmarla);
        AdvOfficeCheckBoxPokazZdjecie->setChecked(cell->PictureShow);
        // This is the stored photo name, not a path; painting resolves it through
        // MultimediaFilePath.
        Zdjecie = cell->Picture;
    }
    // This call is needed as well because setChecked emits toggled only on a change. On the first
    // load the box starts and stays unchecked, toggled never fires, and only this call disables
    // the date edit.
    AdvEdit2ZmarlaClick();
    UpdatePhotoButtons();
    PaintBoxMotyw->update();
}

void TFormEdycjaDanychSingle::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormActivate runs after the base show, on every show of the dialog.
    FormActivate();
}

void TFormEdycjaDanychSingle::FormActivate()
{
    if (AdvEdit1Imie->isEnabled())
        AdvEdit1Imie->setFocus();
}

void TFormEdycjaDanychSingle::AdvEdit2ZmarlaClick()
{
    // The death date of a living person cannot be edited, but its text stays and is still passed
    // to SetDataZg on save.
    AdvEdit1DataZg->setEnabled(AdvEdit1Zmarla->isChecked());
}

void TFormEdycjaDanychSingle::AdvGlowButtonOKClick()
{
    if (TQ_DaneItem* cell = Projekt ? Projekt->Dane.GetItem(Numer - 1) : nullptr) {
        for (const TextField& field : kTextFields)
            cell->*field.Member = (this->*field.Edit)->text();
        cell->SetDataUr(AdvEdit1DataUr->text());
        cell->SetDataZg(AdvEdit1DataZg->text(), AdvEdit1Zmarla->isChecked());
        // A fit made for another photo would cut the new one wrongly: the new one starts unfitted.
        if (cell->Picture != Zdjecie)
            cell->PictureAtr = TQPictureInfo();
        cell->Picture = Zdjecie;
        cell->PictureShow = AdvOfficeCheckBoxPokazZdjecie->isChecked();
    }
    // Set before accept, so a caller that reads it after exec sees the save.
    Zapisano = true;
    accept();
}

void TFormEdycjaDanychSingle::AdvGlowButtonAnulujClick()
{
    reject();
}

QString TFormEdycjaDanychSingle::PictureFilter()
{
    QStringList patterns;
    // Builds one pattern per format that Qt's image reader supports; with png and jpg this gives
    // "Wszystkie obrazy (*.png *.jpg)".
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("Wszystkie obrazy (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

void TFormEdycjaDanychSingle::SpeedButtonZdjecieDodajClick()
{
    // The first time in the user's home folder, later where the last picture was chosen.
    const QString folder = m_pictureFolder.isEmpty() ? QDir::homePath() : m_pictureFolder;
    // Nothing happens when no file comes back.
    const QString file = UiDialogs().OpenFile(folder, PictureFilter(), QString());
    if (file.isEmpty())
        return;
    // The folder is remembered even if the picture turns out to be unreadable below.
    m_pictureFolder = QFileInfo(file).absolutePath();
    // Only a readable picture is stored: anything else would stand in the chart as an empty frame.
    double width = 0, height = 0, aspect = 0;
    // GetImageFileSize serves as the readability test; its sizes are not used here.
    if (!GetImageFileSize(file, width, height, aspect)) {
        UiDialogs().Message(QStringLiteral("Nie można wczytać zdjęcia z pliku [") + file + QStringLiteral("]!"));
        return;
    }
    // The picture enters the Multimedia store here, before "Zapisz". An empty name means it
    // failed, and Zdjecie then keeps its old value.
    const QString stored = MultimediaStorePhoto(file);
    if (stored.isEmpty())
        return;
    Zdjecie = stored;
    UpdatePhotoButtons();
    PaintBoxMotyw->update();
}

void TFormEdycjaDanychSingle::SpeedButtonZdjecieUsunClick()
{
    // Only the dialog's name is cleared; the cell loses its photo on "Zapisz".
    Zdjecie.clear();
    UpdatePhotoButtons();
    PaintBoxMotyw->update();
}

void TFormEdycjaDanychSingle::PaintBoxMotywPaint(QPainter& painter)
{
    const QRect r = PaintBoxMotyw->rect();
    // QRect::right() is left + width - 1, so the + 1 passes the outer edge: the box gives 0, 0,
    // 144, 136.
    DrawPictureInRect(&painter, PaintBoxMotyw, r.left(), r.top(), r.right() + 1, r.bottom() + 1, kPhotoMarginPx,
                      false, QString(), MultimediaFilePath(Zdjecie), kWhite, true, nullptr, nullptr, nullptr, false,
                      true, true);
}

void TFormEdycjaDanychSingle::UpdatePhotoButtons()
{
    // With a photo present the add button is hidden, so a new photo needs the old one removed
    // first.
    SpeedButtonZdjecieDodaj->setVisible(Zdjecie.isEmpty());
    SpeedButtonZdjecieUsun->setEnabled(!Zdjecie.isEmpty());
}
