/*
 * Fills a chart project with a proband and that person's ancestors, read from a genealogy data
 * file. WczytajDanePrzodkow loads the file, finds the proband by id or cross-reference, and
 * settles the couple layout through TQ_PrzodkowiePytania. Only after all of that does it empty the
 * cells and hand placement to a TQ_Wstawianie. The placement puts the parents of the person in
 * cell n into cells 2n and 2n + 1, recursively. It stores each picture file once per import and
 * caches the outcome. ImportZLiniiPolecen checks the command-line words, finds the person and runs
 * the same import. KomunikatPrzodkow turns each result into the user's message.
 */
#include "genealogy/przodkowie.h"

#include "genealogy/yk_nazwy.h"
#include "genealogy/yk_zdjecia.h"
#include "render/picture_file_check.h"
#include "services/globalneunit.h"
#include "services/regular_file.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

const QString kPytanieBezZwiazku = QStringLiteral(
    "Aktualny układ projektu to: [Probant ukryty (trivolet dla małżonków)]. Wybrana osoba nie ma związków!\n\n"
    "Czy wczytać dane rodziców tej osoby, a tę osobę ustawić jako ukrytego probanta?");
const QString kWyborZwiazkuTytul = QStringLiteral("Wybór związku");
const QString kWyborZwiazkuTresc =
    QStringLiteral("Probant ma kilka związków. Wybierz związek, który ma być użyty w tym projekcie.");
const QString kUwagaTytul = QStringLiteral("Uwaga");

namespace {

// Nine generations fill cells 1 to 511. With the proband in cell 1, generation 9 holds cells 256
// to 511. In the couple layout the proband and spouse start one generation lower, so the limit is
// 8: cell 2's line reaches cells 256 to 383, and cell 3's line reaches 384 to 511.
constexpr int kMaxPokolen = 9;
constexpr int kUkladPara = 1; // ViewType of the hidden proband for a couple

// Parallel lists: nazwy[i] names the partner in family rodziny[i]. The names become the dialog's
// choices, and the chosen index selects the family.
struct Partnerzy {
    QStringList nazwy;
    std::vector<int32_t> rodziny;
};

// One entry per union whose family and other partner both exist, in the order of the proband's unions.
Partnerzy ListaPartnerow(YK_Baza& baza, const YK_Osoba& probant)
{
    Partnerzy lista;
    for (int i = 0; i < probant.GetRodzinaCount(); ++i) {
        const YK_Rodzina* rodzina = ZnajdzRodzine(baza, probant.GetRodzinaId(i));
        if (!rodzina)
            continue;
        const YK_Osoba* partner = baza.FindOsoba(Partner(*rodzina, probant.ID));
        if (!partner)
            continue;
        // This is the same description TenSamWybor compares against, so the dialog shows partners
        // just as the chooser shows persons.
        lista.nazwy << FormatOsobaName(*partner, 4);
        lista.rodziny.push_back(rodzina->ID);
    }
    return lista;
}

// Returns -1 when the family is missing or when its other partner is not in the database.
int32_t PartnerRodziny(YK_Baza& baza, int32_t rodzinaId, int32_t probantId)
{
    const YK_Rodzina* rodzina = ZnajdzRodzine(baza, rodzinaId);
    if (!rodzina)
        return -1;
    const int32_t id = Partner(*rodzina, probantId);
    return baza.FindOsoba(id) ? id : -1;
}

// The couple layout's decisions, asked before anything changes. False when the import must stop.
bool UstalPare(YK_Baza& baza, const YK_Osoba& probant, TQ_PrzodkowiePytania& pytania, bool& para,
               int32_t& spouseId)
{
    // Outside the couple layout there is no spouse. The caller's -1 stays as it is.
    spouseId = -1;
    if (!para)
        return true;
    if (probant.GetRodzinaCount() == 0) {
        if (!pytania.UkrytyProbantBezZwiazku(kPytanieBezZwiazku, kUwagaTytul))
            return false;
        // Switching off para makes WstawWszystkich place the proband in cell 1, as in the other
        // layouts.
        para = false; // placed as in the other layouts
        return true;
    }
    // With a single union no question is asked. A missing partner leaves spouseId -1, and cell 3
    // then stays empty.
    if (probant.GetRodzinaCount() == 1) {
        spouseId = PartnerRodziny(baza, probant.GetRodzinaId(0), probant.ID);
        return true;
    }
    const Partnerzy lista = ListaPartnerow(baza, probant);
    // Several unions, but none with an existing partner, ends the import as Przerwano.
    if (lista.rodziny.empty())
        return false;
    int wybor = 0;
    // When only one union lists a partner, it is taken without asking.
    if (lista.rodziny.size() > 1) {
        wybor = pytania.WybierzZwiazek(kWyborZwiazkuTytul, kWyborZwiazkuTresc, lista.nazwy);
        // An index outside the list counts the same as a cancel.
        if (wybor < 0 || size_t(wybor) >= lista.rodziny.size())
            return false;
    }
    spouseId = PartnerRodziny(baza, lista.rodziny[size_t(wybor)], probant.ID);
    return true;
}

// The person the user chose: the one with the stored id, while the chooser shows it as it did then.
bool TenSamWybor(const YK_Osoba* osoba, const TQ_ImportPrzodkow& import)
{
    // The id alone is not enough: the description must still match what the chooser showed when
    // the choice was stored.
    return osoba && osoba->ID == import.ProbantID && FormatOsobaName(*osoba, 4) == import.ProbantOpis;
}

TQ_WynikPrzodkow ZnajdzProbanta(YK_Baza& baza, const TQ_ImportPrzodkow& import, const YK_Osoba*& probant)
{
    probant = nullptr;
    // A file whose suffix is not GED is searched by id only, with no description check.
    if (!JestPlikiemGedcom(import.PlikYK)) {
        probant = baza.FindOsoba(import.ProbantID);
        return probant ? TQ_WynikPrzodkow::Wczytano : TQ_WynikPrzodkow::BrakOsoby;
    }
    if (import.ProbantXref.isEmpty()) {
        const YK_Osoba* osoba = baza.FindOsoba(import.ProbantID);
        if (!TenSamWybor(osoba, import))
            return TQ_WynikPrzodkow::OsobaNiezgodna;
        probant = osoba;
        return TQ_WynikPrzodkow::Wczytano;
    }
    const std::vector<YK_Osoba*> osoby = baza.FindOsobyXref(import.ProbantXref);
    if (osoby.empty())
        return TQ_WynikPrzodkow::BrakOsoby;
    // A single holder of the cross-reference is taken without any description check.
    if (osoby.size() == 1) {
        probant = osoby.front();
        return TQ_WynikPrzodkow::Wczytano;
    }
    const auto wybrany = [&](const YK_Osoba* osoba) { return TenSamWybor(osoba, import); };
    // Exactly one holder must match the stored choice. With none or with two, it cannot tell them
    // apart.
    if (std::count_if(osoby.begin(), osoby.end(), wybrany) != 1)
        return TQ_WynikPrzodkow::XrefPowtorzony;
    probant = *std::find_if(osoby.begin(), osoby.end(), wybrany);
    return TQ_WynikPrzodkow::Wczytano;
}

} // namespace

TQ_WynikPrzodkow WczytajDanePrzodkow(TQ_TrivoletProjekt& projekt, YK_Baza& baza, const TQ_ImportPrzodkow& import,
                                     TQ_PrzodkowiePytania& pytania)
{
    // An id of -1 means no proband was chosen, so nothing is loaded.
    if (import.ProbantID == -1)
        return TQ_WynikPrzodkow::BrakProbanta;
    baza.CzytajDrugieImie = true;
    if (!baza.Import(import.PlikYK, true, import.FolderCache))
        return TQ_WynikPrzodkow::BladPliku;
    const YK_Osoba* probant = nullptr;
    const TQ_WynikPrzodkow znaleziony = ZnajdzProbanta(baza, import, probant);
    // ZnajdzProbanta sets the proband only together with Wczytano, so any other result is passed
    // on unchanged.
    if (!probant)
        return znaleziony;
    bool para = projekt.Parametry.ViewType == kUkladPara;
    int32_t spouseId = -1;
    // The questions come before ClearAll, so a refusal or cancel leaves the project's cells and
    // fields untouched.
    if (!UstalPare(baza, *probant, pytania, para, spouseId))
        return TQ_WynikPrzodkow::Przerwano;

    projekt.Dane.ClearAll();
    projekt.PlikYK = import.PlikYK;
    projekt.ProbantOpis = import.ProbantOpis;
    projekt.ProbantID = probant->ID;
    // The proband's current id and cross-reference are stored, not the ones asked for. The next
    // import can then find the same person again.
    projekt.ProbantXref = probant->GedcomXref;
    if (import.ZmienTytul)
        projekt.Naglowek.Item(1).Tresc = projekt.ProbantOpis;
    gFormatDaty = gFormatDatyGlobal;
    // The TQ_Wstawianie is a temporary, so its photo cache lasts for this one placement only.
    TQ_Wstawianie(projekt, baza, import.PokazZdjecia).WstawWszystkich(*probant, para, spouseId);
    return TQ_WynikPrzodkow::Wczytano;
}

QString KomunikatPrzodkow(TQ_WynikPrzodkow wynik, const QString& plikYK, const QString& xref, int bladOdczytu)
{
    switch (wynik) {
    case TQ_WynikPrzodkow::Wczytano: return QStringLiteral("Dane przodków zostały wczytane!");
    case TQ_WynikPrzodkow::BrakProbanta: return QStringLiteral("Wybierz probanta!");
    case TQ_WynikPrzodkow::BladPliku:
        return ZPowodemOdczytu(QStringLiteral("Nie można wczytać danych z pliku [") + plikYK + QStringLiteral("]."),
                               bladOdczytu) +
               QStringLiteral("\n\nWskaż inny plik i ponownie wykonaj operację!");
    case TQ_WynikPrzodkow::BrakOsoby: return QStringLiteral("Brak wskazanej osoby w bazie danych!");
    case TQ_WynikPrzodkow::OsobaNiezgodna:
        // Either the file or the program's reading of it may have changed since the choice: the message says
        // neither.
        return QStringLiteral(
            "Osoba zapisana w projekcie nie odpowiada osobie w pliku z danymi.\n\nWybierz probanta ponownie!");
    case TQ_WynikPrzodkow::XrefPowtorzony:
        return QStringLiteral("Identyfikator [") + xref +
               QStringLiteral("] występuje w pliku z danymi więcej niż raz.\n\nWybierz probanta z listy osób!");
    // Przerwano ends silently, so it falls through to the empty string.
    case TQ_WynikPrzodkow::Przerwano: break;
    }
    return QString();
}

TQ_WynikPrzodkow ImportZLiniiPolecen(TQ_TrivoletProjekt& projekt, YK_Baza& baza, const TQ_ImportZLinii& linia,
                                     TQ_PrzodkowiePytania& pytania, QString* komunikat)
{
    const QString brakPliku = QStringLiteral("Nie można wczytać danych z pliku [") + linia.Plik + QStringLiteral("]!");
    bool idOk = false;
    // The words are trimmed before conversion, so " 12 " reads as 12. The parse result matters
    // only when the person is named by id.
    const int id = linia.Osoba.trimmed().toInt(&idOk);
    // The words come from outside: no file, a person id that is no number or a file that cannot be read ends the
    // import; the reason on a line of its own when the file itself could not be read.
    if (linia.Plik.isEmpty()) {
        *komunikat = brakPliku;
        return TQ_WynikPrzodkow::BladPliku;
    }
    if (linia.PoId && !idOk) {
        *komunikat = QStringLiteral("Nieprawidłowy identyfikator osoby [") + linia.Osoba + QStringLiteral("]!");
        return TQ_WynikPrzodkow::BrakOsoby;
    }
    baza.CzytajDrugieImie = true;
    if (!baza.Import(linia.Plik, true, linia.FolderCache)) {
        *komunikat = ZPowodemOdczytu(brakPliku, baza.BladOdczytu);
        return TQ_WynikPrzodkow::BladPliku;
    }
    // Looking up by cross-reference finds the person whether or not the file wraps it in "@"s.
    const YK_Osoba* osoba = linia.PoId ? baza.FindOsoba(id) : baza.FindOsoba(-1, linia.Osoba);
    if (!osoba) {
        *komunikat = KomunikatPrzodkow(TQ_WynikPrzodkow::BrakOsoby, linia.Plik);
        return TQ_WynikPrzodkow::BrakOsoby;
    }
    // A cross-reference that several persons hold names none of them.
    if (!linia.PoId && baza.FindOsobyXref(osoba->GedcomXref).size() > 1) {
        *komunikat = KomunikatPrzodkow(TQ_WynikPrzodkow::XrefPowtorzony, linia.Plik, osoba->GedcomXref);
        return TQ_WynikPrzodkow::XrefPowtorzony;
    }
    TQ_ImportPrzodkow import;
    import.PlikYK = linia.Plik;
    import.ProbantID = osoba->ID;
    import.ProbantXref = osoba->GedcomXref;
    import.ProbantOpis = FormatOsobaName(*osoba, 4);
    import.PokazZdjecia = linia.PokazZdjecia;
    import.ZmienTytul = linia.ZmienTytul;
    import.FolderCache = linia.FolderCache;
    // The found person's id, cross-reference and description go into the request, so
    // ZnajdzProbanta's checks succeed for this same person.
    const TQ_WynikPrzodkow wynik = WczytajDanePrzodkow(projekt, baza, import, pytania);
    *komunikat = KomunikatPrzodkow(wynik, import.PlikYK, import.ProbantXref, baza.BladOdczytu);
    return wynik;
}

TQ_Wstawianie::TQ_Wstawianie(TQ_TrivoletProjekt& projekt, YK_Baza& baza, bool pokazZdjecia)
    : projekt_(projekt), baza_(baza), pokazZdjecia_(pokazZdjecia)
{
}

void TQ_Wstawianie::WstawWszystkich(const YK_Osoba& probant, bool para, int32_t spouseId)
{
    if (!para) {
        WstawOsobe(1, &probant);
        WstawPrzodkow(1, probant.ID, 1, kMaxPokolen);
        return;
    }
    // An empty person is written into cell 1, not a null. A null would leave that cell exactly as
    // ClearAll left it.
    const YK_Osoba pusta; // cell 1 is not drawn in this layout
    WstawOsobe(1, &pusta);
    WstawOsobe(2, &probant);
    // A null spouse leaves cell 3 as ClearAll left it.
    WstawOsobe(3, spouseId == -1 ? nullptr : baza_.FindOsoba(spouseId));
    WstawPrzodkow(2, probant.ID, 1, kMaxPokolen - 1);
    if (spouseId != -1)
        WstawPrzodkow(3, spouseId, 1, kMaxPokolen - 1);
}

void TQ_Wstawianie::WstawPrzodkow(int n, int32_t id, int depth, int max)
{
    // The proband is called with depth 1, so the parents are at depth 2. With max 9 the recursion
    // places its last parents at depth 9.
    ++depth;
    if (depth > max)
        return;
    // Only the first family that lists the person as a child gives the parents.
    const YK_Rodzina* rodzina = ZnajdzRodzineDziecka(baza_, id);
    if (!rodzina)
        return;
    const YK_Osoba* ojciec = rodzina->Maz == -1 ? nullptr : baza_.FindOsoba(rodzina->Maz);
    const YK_Osoba* matka = rodzina->Zona == -1 ? nullptr : baza_.FindOsoba(rodzina->Zona);
    // A missing parent leaves its cell empty and ends that branch, while the other parent's line
    // still goes on.
    WstawOsobe(2 * n, ojciec);
    WstawOsobe(2 * n + 1, matka);
    if (ojciec)
        WstawPrzodkow(2 * n, ojciec->ID, depth, max);
    if (matka)
        WstawPrzodkow(2 * n + 1, matka->ID, depth, max);
}

void TQ_Wstawianie::WstawOsobe(int n, const YK_Osoba* osoba)
{
    // Cells are numbered from 1 but items from 0, so cell n is item n - 1.
    TQ_DaneItem* item = projekt_.Dane.GetItem(n - 1);
    if (!item || !osoba)
        return;
    item->Imie = osoba->Imiona;
    item->Nazwisko = osoba->Nazwisko;
    item->NazwiskoRodowe = osoba->Rodowe;
    item->Picture = ZapisaneZdjecie(osoba->IdZdjecia);
    item->PictureShow = pokazZdjecia_;
    item->SetDataUr(osoba->DataUr.ToText(false, false));
    item->SetDataZg(osoba->DataZg.ToText(false, false), osoba->Zmarla != 0);
}

QString TQ_Wstawianie::ZapisaneZdjecie(int32_t idZdjecia)
{
    // An id of -1 means the person has no photo.
    if (idZdjecia == -1)
        return QString();
    const QString plik = ResolveMultimediaPath(baza_, baza_.GetZdjecieFile(idZdjecia, true));
    if (plik.isEmpty())
        return QString();
    // The cache is keyed by the resolved path. Rejected files are cached too, as "", so they are
    // not checked a second time.
    const auto znany = zapisane_.constFind(plik);
    if (znany != zapisane_.cend())
        return *znany;
    // The data file names the photo: only a regular file that really decodes as a picture within the
    // limits may be copied into the Multimedia folder.
    const QFileInfo info(plik);
    QString nazwa;
    // A file that is too large, is not a regular file or fails to decode leaves the name empty.
    // Nothing is copied in that case.
    if (info.isFile() && info.size() <= kZdjecieMaxBytes && !ReadPictureLimited(plik, QRect(), QSize(8, 8)).isNull())
        nazwa = MultimediaStorePhoto(plik);
    zapisane_.insert(plik, nazwa);
    return nazwa;
}
