#pragma once
// What every page of the chart settings window shares: the control table that loads the project and the
// preferences into the page's controls and stores them back, the Tag map of its panels, and the page's own
// steps around loading and storing. Each page is one class in its own files.
#include <QFrame>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <span>
#include <variant>

#include "project/pp_settings.h"
#include "project/tq_formatypapieru.h"

class TFormUstawienia;
class TQ_TrivoletProjekt;

// The model value a row of the control table reads and writes: a member of the project or a preference.
using TModelRef = std::variant<QString*, int*, double*, bool*>;
// Finds the value in the project; preference rows ignore the project (it may be null for them).
using TModelAccess = TModelRef (*)(TQ_TrivoletProjekt* projekt);

enum class TKonwersja {
    Text,       // edit or editable list: the text as it is
    Integer,    // spin box, edit or list: an integer
    Decimal,    // edit: a number with two decimals
    Index,      // list: index = value - Arg
    NumberText, // list: the item equal to the value's text (item Arg when none); stored as the selected number
    Checked,    // check box or toggle button: checked state
    Checked01,  // check box: checked when the value is 1; stored as 1 or 0
    Colour,     // colour panel (TPanelKolor): its colour
    Font,       // font list: the family; one this machine lacks joins the list, so the project keeps it
};

enum class TKierunek { LoadStore, LoadOnly };

// One row of the control table: control (object name in its page), model value, conversion.
struct TControlRow {
    const char* Control;
    TModelAccess Member;
    TKonwersja Conversion;
    int Arg = 0;
    TKierunek Direction = TKierunek::LoadStore;
};

// Selects the family in a font list; a family the list lacks joins it first.
void UstawCzcionke(class QComboBox* list, const QString& family);
// A decimal field's text: two decimals in the user's locale, without thousands separators.
QString DecimalText(double value);

// A panel that shows one colour (0x00BBGGRR); a click on it asks for another.
class TPanelKolor : public QFrame {
    Q_OBJECT
public:
    explicit TPanelKolor(QWidget* parent = nullptr);
    TColor Kolor() const { return m_kolor; }
    void SetKolor(TColor kolor);
    // A short text on the panel, in black or white, whichever reads on its colour.
    void SetCaption(const QString& caption);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TColor m_kolor = 0;
    QString m_caption;
};

class TUstawieniaPage : public QWidget {
    Q_OBJECT
public:
    TUstawieniaPage(TFormUstawienia& form, const char* name);

    // The rows of the control table that this page's controls carry, in loading and storing order.
    virtual std::span<const TControlRow> Rows() const { return {}; }
    // A page of program preferences: stored first and in every mode, even without a project.
    virtual bool Preferences() const { return false; }
    // Steps the table cannot express, run after the rows were loaded.
    virtual void AfterLoad() {}
    // Checked before anything of the project is stored; false after its message (nothing stored then).
    virtual bool Validate() { return true; }
    // Run before and after the rows are stored.
    virtual void BeforeStore() {}
    virtual void AfterStore() {}
    // Run once per showing, after the whole window was loaded.
    virtual void Activated() {}

    // Walk the page's rows: model into controls, controls into the model.
    void LoadRows(TQ_TrivoletProjekt* projekt);
    void StoreRows(TQ_TrivoletProjekt* projekt);

    // A control of this page by its object name; null when there is none.
    QWidget* Control(const QString& name) const;
    // Gives a control its Tag; ZnajdzKontrolke finds the first direct child of a container with a Tag.
    void SetTag(QWidget* control, int tag);
    QWidget* ZnajdzKontrolke(const QWidget* container, int tag) const;

    // Builds the name map; each page calls it once its controls exist.
    void IndexControls();

    TFormUstawienia& Form;

private:
    QHash<QString, QWidget*> m_controls;
    QHash<int, QList<QWidget*>> m_tags; // in the order the Tags were given
};
