// The texts the windows show, read as the user reads them: captions, labels, list items, menus and hints.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTextDocument>

#include "ui/chartrenderer.h"
#include "ui/formedycjadanychsingle.h"
#include "ui/formlistaosobxq.h"
#include "ui/formmanager.h"
#include "ui/formstartprogram.h"
#include "ui/formustawienia.h"
#include "ui/formzleceniewydruku.h"
#include "ui/programstart.h"
#include "ui_test_support.h"

namespace {

// Text that Qt would not treat as rich text comes back unchanged; rich text is parsed so that its
// tags and entities do not take part in the comparisons.
QString Plain(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// Every text the window and its menus carry, whether the current page shows it or not.
QStringList ShownTexts(const QObject* window)
{
    // findChildren searches the whole tree under the window, so pages that are not showing still
    // contribute their texts.
    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>())
        texts << Plain(label->text());
    // Buttons give both the caption and the tooltip, because either may contain a checked phrase.
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        texts << button->text() << button->toolTip();
    for (const QGroupBox* group : window->findChildren<QGroupBox*>())
        texts << group->title();
    for (const QComboBox* list : window->findChildren<QComboBox*>()) {
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
    }
    for (const QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    }
    for (const QHeaderView* header : window->findChildren<QHeaderView*>()) {
        // A header without a model has no texts to read; skipping it avoids calling through a null
        // pointer.
        if (!header->model())
            continue;
        for (int i = 0; i < header->count(); ++i)
            texts << header->model()->headerData(i, header->orientation()).toString();
    }
    for (const QAction* action : window->findChildren<QAction*>())
        texts << action->text() << action->toolTip();
    // Tooltips and window titles of all widgets; most of them are empty and are dropped below.
    for (const QWidget* widget : window->findChildren<QWidget*>())
        texts << widget->toolTip() << widget->windowTitle();
    // Drops the many empty tooltips and titles, so only real texts are left to compare.
    texts.removeAll(QString());
    return texts;
}

struct VisibleTexts : testing::Test {
    TTestDialogs dialogs;

    void SetUp() override
    {
        ClearUserFolders();
        SetUiDialogs(&dialogs);
        CreateProgramObjects();
        CreateWindows();
        ChartRenderer::SetMessageHandler([](const QString&) {});
    }
    void TearDown() override
    {
        DestroyWindows();
        DestroyProgramObjects();
        SetUiDialogs(nullptr);
    }
    QStringList AllTexts() const
    {
        QStringList texts;
        // The six program windows whose texts are checked; they must all exist, which SetUp's
        // CreateWindows provides.
        for (const QObject* window : std::initializer_list<const QObject*>{
                 FormManager, FormUstawienia, FormStartProgram, FormListaOsobXQ, FormEdycjaDanychSingle,
                 FormZlecenieWydruku})
            texts << ShownTexts(window);
        return texts;
    }
};

TEST_F(VisibleTexts, ReadAsCorrectPolish)
{
    // The list is used for exact, whole-text matches; the joined string below is used for phrases
    // inside longer texts.
    const QStringList texts = AllTexts();
    // Joining with line breaks lets a phrase be found inside a text but never across two texts,
    // since no checked phrase contains a line break.
    const QString all = texts.join(QLatin1Char('\n'));
    // Each text as the user meets it, whole.
    for (const char* text : {
             "Lewy górny", "Prawy górny", "Lewy dolny", "Prawy dolny", "Tło i motyw graficzny",
             "  Domyślne ustawienia importu danych z pliku YK lub GEDCOM ",
             "Automatycznie sprawdzaj, czy jest nowa wersja", "Odstęp od tytułu", "taki jak ramka przy widoczności 100%",
             "na podstawie kolorów z pozycji 1 i 4, 5 i 8, 9 i 12 oraz 13 i 16",
             "  Importuj dane przodków (plik YK lub GEDCOM)", "Wybierz plik YK lub GEDCOM...", "Wybierz...",
             "Zmień...", "Ukryj linię z datami w 8. i 9. pokoleniu, gdy nie podano dat", "Mężczyźni", "Lp.",
             "Pokaż zdjęcie na trivolecie", "Zastosuj zmiany",
         })
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    // Within longer texts: the quick start and the print order.
    for (const char* part : {
             "- kliknięcie na trivolecie", "- podwójne kliknięcie na trivolecie lub klawisz ENTER",
             "Pomniejszenie widoku", "Ustawienia trivoleta:", "- menu Edycja -> Dane przodków -> Importuj...",
             "- menu Edycja -> Dane przodków -> Usuń dane z projektu...",
             "- Menu Edycja -> Ustawienia trivoleta -> Tytuł i stopka",
             "Po kliknięciu na przycisk Zamów wydruk plik do wydruku zostanie zaszyfrowany losowym hasłem i "
             "wysłany na serwer.",
         })
        EXPECT_TRUE(all.contains(QString::fromUtf8(part))) << part;
    // Nowhere: the misspellings, and a space before an ellipsis.
    for (const char* wrong : {"trivoletu", "Pomiejszenie", "Mężczyżni", "motwy", "Zasosuj", "zaszyfrowny",
                              "Domyślny ustawienia", "danym genealogicznymi", "Lewy góra", "Prawy góra", "Lewy dół",
                              "Prawy dół", "sprawdzaj czy", "od Tytułu", "ramki widoczności", "5 i 9", "(Plik YK",
                              "->Usuń", "na 8 i 9", "przycisk: ", " ..."})
        EXPECT_FALSE(all.contains(QString::fromUtf8(wrong))) << wrong;
}

} // namespace
