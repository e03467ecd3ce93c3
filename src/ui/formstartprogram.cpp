/*
 * Builds the quick-start window: one tab of help built as an HTML table from kHelp, and a check
 * box to stop the window from showing again. showEvent sets the check box from gPokazOknoStart
 * each time the window opens, and done writes the choice back however the window is closed.
 */
#include "ui/formstartprogram.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "services/globalneunit.h"

namespace {

// One row of the help table; a row with a heading opens a new section before its own line.
struct HelpLine {
    const char* heading; // starts a section when not null
    const char* label;
    const char* explanation;
};

// The rows appear in this order, and each section runs until the next row that has a heading.
constexpr HelpLine kHelp[] = {
    {"Dane przodków:", "Zaznaczenie osoby", "- kliknięcie na trivolecie"},
    {nullptr, "Edycja danych", "- podwójne kliknięcie na trivolecie lub klawisz ENTER"},
    {nullptr, "Import danych z programu YK", "- menu Edycja -> Dane przodków -> Importuj..."},
    {nullptr, "Usunięcie danych", "- menu Edycja -> Dane przodków -> Usuń dane z projektu..."},
    {"Nawigacja:", "Powiększenie widoku", "- Menu Nawigacja -> Powiększ, rolka myszki, klawisz CTRL+Strzałka góra"},
    {nullptr, "Pomniejszenie widoku", "- Menu Nawigacja -> Pomniejsz, rolka myszki, klawisz CTRL+Strzałka dół"},
    {nullptr, "Przesuwanie widoku", "- Strzałki góra, dół, lewo, prawo"},
    {nullptr, "Przesuwanie widoku",
     "- Za pomocą myszki. Wcisnąć lewy klawisz myszy i przesunąć w wybrane miejsce"},
    {"Ustawienia trivoleta:", "Ogólne", "- Menu Edycja -> Ustawienia trivoleta -> Ogólne"},
    {nullptr, "Kolorystyka", "- Menu Edycja -> Ustawienia trivoleta -> Kolorystyka"},
    {nullptr, "Tło", "- Menu Edycja -> Ustawienia trivoleta -> Tło"},
    {nullptr, "Wykończenie", "- Menu Edycja -> Ustawienia trivoleta -> Wykończenie"},
    {nullptr, "Tytuł i stopka", "- Menu Edycja -> Ustawienia trivoleta -> Tytuł i stopka"},
    {"Eksport danych:", "PDF", "- Menu Plik -> Eksportuj jako -> PDF"},
    {nullptr, "JPEG", "- Menu Plik -> Eksportuj jako -> JPEG"},
    {nullptr, "PNG", "- Menu Plik -> Eksportuj jako -> PNG"},
};

// The width of the first column in pixels, which lines up the explanations.
constexpr int kTabStopPx = 200;

} // namespace

// Each heading gives a bold row followed by an empty row, with an empty row before it unless it is
// the first. Every line then gives a two-column row.
QString TFormStartProgram::HelpText()
{
    QString html = QStringLiteral("<table cellspacing=0 cellpadding=1>");
    bool first = true;
    for (const HelpLine& line : kHelp) {
        if (line.heading) {
            if (!first)
                html += QStringLiteral("<tr><td colspan=2>&nbsp;</td></tr>");
            html += QStringLiteral("<tr><td colspan=2><b>%1</b></td></tr><tr><td colspan=2>&nbsp;</td></tr>")
                        .arg(QString::fromUtf8(line.heading).toHtmlEscaped());
            first = false;
        }
        // The first arg fills %1 with the width, which leaves %2 and %3 as the lowest markers for
        // the second arg. The escaping turns an arrow such as "->" into "-&gt;".
        html += QStringLiteral("<tr><td width=%1>%2</td><td>%3</td></tr>")
                    .arg(kTabStopPx)
                    .arg(QString::fromUtf8(line.label).toHtmlEscaped(),
                         QString::fromUtf8(line.explanation).toHtmlEscaped());
    }
    return html + QStringLiteral("</table>");
}

TFormStartProgram::TFormStartProgram(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(gProgramTitle);
    resize(764, 506);
    auto* pages = new QTabWidget(this);
    auto* page = new QWidget;
    HelpLabel = new QLabel(HelpText(), page);
    HelpLabel->setFont(QFont(QStringLiteral("Verdana"), 8));
    HelpLabel->setTextFormat(Qt::RichText);
    HelpLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(30, 20, 10, 0);
    pageLayout->addWidget(HelpLabel);
    pages->addTab(page, QStringLiteral("Szybki start"));

    AdvOfficeCheckBoxPokaz = new QCheckBox(QStringLiteral("Nie pokazuj więcej tego okna"), this);
    auto* zamknij = new QPushButton(QStringLiteral("Zamknij"), this);
    zamknij->setAutoDefault(false);
    connect(zamknij, &QPushButton::clicked, this, &QDialog::reject); // Esc does the same
    auto* bar = new QHBoxLayout;
    bar->addWidget(AdvOfficeCheckBoxPokaz);
    bar->addStretch();
    bar->addWidget(zamknij);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(bar);
}

void TFormStartProgram::showEvent(QShowEvent* event)
{
    setWindowTitle(gProgramTitle);
    // The check box is the inverse of gPokazOknoStart.
    AdvOfficeCheckBoxPokaz->setChecked(!gPokazOknoStart);
    QDialog::showEvent(event);
}

// The window's choice goes to gPokazOknoStart before the dialog closes, so the next showEvent
// reads it back.
void TFormStartProgram::done(int result)
{
    // Every way of closing (button, Esc, close box) ends here.
    gPokazOknoStart = !AdvOfficeCheckBoxPokaz->isChecked();
    QDialog::done(result);
}
