/*
 * A dialog that lists the persons of a YK database (Baza, otherwise gBazaYK), filters and sorts
 * them, and returns the IDs of the chosen rows in Wyniki. The caller sets it up with Przygotuj. On
 * show, FormShow clears Wyniki, then FormActivate loads the file if it is not the one last loaded,
 * or refills the list when asked. Every filter change and header click ends in WypelnijListe,
 * which rebuilds all rows of TListaOsobModel. A selection change restarts a 250 ms timer whose
 * timeout draws the topmost selected person's photo and description in the right-hand panel.
 */
#include "ui/formlistaosobxq.h"

#include "genealogy/yk_nazwy.h"
#include "genealogy/yk_zdjecia.h"
#include "render/rotate.h"
#include "services/regular_file.h"
#include "ui/tuidialogs.h"

#include <QAbstractTableModel>
#include <array>
#include <iterator>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kBladWczytania =
    QStringLiteral("Wystąpił błąd podczas wczytywania danych. Proszę wybrać inny plik z danymi!");
// Moving through rows faster than this draws only the last row's photo.
constexpr int kPodgladMs = 250;
constexpr int kMarginesZdjecia = 15;
constexpr int kZdjecieSzerokosc = 220;
constexpr int kZdjecieWysokosc = 260;
// The index of "Nazwisko i imię" in kKolumny; the two must change together.
constexpr int kKolumnaNazwa = 2;

struct Kolumna {
    const char* naglowek;
    int tag;   // the sort mode it selects; 1 or less does not sort
    int width; // 0: not shown; -1: the default width
};

// Model column i shows text i of WierszOsoby, so this table and those texts must keep the same
// order. Column 0 and "Rodowe" are hidden, and "Lp." and "Plik" do not sort.
constexpr Kolumna kKolumny[] = {
    {"", 1, 0},
    {"Lp.", 1, 50},
    {"Nazwisko i imię", kSortNazwa, 150},
    {"Rodowe", kSortRodowe, 0},
    {"Płeć", kSortPlec, 40},
    {"ID", kSortIdentyfikator, 70},
    {"Data ur.", kSortDataUr, 100},
    {"Miejsce ur.", kSortMiejsceUr, 80},
    {"Data zg.", kSortDataZg, 100},
    {"Miejsce zg.", kSortMiejsceZg, 100},
    {"Plik", 0, 200},
};
constexpr int kKolumnyCount = int(std::size(kKolumny));

} // namespace

// The rows of the list: each owns a copy of its person and the texts of its columns.
class TListaOsobModel : public QAbstractTableModel {
public:
    // The copy of the person keeps its ID and photo id for the selection and the preview,
    // independent of later changes to the database.
    struct Wiersz {
        YK_Osoba osoba;
        QStringList teksty;
    };

    explicit TListaOsobModel(QObject* parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A flat table: no row has children.
        return parent.isValid() ? 0 : int(wiersze.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : kKolumnyCount;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // Only the display role has data; a column with no text shows empty.
        return wiersze[size_t(index.row())].teksty.value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= kKolumnyCount)
            return {};
        if (role == Qt::DisplayRole)
            return QString::fromUtf8(kKolumny[section].naglowek);
        // The arrow state of each column: 1 draws an up arrow, -1 a down arrow and 0 none.
        if (role == Qt::DecorationRole && strzalki[size_t(section)] != 0)
            return QApplication::style()->standardIcon(strzalki[size_t(section)] > 0 ? QStyle::SP_ArrowUp
                                                                                        : QStyle::SP_ArrowDown);
        return {};
    }
    void Ustaw(std::vector<Wiersz>&& nowe)
    {
        // A model reset also clears the view's selection and current row, so each refill starts
        // with nothing selected.
        beginResetModel();
        wiersze = std::move(nowe);
        endResetModel();
    }
    void UstawStrzalke(int column, int kierunek)
    {
        // column must lie in 0 to kKolumnyCount - 1; it is not checked.
        strzalki[size_t(column)] = kierunek;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }

    std::vector<Wiersz> wiersze;
    std::array<int, kKolumnyCount> strzalki{};
};

namespace {

// The photo paint box: its painting is the window's.
class TZdjecieBox : public QWidget {
public:
    TZdjecieBox(TFormListaOsobXQ* okno, QWidget* parent) : QWidget(parent), okno_(okno)
    {
        setFixedSize(kZdjecieSzerokosc, kZdjecieWysokosc);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        okno_->PaintBoxZdjeciePaint(p);
    }

private:
    TFormListaOsobXQ* okno_;
};

// The list of persons, whose current row is always a selected one: the keys and the focus that would only
// move the current row (the first row on entering the list, Ctrl with an arrow) select it as well.
class TListaOsobView : public QTableView {
public:
    using QTableView::QTableView;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override
    {
        const QItemSelectionModel::SelectionFlags flags = QTableView::selectionCommand(index, event);
        // NoUpdate means the key would move only the current index, so its row is selected
        // instead. Mouse events keep the default behaviour.
        if (event && event->type() == QEvent::KeyPress && index.isValid() && flags == QItemSelectionModel::NoUpdate)
            return QItemSelectionModel::Select | QItemSelectionModel::Rows;
        return flags;
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QTableView::focusInEvent(event);
        const QModelIndex current = currentIndex();
        if (current.isValid() && !selectionModel()->isRowSelected(current.row(), QModelIndex()))
            selectionModel()->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

QCheckBox* Check(const QString& text, bool checked, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setChecked(checked);
    return box;
}

QPushButton* Button(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false); // Enter belongs to the list
    return button;
}

} // namespace

TFormListaOsobXQ::TFormListaOsobXQ(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Wybierz osobę"));

    auto* filtry = new QGroupBox(QStringLiteral("  Pokaż tylko osoby spełniające kryteria  "), this);
    EditSzukaj = new QLineEdit(filtry);
    AdvGlowButtonZnajdz = Button(QStringLiteral("Znajdź (F2)"), filtry);
    // The button is hidden, yet F2 still presses it through FormShortCut, and typing searches
    // anyway through textChanged.
    AdvGlowButtonZnajdz->hide();
    AdvGlowButtonWyczysc = Button(QStringLiteral("Wyczyść (F10)"), filtry);
    CheckBoxKobiety = Check(QStringLiteral("Kobiety"), true, filtry);
    CheckBoxMezczyzni = Check(QStringLiteral("Mężczyźni"), true, filtry);
    CheckBoxZyjace = Check(QStringLiteral("Osoby żyjące"), true, filtry);
    CheckBoxZmarle = Check(QStringLiteral("Osoby zmarłe"), true, filtry);
    AdvOfficeCheckBoxZdjecieDomyslne = Check(QStringLiteral("Zdjęcie domyślne"), false, filtry);
    AdvOfficeCheckBoxShowOnyl200 = Check(QStringLiteral("Pokaż tylko 200 wyników"), true, filtry);
    auto* szukajRow = new QHBoxLayout;
    szukajRow->addWidget(EditSzukaj, 1);
    szukajRow->addWidget(AdvGlowButtonZnajdz);
    szukajRow->addWidget(AdvGlowButtonWyczysc);
    auto* checks = new QHBoxLayout;
    for (QCheckBox* box : {CheckBoxKobiety, CheckBoxMezczyzni, CheckBoxZyjace, CheckBoxZmarle,
                           AdvOfficeCheckBoxZdjecieDomyslne, AdvOfficeCheckBoxShowOnyl200})
        checks->addWidget(box);
    checks->addStretch(1);
    auto* filtryLayout = new QVBoxLayout(filtry);
    filtryLayout->addWidget(new QLabel(QStringLiteral("Imię, Nazwisko, Rodowe, Daty (tylko rok), Identyfikator"), filtry));
    filtryLayout->addLayout(szukajRow);
    filtryLayout->addLayout(checks);

    GroupPlikDane = new QGroupBox(QStringLiteral("  Domyślny plik z danymi genealogicznymi "), this);
    AdvEditPlikDane = new QLineEdit(GroupPlikDane);
    AdvEditPlikDane->setReadOnly(true);
    AdvGlowButton6 = Button(QStringLiteral("Zmień..."), GroupPlikDane);
    auto* plikLayout = new QHBoxLayout(GroupPlikDane);
    plikLayout->addWidget(new QLabel(QStringLiteral("Format YK"), GroupPlikDane));
    plikLayout->addWidget(AdvEditPlikDane, 1);
    plikLayout->addWidget(AdvGlowButton6);
    GroupPlikDane->hide();

    LabelIlosc = new QLabel(this);
    model_ = new TListaOsobModel(this);
    ListViewOsoby = new TListaOsobView(this);
    ListViewOsoby->setModel(model_);
    ListViewOsoby->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListViewOsoby->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListViewOsoby->setShowGrid(true);
    ListViewOsoby->setSortingEnabled(false);
    ListViewOsoby->setWordWrap(false);
    ListViewOsoby->verticalHeader()->hide();
    ListViewOsoby->verticalHeader()->setDefaultSectionSize(ListViewOsoby->fontMetrics().height() + 6);
    ListViewOsoby->horizontalHeader()->setSectionsClickable(true);
    ListViewOsoby->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The last column, "Plik", takes the remaining width.
    ListViewOsoby->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < kKolumnyCount; ++c) {
        // A width of 0 hides the column, and -1 leaves Qt's default width.
        if (kKolumny[c].width == 0)
            ListViewOsoby->setColumnHidden(c, true);
        else if (kKolumny[c].width > 0)
            ListViewOsoby->setColumnWidth(c, kKolumny[c].width);
    }
    // A selected row stays marked when the list loses the focus.
    QPalette palette = ListViewOsoby->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    ListViewOsoby->setPalette(palette);

    PaintBoxZdjecie = new TZdjecieBox(this, this);
    HTMLStaticText1 = new QLabel(this);
    HTMLStaticText1->setTextFormat(Qt::RichText);
    HTMLStaticText1->setWordWrap(true);
    HTMLStaticText1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    HTMLStaticText1->setFixedWidth(kZdjecieSzerokosc);
    auto* podgladLayout = new QVBoxLayout;
    podgladLayout->addWidget(PaintBoxZdjecie);
    podgladLayout->addWidget(HTMLStaticText1);
    podgladLayout->addStretch(1);
    auto* srodek = new QHBoxLayout;
    srodek->addWidget(ListViewOsoby, 1);
    srodek->addLayout(podgladLayout);

    AdvGlowButton4 = Button(QStringLiteral("Wybierz"), this);
    AdvGlowButton3 = Button(QStringLiteral("Zamknij"), this);
    auto* dol = new QHBoxLayout;
    dol->addStretch(1);
    dol->addWidget(AdvGlowButton4);
    dol->addWidget(AdvGlowButton3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filtry);
    layout->addWidget(GroupPlikDane);
    layout->addWidget(LabelIlosc);
    layout->addLayout(srodek, 1);
    layout->addLayout(dol);

    TimerPokazZdjecie = new QTimer(this);
    // It is single shot, and ListViewOsobySelectItem restarts it, so the preview waits until the
    // selection has stopped changing for 250 ms.
    TimerPokazZdjecie->setSingleShot(true);
    TimerPokazZdjecie->setInterval(kPodgladMs);

    connect(AdvGlowButtonZnajdz, &QPushButton::clicked, this, [this] { ZnajdzDane(); });
    connect(EditSzukaj, &QLineEdit::textChanged, this, [this] { ZnajdzDane(); });
    for (QCheckBox* box : {CheckBoxKobiety, CheckBoxMezczyzni, CheckBoxZyjace, CheckBoxZmarle,
                           AdvOfficeCheckBoxZdjecieDomyslne, AdvOfficeCheckBoxShowOnyl200})
        connect(box, &QCheckBox::clicked, this, [this] { ZnajdzDane(); });
    connect(AdvGlowButtonWyczysc, &QPushButton::clicked, this, [this] { wyczyscfiltr(); });
    connect(AdvGlowButton4, &QPushButton::clicked, this, [this] { wybierzOsobe(); });
    connect(AdvGlowButton3, &QPushButton::clicked, this, [this] { AdvGlowButton3Click(); });
    connect(AdvGlowButton6, &QPushButton::clicked, this, [this] { AdvGlowButton6Click(); });
    connect(ListViewOsoby, &QTableView::doubleClicked, this, [this] { wybierzOsobe(); });
    connect(ListViewOsoby->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ListViewOsobyColumnClick(column); });
    // BiezacyZaznaczony runs first, so the current row is settled before the preview timer
    // restarts.
    connect(ListViewOsoby->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        BiezacyZaznaczony();
        ListViewOsobySelectItem();
    });
    connect(TimerPokazZdjecie, &QTimer::timeout, this, [this] { TimerPokazZdjecieTimer(); });
    // Every child created by now sends its key presses to eventFilter, so F2, F10, the arrows and
    // Enter work from whichever control has the focus. Children added later are not filtered.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    resize(1000, 640);
}

TFormListaOsobXQ::~TFormListaOsobXQ() = default;

YK_Baza* TFormListaOsobXQ::Db() const
{
    // Baza when it is set, otherwise the program-wide gBazaYK. Either may be null, so the callers
    // that read the database check for that first.
    return Baza ? Baza : gBazaYK;
}

void TFormListaOsobXQ::Przygotuj(const QString& plik, bool odswiez, const QString& folderCache)
{
    doWczytania_ = true;
    // This only records the request, and loading waits for the next FormActivate. The file is
    // reloaded only when ostatni_ does not hold this same file.
    przeladuj_ = !ostatni_.TenSam(plik);
    odswiez_ = odswiez;
    plik_ = plik;
    FolderCache = folderCache;
}

YK_FiltrOsob TFormListaOsobXQ::Filtr() const
{
    YK_FiltrOsob f;
    f.Szukaj = EditSzukaj->text();
    f.Kobiety = CheckBoxKobiety->isChecked();
    f.Mezczyzni = CheckBoxMezczyzni->isChecked();
    f.Zyjace = CheckBoxZyjace->isChecked();
    f.Zmarle = CheckBoxZmarle->isChecked();
    f.ZdjecieDomyslne = AdvOfficeCheckBoxZdjecieDomyslne->isChecked();
    f.Tylko200 = AdvOfficeCheckBoxShowOnyl200->isChecked();
    return f;
}

void TFormListaOsobXQ::WypelnijListe()
{
    if (!Db())
        return;
    // While no sort mode has been chosen (gSortTryb -1), each refill sorts by name first and puts
    // the arrow on the name column.
    if (gSortTryb == -1) {
        SortOsoby(*Db(), kSortNazwa, rosnaco_);
        model_->UstawStrzalke(kKolumnaNazwa, 1);
    }
    // The database positions of the persons that pass the filter, in list order; Lp. numbers them
    // from 1.
    const std::vector<int> pozycje = lista_.Wybierz(*Db(), Filtr());
    std::vector<TListaOsobModel::Wiersz> wiersze;
    wiersze.reserve(pozycje.size());
    int lp = 0;
    for (int i : pozycje) {
        const YK_Osoba& osoba = *Db()->GetOsoba(i);
        wiersze.push_back({osoba, WierszOsoby(*Db(), osoba, ++lp)});
    }
    // Repainting is paused while the rows are swapped.
    ListViewOsoby->setUpdatesEnabled(false);
    model_->Ustaw(std::move(wiersze));
    ListViewOsoby->setUpdatesEnabled(true);
    // The shown count against the size of the whole database.
    LabelIlosc->setText(LicznikOsob(model_->rowCount(), Db()->GetOsobaCount()));
}

void TFormListaOsobXQ::FormShow()
{
    if (pierwszyShow_) {
        WypelnijListe();
        pierwszyShow_ = false;
    }
    // Cleared on every show, so a cancelled pick returns no IDs left from an earlier one.
    Wyniki.clear();
    // Single or extended selection is set on each show from PojedynczyWybor.
    ListViewOsoby->setSelectionMode(PojedynczyWybor ? QAbstractItemView::SingleSelection
                                                    : QAbstractItemView::ExtendedSelection);
}

void TFormListaOsobXQ::Zaladuj(const QString& plik)
{
    if (!Db())
        return;
    // On success the file is recorded in ostatni_, which Przygotuj compares against; on failure
    // the record is dropped. The filter lists are prepared in both cases.
    if (Db()->Import(plik, true, FolderCache)) {
        AdvEditPlikDane->setText(plik);
        ostatni_.Zapamietaj(plik);
    } else {
        ostatni_.Zapomnij();
        UiDialogs().Message(ZPowodemOdczytu(kBladWczytania, Db()->BladOdczytu));
    }
    lista_.Przygotuj(*Db());
}

void TFormListaOsobXQ::FormActivate()
{
    if (!doWczytania_)
        return;
    // A reload reapplies the remembered sort and resets the filters, while a plain refresh keeps
    // the filters as they are.
    if (przeladuj_) {
        Zaladuj(plik_);
        if (Db() && gSortTryb != -1)
            SortOsoby(*Db(), gSortTryb, gSortRosnaco);
        wyczyscfiltr();
    } else if (odswiez_) {
        WypelnijListe();
    }
    // Cleared so that a later activation without Przygotuj does nothing.
    doWczytania_ = false;
}

void TFormListaOsobXQ::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // While pierwszyShow_ is set, FormShow fills the list from the database as it stands, before
    // FormActivate loads any file.
    FormShow();
    FormActivate();
}

bool TFormListaOsobXQ::FormShortCut(int key)
{
    switch (key) {
    case Qt::Key_F2:
        AdvGlowButtonZnajdz->click();
        return true;
    case Qt::Key_F10:
        AdvGlowButtonWyczysc->click();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Up or Down in the search box enters the list at its first row. With no rows the key is
        // left to the edit, and when the list is hidden or disabled the key is still consumed.
        if (EditSzukaj->hasFocus() && model_->rowCount() > 0) {
            if (ListViewOsoby->isEnabled() && ListViewOsoby->isVisible()) {
                // The list is entered at its first row, which the key selects.
                UstawBiezacy(0);
                ListViewOsoby->setFocus(Qt::OtherFocusReason);
            }
            return true;
        }
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter picks only from the list; anywhere else it goes on to the control.
        if (ListViewOsoby->hasFocus() && model_->rowCount() > 0) {
            wybierzOsobe();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool TFormListaOsobXQ::eventFilter(QObject* watched, QEvent* event)
{
    // A true result from FormShortCut consumes the key press before the child sees it.
    if (event->type() == QEvent::KeyPress && FormShortCut(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFormListaOsobXQ::ZnajdzDane()
{
    WypelnijListe();
}

void TFormListaOsobXQ::wyczyscfiltr()
{
    // setChecked does not emit clicked, so these resets start no refill of their own.
    for (QCheckBox* box : {CheckBoxMezczyzni, CheckBoxKobiety, CheckBoxZmarle, CheckBoxZyjace})
        box->setChecked(true);
    AdvOfficeCheckBoxZdjecieDomyslne->setChecked(false);
    {
        const QSignalBlocker blocker(EditSzukaj); // one refill, not two
        EditSzukaj->clear();
    }
    WypelnijListe();
}

void TFormListaOsobXQ::wybierzOsobe()
{
    Wyniki.clear();
    // IDs are collected in row order from the top. With nothing selected Wyniki is empty and the
    // dialog still accepts.
    for (int row = 0; row < model_->rowCount(); ++row)
        if (ListViewOsoby->selectionModel()->isRowSelected(row, QModelIndex()))
            Wyniki.append(model_->wiersze[size_t(row)].osoba.ID);
    accept();
}

void TFormListaOsobXQ::ListViewOsobyColumnClick(int column)
{
    if (column < 0 || column >= kKolumnyCount)
        return;
    const int tag = kKolumny[column].tag;
    bool powtorka = false;
    // Columns 0 and 1 never get an arrow, because their tags do not sort, so the scan starts at
    // the name column. For example, a first click on "Data ur." sorts with rosnaco_ true and an up
    // arrow. A second click finds that arrow, flips rosnaco_ to false and shows a down arrow. A
    // click on "Płeć" then starts again with rosnaco_ true.
    for (int c = kKolumnaNazwa; c < kKolumnyCount; ++c) {
        if (model_->strzalki[size_t(c)] != 0 && kKolumny[c].tag == tag)
            powtorka = true;
        if (model_->strzalki[size_t(c)] != 0)
            model_->UstawStrzalke(c, 0);
    }
    rosnaco_ = powtorka ? !rosnaco_ : true;
    // "Lp." and "Plik" only clear the arrows and refill the list in the database's current order.
    if (tag > 1) {
        model_->UstawStrzalke(column, rosnaco_ ? 1 : -1);
        if (Db())
            SortOsoby(*Db(), tag, rosnaco_);
    }
    WypelnijListe();
}

void TFormListaOsobXQ::UstawBiezacy(int row)
{
    // Column 0 is hidden, so the current cell lands on "Lp.". The loop stops at the last column
    // even if every column before it is hidden.
    int column = 0;
    while (column < kKolumnyCount - 1 && ListViewOsoby->isColumnHidden(column))
        ++column;
    ListViewOsoby->selectionModel()->setCurrentIndex(model_->index(row, column),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TFormListaOsobXQ::BiezacyZaznaczony()
{
    // A row the user unmarked does not stay the current one: the current row moves to a marked row, or
    // there is none.
    QItemSelectionModel& wybor = *ListViewOsoby->selectionModel();
    const QModelIndex biezacy = wybor.currentIndex();
    if (!biezacy.isValid() || wybor.isRowSelected(biezacy.row(), QModelIndex()))
        return;
    const QModelIndexList wiersze = wybor.selectedRows(biezacy.column());
    // NoUpdate moves the current index without touching the selection, and selectedRows keeps the
    // old column.
    wybor.setCurrentIndex(wiersze.isEmpty() ? QModelIndex() : wiersze.first(), QItemSelectionModel::NoUpdate);
}

void TFormListaOsobXQ::ListViewOsobySelectItem()
{
    TimerPokazZdjecie->stop();
    // Stopping and then starting restarts the full 250 ms.
    TimerPokazZdjecie->start();
}

void TFormListaOsobXQ::TimerPokazZdjecieTimer()
{
    TimerPokazZdjecie->stop();
    // The picture is made on first use at the box's size, 220 by 260.
    if (podglad_.isNull())
        podglad_ = QImage(PaintBoxZdjecie->size(), QImage::Format_RGB32);
    HTMLStaticText1->clear();
    const QModelIndexList rows = ListViewOsoby->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& index : rows)
        first = first == -1 ? index.row() : std::min(first, index.row());
    if (first >= 0 && Db()) {
        const YK_Osoba& osoba = model_->wiersze[size_t(first)].osoba;
        // An IdZdjecia of -1 means no photo, and the path passed on is then empty.
        const QString plik = osoba.IdZdjecia == -1
                                 ? QString()
                                 : ResolveMultimediaPath(*Db(), Db()->GetZdjecieFile(osoba.IdZdjecia, true));
        // The picture is filled white before each drawing, so nothing of the previous person's
        // photo remains.
        podglad_.fill(Qt::white);
        DrawPictureInRect(nullptr, &podglad_, 0, 0, podglad_.width(), podglad_.height(), kMarginesZdjecia, true,
                          QString(), plik, 0xFFFFFF, true, nullptr, nullptr, nullptr, false, true, true);
        HTMLStaticText1->setText(OpisOsobyHtml(osoba));
    } else {
        // With no selection or no database the panel shows a blank white picture and no
        // description.
        podglad_.fill(Qt::white);
    }
    PaintBoxZdjecie->update();
}

void TFormListaOsobXQ::PaintBoxZdjeciePaint(QPainter& painter)
{
    // Nothing is drawn until the first timeout creates the picture.
    if (!podglad_.isNull())
        painter.drawImage(0, 0, podglad_);
}

void TFormListaOsobXQ::AdvGlowButton3Click()
{
    reject();
}

void TFormListaOsobXQ::AdvGlowButton6Click()
{
    const QString plik = UiDialogs().OpenFile(QString(), QStringLiteral("Plik w formacie YK (*.yk8 *.yk)"),
                                              QStringLiteral("Wskaż plik z danymi genealogicznymi"));
    if (plik.isEmpty())
        return;
    AdvEditPlikDane->setText(plik);
    Zaladuj(plik);
    WypelnijListe();
    // With rosnaco_ false, the click below ends with rosnaco_ true either way: a repeat click
    // flips false to true, and a first click sets true.
    rosnaco_ = false;
    ListViewOsobyColumnClick(kKolumnaNazwa);
}

int TFormListaOsobXQ::Wiersze() const
{
    return model_->rowCount();
}

int32_t TFormListaOsobXQ::IdWiersza(int row) const
{
    // row must be in 0 to Wiersze() - 1; it is not checked.
    return model_->wiersze[size_t(row)].osoba.ID;
}

QString TFormListaOsobXQ::TekstWiersza(int row, int column) const
{
    // A column without text gives an empty string; the row is not checked.
    return model_->wiersze[size_t(row)].teksty.value(column);
}

int TFormListaOsobXQ::Strzalka(int column) const
{
    // 0 means no arrow, 1 up and -1 down, as in headerData.
    return model_->strzalki[size_t(column)];
}
