/*
 * Moves values between settings controls and project members through rows, and draws a clickable
 * colour swatch. Each row names a control by its object name, a conversion with an argument, a
 * direction and a member accessor; LoadRows writes every row's member into its control, StoreRows
 * reads back only rows marked LoadStore, and a row whose control is not found is skipped. The
 * helpers below pick the control's kind with qobject_cast and the member's type from the TModelRef
 * variant. IndexControls has to run after the children are named, since Control looks names up in
 * the map it builds.
 */
#include "ui/formustawienia_page.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <cmath>

#include "ui/formustawienia.h"
#include "ui/formustawienia_kontrolki.h"
#include "services/utilfunction.h"

// A family missing from the list is inserted at the top and selected, so an unknown font still
// shows and is stored back unchanged.
void UstawCzcionke(QComboBox* list, const QString& family)
{
    int index = list->findText(family, Qt::MatchExactly);
    if (index < 0) {
        list->insertItem(0, family);
        index = 0;
    }
    list->setCurrentIndex(index);
}

// Two decimals in the default locale without group separators, e.g. 1234.5 gives 1234.50 with that
// locale's decimal mark.
QString DecimalText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 2);
}

TPanelKolor::TPanelKolor(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setMinimumSize(24, 20);
    setCursor(Qt::PointingHandCursor);
}

void TPanelKolor::SetKolor(TColor kolor)
{
    m_kolor = kolor;
    update();
}

void TPanelKolor::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void TPanelKolor::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // TColor keeps red in the lowest byte, green in the next and blue in the third, so 0x0000FF
    // paints pure red.
    const QColor colour(m_kolor & 0xFF, (m_kolor >> 8) & 0xFF, (m_kolor >> 16) & 0xFF);
    p.fillRect(contentsRect(), colour);
    if (!m_caption.isEmpty()) {
        // The caption is white on dark colours and black on light ones, split at lightness 128.
        p.setPen(colour.lightness() < 128 ? Qt::white : Qt::black);
        p.drawText(contentsRect(), Qt::AlignCenter, m_caption);
    }
    // The painter is ended before QFrame draws its box border over the fill with a painter of its
    // own.
    p.end();
    QFrame::paintEvent(event);
}

void TPanelKolor::mouseReleaseEvent(QMouseEvent* event)
{
    // A click counts only when the left button is released inside the panel, so dragging off the
    // panel cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

namespace {

int ReadInteger(QWidget* control, int current)
{
    // TPoleRozmiaru is tested before QSpinBox, so a size field answers with its own Rozmiar.
    if (auto* size = qobject_cast<TPoleRozmiaru*>(control))
        return size->Rozmiar();
    if (auto* spin = qobject_cast<QSpinBox*>(control))
        return spin->value();
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        text = edit->text();
    else if (auto* list = qobject_cast<QComboBox*>(control))
        text = list->currentText();
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Unparsable or empty text returns current, so "abc" leaves the member as it was, and so does
    // a control of none of these kinds.
    return ok ? value : current;
}

void WriteInteger(QWidget* control, int value)
{
    if (auto* size = qobject_cast<TPoleRozmiaru*>(control))
        size->UstawRozmiar(value);
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        spin->setValue(value);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(QString::number(value));
    else if (auto* list = qobject_cast<QComboBox*>(control))
        list->setCurrentText(QString::number(value));
}

QString ReadText(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* list = qobject_cast<QComboBox*>(control))
        return list->currentText();
    return {};
}

void WriteText(QWidget* control, const QString& text)
{
    // The field would cut a longer text itself, between the halves of a letter if one stands across its length.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(UTILCutText(text, edit->maxLength()).toString());
    else if (auto* list = qobject_cast<QComboBox*>(control)) {
        // An editable list shows the cut text; a fixed one selects the matching item, and a text
        // not in the list gives index -1, which clears the selection.
        if (list->isEditable())
            list->setEditText(UTILCutText(text, list->lineEdit()->maxLength()).toString());
        else
            list->setCurrentIndex(list->findText(text));
    }
}

// Integer members read and written through whatever the variant holds; texts never take numbers here.
int IntOf(const TModelRef& ref)
{
    if (auto* i = std::get_if<int*>(&ref))
        return **i;
    // A double is truncated, e.g. 2.7 gives 2; a text member gives 0.
    if (auto* d = std::get_if<double*>(&ref))
        return static_cast<int>(**d);
    if (auto* b = std::get_if<bool*>(&ref))
        return **b ? 1 : 0;
    return 0;
}

void SetInt(const TModelRef& ref, int value)
{
    if (auto* i = std::get_if<int*>(&ref))
        **i = value;
    else if (auto* d = std::get_if<double*>(&ref))
        **d = value;
    else if (auto* b = std::get_if<bool*>(&ref))
        **b = value != 0;
}

void LoadRow(const TControlRow& row, QWidget* control, const TModelRef& ref)
{
    switch (row.Conversion) {
    case TKonwersja::Text:
        if (auto* s = std::get_if<QString*>(&ref))
            WriteText(control, **s);
        break;
    case TKonwersja::Integer:
        WriteInteger(control, IntOf(ref));
        break;
    case TKonwersja::Decimal:
        if (auto* d = std::get_if<double*>(&ref))
            WriteText(control, DecimalText(**d));
        break;
    case TKonwersja::Index:
        if (auto* list = qobject_cast<QComboBox*>(control))
            list->setCurrentIndex(IntOf(ref) - row.Arg);
        break;
    case TKonwersja::NumberText:
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            const int index = list->findText(QString::number(IntOf(ref)));
            // A number not in the list selects the item whose text is Arg.
            list->setCurrentIndex(index >= 0 ? index : list->findText(QString::number(row.Arg)));
        }
        break;
    case TKonwersja::Checked:
    case TKonwersja::Checked01:
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setChecked(row.Conversion == TKonwersja::Checked ? IntOf(ref) != 0 : IntOf(ref) == 1);
        break;
    case TKonwersja::Colour:
        if (auto* panel = qobject_cast<TPanelKolor*>(control))
            panel->SetKolor(IntOf(ref));
        break;
    case TKonwersja::Font:
        if (auto* list = qobject_cast<QComboBox*>(control); list && std::holds_alternative<QString*>(ref))
            UstawCzcionke(list, *std::get<QString*>(ref));
        break;
    }
}

void StoreRow(const TControlRow& row, QWidget* control, const TModelRef& ref)
{
    switch (row.Conversion) {
    case TKonwersja::Text:
        if (auto* s = std::get_if<QString*>(&ref))
            **s = ReadText(control);
        break;
    case TKonwersja::Integer:
        // The member's current value is the fallback when the control holds no readable number.
        SetInt(ref, ReadInteger(control, IntOf(ref)));
        break;
    case TKonwersja::Decimal:
        if (auto* d = std::get_if<double*>(&ref))
            **d = ParsujLiczbe(ReadText(control), **d);
        break;
    case TKonwersja::Index:
        // No selection (-1) stores nothing; otherwise the index is shifted back by Arg.
        if (auto* list = qobject_cast<QComboBox*>(control); list && list->currentIndex() >= 0)
            SetInt(ref, list->currentIndex() + row.Arg);
        break;
    case TKonwersja::NumberText:
        // A list without a selection has no number to store: the member keeps its value.
        if (auto* list = qobject_cast<QComboBox*>(control); list && list->currentIndex() >= 0)
            SetInt(ref, ReadInteger(control, IntOf(ref)));
        break;
    case TKonwersja::Checked:
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            SetInt(ref, button->isChecked() ? 1 : 0);
        break;
    case TKonwersja::Checked01:
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            SetInt(ref, button->isChecked() ? 1 : 0);
        break;
    case TKonwersja::Colour:
        if (auto* panel = qobject_cast<TPanelKolor*>(control))
            SetInt(ref, panel->Kolor());
        break;
    case TKonwersja::Font:
        if (auto* s = std::get_if<QString*>(&ref))
            **s = ReadText(control);
        break;
    }
}

} // namespace

TUstawieniaPage::TUstawieniaPage(TFormUstawienia& form, const char* name) : Form(form)
{
    setObjectName(QString::fromLatin1(name));
}

void TUstawieniaPage::LoadRows(TQ_TrivoletProjekt* projekt)
{
    // Every row is loaded whatever its Direction; StoreRows below writes back only LoadStore rows.
    for (const TControlRow& row : Rows()) {
        if (QWidget* control = Control(QString::fromLatin1(row.Control)))
            LoadRow(row, control, row.Member(projekt));
    }
}

void TUstawieniaPage::StoreRows(TQ_TrivoletProjekt* projekt)
{
    for (const TControlRow& row : Rows()) {
        if (row.Direction != TKierunek::LoadStore)
            continue;
        if (QWidget* control = Control(QString::fromLatin1(row.Control)))
            StoreRow(row, control, row.Member(projekt));
    }
}

QWidget* TUstawieniaPage::Control(const QString& name) const
{
    return m_controls.value(name, nullptr);
}

void TUstawieniaPage::SetTag(QWidget* control, int tag)
{
    // One tag may hold several controls; ZnajdzKontrolke tells them apart by parent.
    m_tags[tag].append(control);
}

QWidget* TUstawieniaPage::ZnajdzKontrolke(const QWidget* container, int tag) const
{
    // Layouts may move a control to another parent after it got its Tag: the parent is asked now.
    for (QWidget* control : m_tags.value(tag)) {
        if (control->parentWidget() == container)
            return control;
    }
    return nullptr;
}

void TUstawieniaPage::IndexControls()
{
    // Rebuilt from scratch on each call; unnamed children are left out, and a later child with a
    // name already taken replaces the earlier one.
    m_controls.clear();
    for (QWidget* child : findChildren<QWidget*>()) {
        if (!child->objectName().isEmpty())
            m_controls.insert(child->objectName(), child);
    }
}
