/*
 * Builds the small controls the settings pages share and ties colour panels to the colour dialog.
 * TPoleRozmiaru pairs the loaded size in m_stored with the flag m_changed, which only user typing
 * or stepping sets, so Rozmiar hands back the loaded size until the user acts.
 */
#include "ui/formustawienia_kontrolki.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include "project/tq_formatypapieru.h"
#include "render/drawable_project.h"
#include "ui/formustawienia_page.h"
#include "ui/tuidialogs.h"

namespace {

constexpr int kNumberFieldWidthPx = 90;
constexpr int kFontListChars = 14;

} // namespace

TPoleLiczby::TPoleLiczby(QWidget* parent) : QLineEdit(parent)
{
    setMaximumWidth(kNumberFieldWidthPx);
    setAlignment(Qt::AlignRight);
    UstawWartosc(0);
}

void TPoleLiczby::UstawWartosc(double value)
{
    setText(DecimalText(value));
}

double TPoleLiczby::Wartosc(double def) const
{
    return ParsujLiczbe(text(), def);
}

TPoleRozmiaru::TPoleRozmiaru(QWidget* parent) : QSpinBox(parent)
{
    setRange(kMinFontSizePt, kMaxFontSizePt);
    // textEdited fires only on user edits, never on setValue, so loading a size leaves the flag
    // clear.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_changed = true; });
}

void TPoleRozmiaru::stepBy(int steps)
{
    // Arrows, keys and the wheel all come through stepBy, so the flag is set even when the value
    // stays put at an end of the range.
    m_changed = true;
    QSpinBox::stepBy(steps);
}

void TPoleRozmiaru::UstawRozmiar(int stored)
{
    // setValue clamps to the range, so a stored size past the maximum shows as the maximum while
    // m_stored keeps the stored number.
    setValue(stored);
    m_stored = stored;
    m_changed = false;
}

int TPoleRozmiaru::Rozmiar() const
{
    return m_changed ? value() : m_stored;
}

TListaCzcionek::TListaCzcionek(QWidget* parent) : QComboBox(parent)
{
    addItems(QFontDatabase::families());
    setMaxVisibleItems(20);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(kFontListChars);
}

QComboBox* NowaLista(QWidget* parent, const QStringList& items)
{
    auto* list = new QComboBox(parent);
    list->addItems(items);
    return list;
}

QStringList ListaWidocznosci()
{
    QStringList list;
    // Eleven entries, so entry i reads i × 10 %.
    for (int v = 0; v <= 100; v += 10)
        list << QStringLiteral("%1 %").arg(v);
    return list;
}

bool WybierzKolor(TPanelKolor* panel)
{
    TColor kolor = panel->Kolor();
    if (!UiDialogs().ChooseColour(kolor))
        return false;
    panel->SetKolor(kolor);
    return true;
}

void PolaczPaneleKolorow(QWidget* page, const std::function<void()>& afterChoice)
{
    // findChildren sees only the panels that exist at the time of the call, so this must run after
    // the page has built all of them.
    for (TPanelKolor* panel : page->findChildren<TPanelKolor*>()) {
        QObject::connect(panel, &TPanelKolor::clicked, page, [panel, afterChoice] {
            if (WybierzKolor(panel) && afterChoice)
                afterChoice();
        });
    }
}

QToolButton* Przelacznik(QWidget* parent, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(hint);
    button->setCheckable(true);
    return button;
}

QGroupBox* GrupaBokow(QWidget* parent, const QString& caption, const TBok (&sides)[4])
{
    auto* group = new QGroupBox(caption, parent);
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < 4; ++i) {
        *sides[i].Pole = Nazwij(new TPoleLiczby(group), sides[i].Nazwa);
        // Label and field take column pairs: sides 0 and 1 fill row 0 at columns 0–1 and 2–3, and
        // sides 2 and 3 fill row 1 the same way.
        grid->addWidget(new QLabel(QString::fromUtf8(sides[i].Etykieta), group), i / 2, 2 * (i % 2));
        grid->addWidget(*sides[i].Pole, i / 2, 2 * (i % 2) + 1);
    }
    grid->setColumnStretch(4, 1);
    return group;
}
