// The main window's commands on single cells: the edit and fit dialogs, the photo panel beside a selected
// photo, the photo switches and the women's surnames.
#include <QAction>
#include <QFrame>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "project/tq_trivoletprojekt.h"
#include "render/tq_view.h"
#include "services/globalneunit.h"
#include "ui/celldata.h"
#include "ui/chartrenderer.h"
#include "ui/formedycjadanychsingle.h"
#include "ui/formmanager.h"
#include "ui/formpicturescaler.h"
#include "ui/photobuttons.h"
#include "ui/programstart.h"

namespace {

// Panel geometry in pixels: BuildPanel makes the panel at least 354 by 63, and kPanelGapPx is the
// space left between the photo's right edge and the panel.
constexpr int kPanelWidthPx = 354;
constexpr int kPanelHeightPx = 63;
constexpr int kPanelCaptionHeightPx = 25;
constexpr int kPanelButtonWidthPx = 30;
constexpr int kPanelButtonHeightPx = 28;
constexpr int kPanelGapPx = 5;
// Tags of the apply and discard buttons: SpeedButtonLeftClick handles these two itself and passes
// every other tag to TQPictureInfo::ApplyAction.
constexpr int kApplyTag = 100;
constexpr int kDiscardTag = 101;
// PrepareFit subtracts this from the cell's start angle, and DrawSector in the fit dialog adds it
// back because PrepareFit always sets a fan centre.
constexpr double kQuarterTurnDeg = 90.0;

// One button of the photo panel: its object name, caption glyph, hint text and the tag that its
// click passes to SpeedButtonLeftClick.
struct PanelButton {
    const char* Name;
    const char* Caption;
    const char* Hint;
    int Tag;
};

// Left to right. With these Tags each arrow moves the photo inside its frame in the arrow's direction.
constexpr PanelButton kPanelButtons[] = {
    {"SpeedButtonLeft", "🡸", "Przesuń w lewo", TQPictureInfo::MoveRight},
    {"SpeedButtonRight", "🡺", "Przesuń w prawo", TQPictureInfo::MoveLeft},
    {"SpeedButtonUp", "🡹", "Przesuń w górę", TQPictureInfo::MoveDown},
    {"SpeedButtonDown", "🡻", "Przesuń w dół", TQPictureInfo::MoveUp},
    {"SpeedButtonZoomPlus", "⁺", "Powiększ", TQPictureInfo::ZoomIn},
    {"SpeedButtonZoomMinus", "⁻", "Pomniejsz", TQPictureInfo::ZoomOut},
    {"SpeedButton15", "↺", "Przywróć domyślne ustawienia", TQPictureInfo::ResetFit},
    {"SpeedButtonZastosuj", "✔", "Zastosuj zmiany", kApplyTag},
    {"SpeedButtonAnuluj", "ⅹ", "Odrzuć zmiany", kDiscardTag},
};

// One photo switch of the cell menu. Tags 1 and 3 turn photos on and tags 2 and 4 turn them off; 3
// and 4 limit the change to the selected generation.
struct PhotoSwitch {
    const char* Text;
    int Tag;
};

// BuildCellMenu keeps the actions of tags 3 and 4 so that Edycja1Click can disable them when no
// cell is selected.
constexpr PhotoSwitch kPhotoSwitches[] = {
    {"Włącz wyświetlanie zdjęć dla wszystkich osób", 1},
    {"Wyłącz wyświetlanie zdjęć dla wszystkich osób", 2},
    {"Włącz wyświetlanie zdjęć dla wszystkich osób dla wybranego pokolenia", 3},
    {"Wyłącz wyświetlanie zdjęć dla wszystkich osób dla wybranego pokolenia", 4},
};

// The panel's caption bar: dragging it moves the panel over the preview.
class TPanelCaption : public QLabel {
public:
    // The caption is a child of the panel but moves the panel, not itself.
    explicit TPanelCaption(QWidget* panel) : QLabel(panel), m_panel(panel)
    {
        setFixedHeight(kPanelCaptionHeightPx);
        setContentsMargins(6, 0, 6, 0);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        // The same blue as the panel's border in BuildPanel's style sheet.
        palette.setColor(QPalette::Window, QColor(0x3a, 0x5f, 0x94));
        palette.setColor(QPalette::WindowText, Qt::white);
        setPalette(palette);
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
        setCursor(Qt::SizeAllCursor);
    }

protected:
    // Keeps the press point in the caption's own coordinates. A move then shifts the panel by the
    // pointer's distance from that point: a grab at (10,5) and a move event at (14,7) shift the
    // panel by (4,2). The caption moves with the panel, so the pointer is back over (10,5).
    void mousePressEvent(QMouseEvent* event) override { m_grab = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Only a drag with the left button held moves the panel; a plain hover does nothing.
        if (event->buttons() & Qt::LeftButton)
            m_panel->move(m_panel->pos() + event->position().toPoint() - m_grab);
    }

private:
    QWidget* m_panel;
    QPoint m_grab;
};

} // namespace

// ---------------------------------------------------------------------------------------------- building

void TFormManager::BuildPanel()
{
    // Built once as a hidden child of PanelBack. showPanelFunction places and shows it, and
    // closePanelFunction hides it.
    auto* panel = new QFrame(PanelBack);
    panel->setObjectName(QStringLiteral("AdvPanelFunction"));
    panel->setWindowTitle(QStringLiteral("Dopasuj zdjęcie"));
    panel->setFrameShape(QFrame::Box);
    // The # selector applies the border only to the frame itself, so its caption and buttons do
    // not get it.
    panel->setStyleSheet(QStringLiteral("#AdvPanelFunction { border: 1px solid #3a5f94; background: #f0f0f0; }"));
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(0xf0, 0xf0, 0xf0));
    panel->setPalette(palette);
    AdvPanelFunction = panel;
    PanelFunctionCaption = new TPanelCaption(panel);
    // A first caption only; showPanelFunction replaces it with one that shows the cell's number.
    PanelFunctionCaption->setText(panel->windowTitle());

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 3, 4, 3);
    buttons->setSpacing(1);
    for (const PanelButton& b : kPanelButtons) {
        // Discard is red, apply is green and every move or zoom button is dark grey.
        const QColor colour = b.Tag == kDiscardTag ? QColor(0xd0, 0x10, 0x10)
                              : b.Tag == kApplyTag ? QColor(0x20, 0x90, 0x20)
                                                   : QColor(0x30, 0x30, 0x30);
        QToolButton* button = MakePhotoButton(panel, QString::fromLatin1(b.Name), QString::fromUtf8(b.Caption),
                                              QString::fromUtf8(b.Hint), b.Tag, kPanelButtonWidthPx,
                                              kPanelButtonHeightPx, colour);
        // The tag is copied and captured by value, so each button's click passes its own tag.
        const int tag = b.Tag;
        connect(button, &QToolButton::clicked, this, [this, tag] { SpeedButtonLeftClick(tag); });
        buttons->addWidget(button);
        // showPanelFunction and SpeedButtonLeftClick find the apply and discard buttons by tag
        // here to enable or disable them.
        PanelButtons.insert(b.Tag, button);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(PanelFunctionCaption);
    layout->addLayout(buttons);
    panel->resize(panel->sizeHint().expandedTo(QSize(kPanelWidthPx, kPanelHeightPx)));
    panel->hide();
}

// Adds the women's surname command and the four photo switches to the given menu. All four
// switches call one handler, each with its own tag.
void TFormManager::BuildCellMenu(QMenu* dane)
{
    AddAction(dane, QStringLiteral("Dla kobiet uaktualnij pole [Nazwisko] na podstawie nazwiska męża"),
              &TFormManager::AktualizujpoleNazwiskodlakobiet1Click);
    for (const PhotoSwitch& item : kPhotoSwitches) {
        QAction* action = dane->addAction(QString::fromUtf8(item.Text));
        action->setData(item.Tag);
        const int tag = item.Tag;
        connect(action, &QAction::triggered, this,
                [this, tag] { Wyczwywietlaniezdjdlawszystkichosbdlawybranegopokolenia1Click(tag); });
        if (tag == 3)
            Wczwywietlaniezdjdlawszystkichosbdlawybranegopokolenia1 = action;
        if (tag == 4)
            Wyczwywietlaniezdjdlawszystkichosbdlawybranegopokolenia1 = action;
    }
}

// Used after each change to the project's data: marks the project modified, updates the title and
// regenerates the chart.
void TFormManager::ProjectChanged()
{
    Zmodyfikowany = true;
    UstawTytul();
    GenerujTrivolet(true);
}

// ---------------------------------------------------------------------------------------------- photo panel

void TFormManager::showPanelFunction()
{
    const TQ_View& view = *gTrivoletView;
    const int n = view.SelectedNumber;
    // SelectedNumber counts cells from 1 and GetItem takes an index from 0. The method returns
    // when no cell comes back.
    const TQ_DaneItem* cell = Projekt->Dane.GetItem(n - 1);
    if (!cell)
        return;
    // Just right of the photo; the view's points are the paint box's, which stands inside the panel's parent.
    const double x = view.OrigToDraw(cell->PhotoRect.Right * TQ_View::kImagePerChart - view.PanX);
    const double y = view.OrigToDraw(cell->PhotoRect.Top * TQ_View::kImagePerChart - view.PanY);
    const int left = int(std::trunc(x + view.OffsetX + view.Margin));
    const int top = int(std::trunc(y + view.OffsetY + view.Margin));
    // The panel stands kPanelGapPx pixels to the right of the photo's top right corner.
    AdvPanelFunction->move(PaintBoxDraw->mapTo(PanelBack, QPoint(left + kPanelGapPx, top)));
    AdvPanelFunction->show();
    // Raised so that the panel stays in front of its siblings under PanelBack.
    AdvPanelFunction->raise();
    PanelFunctionCaption->setText(QStringLiteral("Dopasuj zdjęcie: #") + QString::number(n));
    // PanelKopia is the fit before any edit in the panel, and PanelNumer is the cell it belongs
    // to. A discard or a close writes PanelKopia back to that cell.
    PanelKopia = cell->PictureAtr;
    PanelZmieniony = false;
    PanelNumer = n;
    // No edit has been made yet, so apply and discard stay disabled until the first move or zoom.
    PanelButtons.value(kApplyTag)->setEnabled(false);
    PanelButtons.value(kDiscardTag)->setEnabled(false);
}

// Opens the panel only when the project shows photos, the selected cell's photo switch is on and
// its photo path names an existing file. Returns whether the panel opened.
bool TFormManager::OtworzPanelZdjecia()
{
    const int n = gTrivoletView->SelectedNumber;
    const TQ_DaneItem* cell = n >= 1 ? Projekt->Dane.GetItem(n - 1) : nullptr;
    if (!cell || !Projekt->Parametry.ShowsPhotos())
        return false;
    if (!cell->PictureShow || cell->Picture.isEmpty() || !QFileInfo(MultimediaFilePath(cell->Picture)).isFile())
        return false;
    showPanelFunction();
    return true;
}

// Returns false when the panel was not open. Otherwise it puts PanelKopia back into cell
// PanelNumer, which drops unapplied edits and changes nothing when there were none.
bool TFormManager::closePanelFunction()
{
    if (!AdvPanelFunction || AdvPanelFunction->isHidden())
        return false;
    // PanelNumer is -1 after an apply or a discard, when the cell already holds the fit to keep.
    if (PanelNumer != -1) {
        if (TQ_DaneItem* cell = Projekt->Dane.GetItem(PanelNumer - 1))
            cell->PictureAtr = PanelKopia;
    }
    AdvPanelFunction->hide();
    PanelZmieniony = false;
    PanelNumer = -1;
    return true;
}

// One handler for every panel button, chosen by tag. When the selection no longer names a cell,
// the panel is closed instead.
void TFormManager::SpeedButtonLeftClick(int tag)
{
    const TQ_View& view = *gTrivoletView;
    TQ_DaneItem* cell = view.SelectedNumber >= 1 ? Projekt->Dane.GetItem(view.SelectedNumber - 1) : nullptr;
    if (!cell) {
        closePanelFunction();
        return;
    }
    TQPictureInfo work = KopiaRoboczaZdjecia(*cell);
    // Apply makes the current fit the new baseline and discard restores the baseline. Both clear
    // the pending state and regenerate the chart through ProjectChanged.
    if (tag == kApplyTag || tag == kDiscardTag) {
        if (tag == kDiscardTag)
            cell->PictureAtr = PanelKopia;
        else
            PanelKopia = cell->PictureAtr;
        PanelZmieniony = false;
        PanelNumer = -1;
        ProjectChanged();
    } else {
        // A move or zoom changes the cell's fit at once, but only the preview is repainted. The
        // project is not marked modified until apply.
        work.ApplyAction(tag);
        cell->PictureAtr = work;
        PanelZmieniony = true;
        // Moves after an apply are unapplied again: a close drops them as it drops the first ones.
        PanelNumer = view.SelectedNumber;
        PaintBoxDrawPaint();
    }
    // Apply and discard are enabled only while there are unapplied edits.
    PanelButtons.value(kApplyTag)->setEnabled(PanelZmieniony);
    PanelButtons.value(kDiscardTag)->setEnabled(PanelZmieniony);
}

// ---------------------------------------------------------------------------------------------- cell commands

bool TFormManager::PrepareEdit()
{
    // Needs a selected cell and an existing dialog, and loads the dialog with the person's number,
    // generation and project.
    const TQ_View& view = *gTrivoletView;
    if (view.SelectedNumber < 1 || !FormEdycjaDanychSingle)
        return false;
    FormEdycjaDanychSingle->SetPerson(view.SelectedNumber, view.SelectedGeneration, Projekt);
    FormEdycjaDanychSingle->setWindowTitle(gProgramTitle);
    return true;
}

void TFormManager::EdytujDane()
{
    if (!PrepareEdit())
        return;
    // The dialog may change the photo under an open panel, whose copy would then put the old fit back.
    closePanelFunction();
    // Runs modally; the dialog's Zapisano flag tells whether it saved anything.
    FormEdycjaDanychSingle->exec();
    if (FormEdycjaDanychSingle->Zapisano)
        ProjectChanged();
    // As after a click on the cell: the panel beside its photo.
    OtworzPanelZdjecia();
}

void TFormManager::Edytujdane1Click()
{
    EdytujDane();
}

// Requires BuildCellMenu to have run, since it enables Edytujdane1 and the two stored switches
// through their pointers. The all-persons switches stay enabled.
void TFormManager::Edycja1Click()
{
    const bool selected = gTrivoletView->SelectedNumber >= 1;
    for (QAction* action : {Edytujdane1, Wczwywietlaniezdjdlawszystkichosbdlawybranegopokolenia1,
                            Wyczwywietlaniezdjdlawszystkichosbdlawybranegopokolenia1})
        action->setEnabled(selected);
}

// Loads the fit dialog with a working copy of the cell's fit and the cell's ring geometry, and
// returns false when there is no cell or no dialog.
bool TFormManager::PrepareFit()
{
    const TQ_View& view = *gTrivoletView;
    const TQ_DaneItem* cell = view.SelectedNumber >= 1 ? Projekt->Dane.GetItem(view.SelectedNumber - 1) : nullptr;
    if (!cell || !FormPictureScaler)
        return false;
    TFormPictureScaler& dialog = *FormPictureScaler;
    dialog.Info = KopiaRoboczaZdjecia(*cell);
    dialog.PromienZewn = cell->OuterRadius;
    dialog.PromienWewn = cell->InnerRadius;
    dialog.KatStart = cell->StartAngle - kQuarterTurnDeg;
    dialog.KatZakres = cell->SpanAngle;
    const QPointF centre = ChartRenderer::FanCentre();
    // The fan's centre measured from the photo rectangle's top left corner, with the cell's
    // OffsetY added to y. For example, a centre of (500,400), Left 420, Top 300 and OffsetY 10
    // give (80,110).
    dialog.SrodekWachlarza =
        QPointF(centre.x() - cell->PhotoRect.Left, centre.y() + cell->OffsetY - cell->PhotoRect.Top);
    // Mode 1 draws the cell's sector over the preview, and Setup also clears the dialog's Zapisano
    // flag.
    dialog.Setup(1);
    return true;
}

void TFormManager::Dopasujzdjciedoramki1Click()
{
    if (!PrepareFit())
        return;
    FormPictureScaler->exec();
    // Only a saved dialog writes its Info back. The cell is looked up again from the current
    // selection.
    if (!FormPictureScaler->Zapisano)
        return;
    if (TQ_DaneItem* cell = Projekt->Dane.GetItem(gTrivoletView->SelectedNumber - 1))
        cell->PictureAtr = FormPictureScaler->Info;
    ProjectChanged();
}

void TFormManager::Wyczwywietlaniezdjdlawszystkichosbdlawybranegopokolenia1Click(int tag)
{
    const TQ_View& view = *gTrivoletView;
    const bool forGeneration = tag == 3 || tag == 4;
    // A per-generation switch needs both a selected cell and its generation.
    if (forGeneration && (view.SelectedNumber < 1 || view.SelectedGeneration < 1))
        return;
    const bool show = tag == 1 || tag == 3;
    // Generation 0 is passed for the all-persons switches. When UstawPokazZdjec returns false,
    // nothing else happens.
    if (!UstawPokazZdjec(Projekt->Dane, show, forGeneration ? view.SelectedGeneration : 0))
        return;
    // The open panel is closed because its photo may now be hidden.
    closePanelFunction();
    ProjectChanged();
}

void TFormManager::AktualizujpoleNazwiskodlakobiet1Click()
{
    // A changed surname is a change of the project like any other: shown at once and asked about at close.
    if (AktualizujNazwiskaKobiet(Projekt->Dane))
        ProjectChanged();
}
