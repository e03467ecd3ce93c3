/*
 * Tests the person-chooser form by driving its widgets and keys and reading its rows back. The
 * fixture writes a four-person file into a temporary folder and points the form at an in-memory
 * database. Each test opens the form through Przygotuj followed by show, then reads the row ids in
 * display order. The sort column and direction live in globals, so SetUp and TearDown reset them
 * to keep one test's sort from reaching the next. Dialogs go to TTestDialogs, which records the
 * messages shown and hands out queued file choices.
 */
#include "ui/formlistaosobxq.h"

#include "genealogy/yk_nazwy.h"
#include "genealogy/yk_plik_builder.h"
#include "ui_test_support.h"

#include <QCheckBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before anything can show a message, so a failed load is recorded rather than
        // blocking on a real dialog.
        SetUiDialogs(&dialogs);
        // gSortTryb and gSortRosnaco outlive the form, so each test starts from -1 and ascending.
        gSortTryb = -1;
        gSortRosnaco = true;
        ASSERT_TRUE(dir.isValid());
        plik = dir.filePath(QStringLiteral("dane.yk8"));
        YkPlikBuilder b;
        // Only this person's birth date holds 1950, which the search "kow 1950" relies on to
        // narrow to one row.
        b.AddOsoba(1, QStringLiteral("Jan"), QStringLiteral("Kowalski")).dataUr = QStringLiteral("#115051950");
        // The fourth argument is the value the sex checkboxes filter on; person 4's value 2 passes
        // even with both boxes unchecked.
        b.AddOsoba(2, QStringLiteral("Anna"), QStringLiteral("Kowalska"), 0).dataUr = QStringLiteral("#101011960");
        auto& zmarly = b.AddOsoba(3, QStringLiteral("Piotr"), QStringLiteral("Nowak"));
        zmarly.zmarla = true;
        zmarly.dataUr = QStringLiteral("#100001940");
        // The first name holds <, > and &, which the preview test expects escaped.
        b.AddOsoba(4, QStringLiteral("Ola <i>&"), QStringLiteral("Lis"), 2);
        ASSERT_TRUE(b.Write(plik));
        // The form reads through baza, so an in-memory edit shows only when a refill is asked for.
        w.Baza = &baza;
    }
    void TearDown() override
    {
        SetUiDialogs(nullptr);
        gSortTryb = -1;
    }

    // With odswiez true the list is refilled from memory even when the file has not changed.
    void Pokaz(bool odswiez = false)
    {
        w.Przygotuj(plik, odswiez, dir.path());
        w.show();
    }

    // Ids in display order, rows 0 to Wiersze() - 1.
    std::vector<int32_t> Lista()
    {
        std::vector<int32_t> ids;
        for (int r = 0; r < w.Wiersze(); ++r)
            ids.push_back(w.IdWiersza(r));
        return ids;
    }

    TTestDialogs dialogs;
    QTemporaryDir dir;
    QString plik;
    YK_Baza baza;
    TFormListaOsobXQ w;
};

TEST_F(ChooserTest, ShowsTheLoadedFileSortedByNameWithItsCounter)
{
    Pokaz();
    // Name order ascending on column 2: Kowalska Anna, Kowalski Jan, Lis Ola, Nowak Piotr gives 2,
    // 1, 4, 3.
    EXPECT_EQ(Lista(), (std::vector<int32_t>{2, 1, 4, 3}));
    EXPECT_EQ(w.LabelIlosc->text(), QStringLiteral("Liczba osób spełniających kryteria: 4 z 4"));
    EXPECT_EQ(w.Strzalka(2), 1);
    EXPECT_EQ(w.TekstWiersza(1, 2), QStringLiteral("Kowalski Jan"));
    EXPECT_EQ(w.TekstWiersza(2, 4), QStringLiteral("?"));
    EXPECT_EQ(w.TekstWiersza(3, 8), QStringLiteral("+"));
    EXPECT_EQ(w.AdvEditPlikDane->text(), plik);
    EXPECT_TRUE(w.ListViewOsoby->isColumnHidden(3));
    EXPECT_FALSE(w.AdvGlowButtonZnajdz->isVisible());
}

TEST_F(ChooserTest, FiltersSearchAndClear)
{
    Pokaz();
    // Both words must match: only Kowalski has 1950 among his texts.
    w.EditSzukaj->setText(QStringLiteral("kow 1950"));
    EXPECT_EQ(Lista(), std::vector<int32_t>{1});
    EXPECT_EQ(w.LabelIlosc->text(), QStringLiteral("Liczba osób spełniających kryteria: 1 z 4"));
    // Both Kow… rows match, and neither Nowak nor Lis does.
    w.EditSzukaj->setText(QStringLiteral("k?w"));
    EXPECT_EQ(Lista(), (std::vector<int32_t>{2, 1}));
    w.EditSzukaj->clear();
    w.CheckBoxKobiety->click();
    w.CheckBoxMezczyzni->click();
    // With both sex boxes cleared, only person 4 remains.
    EXPECT_EQ(Lista(), std::vector<int32_t>{4}); // the third sex passes both
    w.CheckBoxZyjace->click();
    EXPECT_TRUE(Lista().empty());
    // F10 puts every filter back on and clears the search, so all four rows return.
    QTest::keyClick(w.EditSzukaj, Qt::Key_F10);
    EXPECT_TRUE(w.CheckBoxKobiety->isChecked());
    EXPECT_TRUE(w.CheckBoxZyjace->isChecked());
    EXPECT_EQ(w.Wiersze(), 4);
    // Unchecking the dead box drops Nowak Piotr (3) and keeps the order of the rest.
    w.CheckBoxZmarle->click();
    EXPECT_EQ(Lista(), (std::vector<int32_t>{2, 1, 4}));
}

TEST_F(ChooserTest, ColumnClicksSortAndFlip)
{
    Pokaz();
    w.ListViewOsobyColumnClick(6); // "Data ur."
    EXPECT_EQ(w.Strzalka(6), 1);
    EXPECT_EQ(w.Strzalka(2), 0);
    // Ascending dates: person 4 has none and comes first, then 1940 (3), 1950 (1) and 1960 (2)
    // last.
    EXPECT_EQ(Lista().front(), 4); // no date first
    EXPECT_EQ(Lista().back(), 2);
    w.ListViewOsobyColumnClick(6);
    EXPECT_EQ(w.Strzalka(6), -1);
    EXPECT_EQ(Lista().front(), 2);
    const std::vector<int32_t> przed = Lista();
    // A click on "Lp." keeps the rows as they are but clears every arrow, as the loop below
    // checks.
    w.ListViewOsobyColumnClick(1); // "Lp." does not sort
    EXPECT_EQ(Lista(), przed);
    for (int c = 0; c < 11; ++c)
        EXPECT_EQ(w.Strzalka(c), 0) << c;
}

TEST_F(ChooserTest, SingleSelectionAndTheKeys)
{
    w.PojedynczyWybor = true;
    Pokaz();
    EXPECT_EQ(w.ListViewOsoby->selectionMode(), QAbstractItemView::SingleSelection);
    // Closing without a choice leaves Wyniki empty and hides the form.
    w.AdvGlowButton4->click();
    EXPECT_TRUE(w.Wyniki.isEmpty());
    EXPECT_FALSE(w.isVisible());

    w.Przygotuj(plik, false, dir.path());
    w.show();
    QApplication::setActiveWindow(&w);
    w.EditSzukaj->setFocus();
    w.EditSzukaj->setText(QStringLiteral("kow"));
    // Down in the search field moves the focus into the list.
    QTest::keyClick(w.EditSzukaj, Qt::Key_Down);
    EXPECT_TRUE(w.ListViewOsoby->hasFocus());
    w.ListViewOsoby->selectRow(1);
    // Row 1 of the "kow" list is Kowalski Jan, so Return chooses id 1.
    QTest::keyClick(w.ListViewOsoby, Qt::Key_Return);
    EXPECT_EQ(w.Wyniki, QList<int>{1});
    EXPECT_FALSE(w.isVisible());
    // The list, its filters and its search text stay for the next showing.
    w.Przygotuj(plik, false, dir.path());
    w.show();
    EXPECT_EQ(w.EditSzukaj->text(), QStringLiteral("kow"));
    EXPECT_TRUE(w.Wyniki.isEmpty());
}

// The keys as a user presses them: typing a search, moving into the list and choosing with Enter.
TEST_F(ChooserTest, KeysFromTheSearchChooseTheRowTheyStandOn)
{
    // One key press with its modifiers, sent to whichever widget has focus.
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Key down{Qt::Key_Down, Qt::NoModifier}, up{Qt::Key_Up, Qt::NoModifier};
    struct Case {
        bool single;
        const char* typed;
        std::vector<Key> keys;  // Enter follows
        QList<int> chosen;
    };
    // With "kow" the list holds Kowalska Anna (2) and Kowalski Jan (1); "nowak" only Nowak Piotr (3).
    const Case cases[] = {
        {true, "kow", {down}, {2}},
        {true, "kow", {up}, {2}},
        {true, "kow", {down, down}, {1}},
        {true, "kow", {down, down, up}, {2}},
        {true, "nowak", {down}, {3}},
        {true, "nowak", {down, down}, {3}},
        {true, "kow", {down, {Qt::Key_Down, Qt::ControlModifier}}, {1}},
        {false, "kow", {down, {Qt::Key_Down, Qt::ControlModifier}}, {2, 1}},
        {false, "kow", {down, {Qt::Key_Down, Qt::ShiftModifier}}, {2, 1}},
        // Ctrl+Space unmarks the row the keys stand on: they move to the row still marked.
        {false, "kow", {down, {Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Space, Qt::ControlModifier}}, {2}},
    };
    // Each case starts with F10, since the form keeps the previous case's search and filters
    // between showings.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.single ? "single " : "several ") << c.typed << ", keys "
                                        << c.keys.size());
        w.PojedynczyWybor = c.single;
        w.Przygotuj(plik, false, dir.path());
        w.show();
        QApplication::setActiveWindow(&w);
        w.EditSzukaj->setFocus();
        QTest::keyClick(w.EditSzukaj, Qt::Key_F10);
        QTest::keyClicks(w.EditSzukaj, QString::fromUtf8(c.typed));
        for (const Key& k : c.keys) {
            // The first key goes to the search field, the later ones to the list once it has the
            // focus.
            QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
            // After every key the list must have the focus and its current row must also be a
            // selected row.
            ASSERT_TRUE(w.ListViewOsoby->hasFocus());
            const QModelIndex current = w.ListViewOsoby->currentIndex();
            ASSERT_TRUE(current.isValid());
            EXPECT_TRUE(w.ListViewOsoby->selectionModel()->isRowSelected(current.row(), QModelIndex()))
                << "the current row " << current.row() << " is a selected row";
        }
        QTest::keyClick(w.ListViewOsoby, Qt::Key_Return);
        EXPECT_EQ(w.Wyniki, c.chosen);
        EXPECT_FALSE(w.isVisible());
        // Hidden explicitly so the next case's show starts from a closed form.
        w.hide();
    }
}

TEST_F(ChooserTest, F2RefillsWithTheFiltersAsTheyStand)
{
    Pokaz();
    // setChecked sends no click, and only a click refills, so the four rows stay.
    w.CheckBoxZmarle->setChecked(false); // no click: nothing refills yet
    EXPECT_EQ(w.Wiersze(), 4);
    // F2 refills using the filters as they now stand, so the dead person drops out.
    QTest::keyClick(w.ListViewOsoby, Qt::Key_F2);
    EXPECT_EQ(Lista(), (std::vector<int32_t>{2, 1, 4}));
}

TEST_F(ChooserTest, TheHiddenChangeButtonLoadsAnotherFileSortedByName)
{
    Pokaz();
    // Sorting by date first shows that loading another file goes back to name order.
    w.ListViewOsobyColumnClick(6);
    YkPlikBuilder b;
    b.AddOsoba(1, QStringLiteral("Zenon"), QStringLiteral("Bąk"));
    b.AddOsoba(2, QStringLiteral("Adam"), QStringLiteral("Żak"));
    const QString inny = dir.filePath(QStringLiteral("inny.yk"));
    ASSERT_TRUE(b.Write(inny));
    dialogs.Files = {inny};
    w.AdvGlowButton6->click();
    EXPECT_EQ(dialogs.DialogTitles, QStringList{QStringLiteral("Wskaż plik z danymi genealogicznymi")});
    EXPECT_EQ(w.AdvEditPlikDane->text(), inny);
    EXPECT_EQ(w.OstatniWczytany(), inny);
    // Name order: Bąk (1) before Żak (2).
    EXPECT_EQ(Lista(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(w.Strzalka(2), 1);
    EXPECT_EQ(w.Strzalka(6), 0);
}

TEST_F(ChooserTest, SeveralSelectedRowsAreChosenInListOrder)
{
    Pokaz();
    // Row 3 is selected before row 0, yet the result follows list order.
    w.ListViewOsoby->selectionModel()->select(w.ListViewOsoby->model()->index(3, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.ListViewOsoby->selectionModel()->select(w.ListViewOsoby->model()->index(0, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.wybierzOsobe();
    // Row 0 holds id 2 and row 3 holds id 3.
    EXPECT_EQ(w.Wyniki, (QList<int>{2, 3}));
}

TEST_F(ChooserTest, PreviewFollowsTheSelectionWithEscapedText)
{
    Pokaz();
    // A selection starts the preview timer, and the label fills once the timer fires.
    w.ListViewOsoby->selectRow(2); // "Lis Ola <i>&"
    EXPECT_TRUE(w.TimerPokazZdjecie->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.HTMLStaticText1->text().isEmpty(); }, 60000));
    EXPECT_EQ(w.HTMLStaticText1->text(), QStringLiteral("<p align=\"center\">Ola &lt;i&gt;&amp;<BR>Lis</p>"));
    w.ListViewOsoby->selectRow(3);
    // The timer slot is called directly instead of waiting for the timer.
    w.TimerPokazZdjecieTimer();
    EXPECT_TRUE(w.HTMLStaticText1->text().contains(QStringLiteral("+?")));
}

TEST_F(ChooserTest, AFileIsLoadedAgainOnlyWhenItChanged)
{
    Pokaz();
    w.hide();
    // The edit is made only in memory; the file on disk stays as it was.
    baza.FindOsoba(1)->Imiona = QStringLiteral("Zmieniony");
    Pokaz();
    EXPECT_EQ(w.TekstWiersza(1, 2), QStringLiteral("Kowalski Jan")); // no refill asked, nothing reloaded
    w.hide();
    Pokaz(true);
    EXPECT_EQ(w.TekstWiersza(1, 2), QStringLiteral("Kowalski Zmieniony")); // refilled from memory
    w.hide();
    YkPlikBuilder b;
    // Rewriting the file on disk makes the next plain showing read it again.
    b.AddOsoba(7, QStringLiteral("Nowa"), QStringLiteral("Osoba z dysku"), 0);
    ASSERT_TRUE(b.Write(plik));
    Pokaz();
    EXPECT_EQ(Lista(), std::vector<int32_t>{7});
}

TEST_F(ChooserTest, AFileThatCannotBeLoadedGivesTheMessage)
{
    // This file was never written, so loading fails.
    plik = dir.filePath(QStringLiteral("brak.yk8"));
    Pokaz();
    EXPECT_EQ(dialogs.Messages,
              QStringList{QStringLiteral("Wystąpił błąd podczas wczytywania danych. Proszę wybrać inny plik z danymi!")});
    EXPECT_EQ(w.Wiersze(), 0);
    // After a failed load the counter shows zero of zero.
    EXPECT_EQ(w.LabelIlosc->text(), QStringLiteral("Liczba osób spełniających kryteria: 0 z 0"));
}

TEST_F(ChooserTest, AnEmptyGedcomFileGivesTheMessageAndTheNextFileLoads)
{
    const QString dane = plik;
    // A file with no bytes at all and a file holding only a UTF-8 byte-order mark must both fail
    // to load.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        plik = dir.filePath(QStringLiteral("pusty%1.ged").arg(bytes.size()));
        QFile file(plik);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Cleared each round so each check sees only the message from that round.
        dialogs.Messages.clear();
        Pokaz();
        EXPECT_EQ(dialogs.Messages, QStringList{QStringLiteral(
                                        "Wystąpił błąd podczas wczytywania danych. Proszę wybrać inny plik z danymi!")});
        EXPECT_EQ(w.Wiersze(), 0);
        w.hide();
        plik = dane;
        // A failed load does not stop the next valid file from loading all four rows.
        Pokaz();
        EXPECT_EQ(w.Wiersze(), 4);
        w.hide();
    }
}

} // namespace
