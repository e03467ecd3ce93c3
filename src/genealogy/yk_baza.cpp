/*
 * Holds the genealogy database in memory: persons, families, multimedia entries and places, each
 * in a vector. Hash indexes map ids, cross-references and child ids to vector positions, and each
 * index keeps the first position for a repeated key. Single adds index the new element as they go.
 * Bulk adds into an empty vector move it whole and fill the indexes from the back. Sorting or
 * reordering persons rebuilds their indexes. The Find methods return pointers into the vectors, so
 * any later add that reallocates a vector invalidates them. ImportykStartup and ImportykShutdown
 * keep a count so that the one global database lives while any caller needs it.
 */
#include "genealogy/yk_baza.h"

#include "genealogy/yk_text.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

// Created by the first ImportykStartup and deleted by the matching last ImportykShutdown.
YK_Baza* gBazaYK = nullptr;

namespace {

int gImportykStarts = 0;

const QStringList kAtrybutyNazwy = {
    QStringLiteral("ID"), QStringLiteral("Identyfikator"), QStringLiteral("Tytul"), QStringLiteral("Sufiks"),
    QStringLiteral("Miejscowosc"), QStringLiteral("Telefon"), QStringLiteral("Dataimienin"),
    QStringLiteral("Email"), QStringLiteral("WWW"), QStringLiteral("Zawodwyuczony"),
    QStringLiteral("Zawodwykonywany"), QStringLiteral("Obecnystatus"), QStringLiteral("Wyksztalcenie"),
    QStringLiteral("GrupaKrwi"), QStringLiteral("Zainteresowania"), QStringLiteral("Pole1"),
    QStringLiteral("Pole2"), QStringLiteral("Pole3"), QStringLiteral("Pole4"), QStringLiteral("Notatki"),
    QStringLiteral("OpisWidok"), QStringLiteral("Nar"),
};

// Keeps the first index of a key: lookups give the first match in vector order.
template <typename Key>
void IndexFirst(QHash<Key, int>& hash, const Key& key, int index)
{
    if (!hash.contains(key))
        hash.insert(key, index);
}

} // namespace

void ImportykStartup()
{
    // Nested startups only raise the count; the database is created once.
    if (gImportykStarts++ == 0)
        gBazaYK = new YK_Baza();
}

void ImportykShutdown()
{
    // A shutdown with a count already at 0 changes nothing, so an unmatched extra call is
    // harmless.
    if (gImportykStarts > 0 && --gImportykStarts == 0) {
        delete gBazaYK;
        gBazaYK = nullptr;
    }
}

void YK_Osoba::AddRodzina(int32_t familyId)
{
    Rodziny.push_back(familyId);
}

void YK_Osoba::AddZdjecie(int32_t photoId)
{
    Zdjecia.push_back(photoId);
}

void YK_Osoba::AddAtr(const QString& name, const QString& value)
{
    if (value.isEmpty())
        return;
    // A name day that is only "-", once TrimControl has been applied, is dropped like an empty
    // value.
    if (name == QLatin1String("Dataimienin") && TrimControl(value) == QLatin1String("-"))
        return;
    Atrybuty.push_back({name, value});
}

int YK_Osoba::GetRodzinaCount() const
{
    return int(Rodziny.size());
}

int32_t YK_Osoba::GetRodzinaId(int index) const
{
    // Precondition: index must lie in 0 to GetRodzinaCount() - 1.
    return Rodziny[size_t(index)];
}

void YK_Rodzina::AddDziecko(int32_t personId)
{
    Dzieci.push_back(personId);
}

void YK_Rodzina::AddZdjecie(int32_t photoId)
{
    Zdjecia.push_back(photoId);
}

bool YK_Rodzina::HasDziecko(int32_t personId) const
{
    return std::find(Dzieci.begin(), Dzieci.end(), personId) != Dzieci.end();
}

int YK_Rodzina::GetDzieckoCount() const
{
    return int(Dzieci.size());
}

int32_t Partner(const YK_Rodzina& rodzina, int32_t personId)
{
    // Without this guard a family with no husband (Maz -1) would give its wife as the partner of
    // -1.
    if (personId == -1)
        return -1;
    if (personId == rodzina.Maz)
        return rodzina.Zona;
    if (personId == rodzina.Zona)
        return rodzina.Maz;
    // A person who is in neither role has no partner in this family.
    return -1;
}

YK_Baza::YK_Baza()
    : AtrybutyNazwy(kAtrybutyNazwy)
{
}

void YK_Baza::Clear()
{
    // Only the contents and indexes are emptied. LicznikId, AtrybutyNazwy and the reading flags
    // keep their values.
    rodziny_.clear();
    osoby_.clear();
    zdjecia_.clear();
    miejsca_.clear();
    osobaById_.clear();
    osobaByXref_.clear();
    rodzinaById_.clear();
    rodzinaByDziecko_.clear();
    zdjecieById_.clear();
}

void YK_Baza::Reserve(int persons, int families)
{
    osoby_.reserve(osoby_.size() + size_t(std::max(0, persons)));
    rodziny_.reserve(rodziny_.size() + size_t(std::max(0, families)));

}

int32_t YK_Baza::NewId()
{
    // Pre-increment: the first id handed out is LicznikId + 1.
    return ++LicznikId;
}

void YK_Baza::IndexOsoba(int index)
{
    const YK_Osoba& o = osoby_[size_t(index)];
    IndexFirst(osobaById_, o.ID, index);
    // Empty cross-references are not indexed.
    if (!o.GedcomXref.isEmpty())
        IndexFirst(osobaByXref_, o.GedcomXref, index);
}

void YK_Baza::IndexRodzina(int index)
{
    const YK_Rodzina& r = rodziny_[size_t(index)];
    IndexFirst(rodzinaById_, r.ID, index);
    // Each child maps to the first family that lists it, so a later family cannot replace the
    // parents found.
    for (int32_t child : r.Dzieci)
        IndexFirst(rodzinaByDziecko_, child, index);
}

void YK_Baza::RebuildOsobyIndex()
{
    osobaById_.clear();
    osobaByXref_.clear();
    for (int i = 0; i < int(osoby_.size()); ++i)
        IndexOsoba(i);
}

void YK_Baza::AddOsoba(const YK_Osoba& osoba)
{
    osoby_.push_back(osoba);
    IndexOsoba(int(osoby_.size()) - 1);
}

void YK_Baza::AddOsoba(YK_Osoba&& osoba)
{
    osoby_.push_back(std::move(osoba));
    IndexOsoba(int(osoby_.size()) - 1);
}

void YK_Baza::AddRodzina(const YK_Rodzina& rodzina)
{
    rodziny_.push_back(rodzina);
    IndexRodzina(int(rodziny_.size()) - 1);
}

void YK_Baza::AddRodzina(YK_Rodzina&& rodzina)
{
    rodziny_.push_back(std::move(rodzina));
    IndexRodzina(int(rodziny_.size()) - 1);
}

void YK_Baza::AddOsoby(std::vector<YK_Osoba>&& osoby)
{
    const size_t first = osoby_.size();
    if (first == 0) {
        osoby_ = std::move(osoby);
        // Into empty indexes from the back: the first of equal keys is written last, with one lookup each.
        osobaById_.reserve(qsizetype(osoby_.size()));
        for (size_t i = osoby_.size(); i-- > 0;) {
            // Example: with ID 5 at positions 0 and 3, position 3 is written first and then
            // position 0 replaces it, the same result IndexFirst gives.
            osobaById_.insert(osoby_[i].ID, int(i));
            if (!osoby_[i].GedcomXref.isEmpty())
                osobaByXref_.insert(osoby_[i].GedcomXref, int(i));
        }
        return;
    }
    // Appending uses IndexFirst, so keys already in the index keep pointing at their earlier
    // positions.
    osoby_.reserve(first + osoby.size());
    std::move(osoby.begin(), osoby.end(), std::back_inserter(osoby_));
    for (size_t i = first; i < osoby_.size(); ++i)
        IndexOsoba(int(i));
}

void YK_Baza::AddRodziny(std::vector<YK_Rodzina>&& rodziny)
{
    const size_t first = rodziny_.size();
    if (first == 0) {
        rodziny_ = std::move(rodziny);
        rodzinaById_.reserve(qsizetype(rodziny_.size()));
        // Going over the families backwards lets the earliest family listing a child win that
        // child's entry.
        for (size_t i = rodziny_.size(); i-- > 0;) {
            rodzinaById_.insert(rodziny_[i].ID, int(i));
            const std::vector<int32_t>& dzieci = rodziny_[i].Dzieci;
            for (auto child = dzieci.rbegin(); child != dzieci.rend(); ++child)
                rodzinaByDziecko_.insert(*child, int(i));
        }
        return;
    }
    rodziny_.reserve(first + rodziny.size());
    std::move(rodziny.begin(), rodziny.end(), std::back_inserter(rodziny_));
    for (size_t i = first; i < rodziny_.size(); ++i)
        IndexRodzina(int(i));
}

void YK_Baza::AddMultimedia(const YK_Miltimedia& entry)
{
    zdjecia_.push_back(entry);
    IndexFirst(zdjecieById_, entry.ID, int(zdjecia_.size()) - 1);
}

void YK_Baza::AddMultimediaId(int32_t id)
{
    // An id of -1 is skipped. Any other id gets an entry with no file name.
    if (id != -1)
        AddMultimedia({id, QString()});
}

void YK_Baza::AddMiejsce(const QString& msc, const QString& naz)
{
    miejsca_.push_back({msc, naz});
}

QString YK_Baza::MiejsceName(const QString& text) const
{
    // Returns MSC from the first place whose NAZ equals the text, but only while CzytajMiejsca is
    // set. Otherwise the text comes back unchanged.
    if (CzytajMiejsca) {
        for (const YK_Miejsce& m : miejsca_) {
            if (m.NAZ == text)
                return m.MSC;
        }
    }
    return text;
}

YK_Osoba* YK_Baza::FindOsoba(int32_t id, const QString& xref)
{
    // With no cross-reference, the id is looked up; with one, the id is ignored.
    if (xref.isEmpty()) {
        if (id == -1)
            return nullptr;
        const auto it = osobaById_.constFind(id);
        return it == osobaById_.cend() ? nullptr : &osoby_[size_t(*it)];
    }
    // Both the "@"-wrapped and the plain form are looked up, and the lower position wins. For
    // example, "@I1@" at position 5 and "I1" at position 2 give the person at 2. A caller passing
    // "@I1@" looks up "@@I1@@" and "@I1@".
    const auto wrapped = osobaByXref_.constFind(QLatin1Char('@') + xref + QLatin1Char('@'));
    const auto plain = osobaByXref_.constFind(xref);
    int index = -1;
    if (wrapped != osobaByXref_.cend())
        index = *wrapped;
    if (plain != osobaByXref_.cend() && (index < 0 || *plain < index))
        index = *plain;
    return index < 0 ? nullptr : &osoby_[size_t(index)];
}

std::vector<YK_Osoba*> YK_Baza::FindOsobyXref(const QString& xref)
{
    std::vector<YK_Osoba*> found;
    if (xref.isEmpty())
        return found;
    // The index keeps the first holder only: the others are looked for past it.
    const auto it = osobaByXref_.constFind(xref);
    if (it == osobaByXref_.cend())
        return found;
    // The search starts at the first holder the index gives, compares exactly, and runs to the end
    // of the vector.
    for (size_t i = size_t(*it); i < osoby_.size(); ++i) {
        if (osoby_[i].GedcomXref == xref)
            found.push_back(&osoby_[i]);
    }
    return found;
}

YK_Miltimedia* YK_Baza::FindMultimedia(int32_t id)
{
    if (id == -1)
        return nullptr;
    const auto it = zdjecieById_.constFind(id);
    return it == zdjecieById_.cend() ? nullptr : &zdjecia_[size_t(*it)];
}

YK_Rodzina* YK_Baza::FindRodzina(int32_t id)
{
    if (id == -1)
        return nullptr;
    const auto it = rodzinaById_.constFind(id);
    return it == rodzinaById_.cend() ? nullptr : &rodziny_[size_t(*it)];
}

YK_Rodzina* YK_Baza::FindRodzinaDziecka(int32_t personId)
{
    const auto it = rodzinaByDziecko_.constFind(personId);
    return it == rodzinaByDziecko_.cend() ? nullptr : &rodziny_[size_t(*it)];
}

void YK_Baza::SortOsoby(const std::function<bool(const YK_Osoba&, const YK_Osoba&)>& before)
{
    // Stable, so equal persons keep their order. Pointers taken earlier now refer to whatever
    // person sits at that position.
    std::stable_sort(osoby_.begin(), osoby_.end(), before);
    RebuildOsobyIndex();
}

// order lists old positions, and the result holds order.size() persons in that order. Any position
// that order does not list is dropped.
void YK_Baza::ReorderOsoby(const std::vector<int>& order)
{
    std::vector<YK_Osoba> sorted;
    sorted.reserve(order.size());
    for (int i : order)
        sorted.push_back(std::move(osoby_[size_t(i)]));
    osoby_ = std::move(sorted);
    RebuildOsobyIndex();
}

bool JestPlikiemGedcom(const QString& path)
{
    // Only the last suffix counts, compared without case: "a.GED" and "a.ged" qualify, while
    // "a.ged.bak" does not.
    return QFileInfo(path).suffix().compare(QLatin1String("GED"), Qt::CaseInsensitive) == 0;
}

YK_Rodzina* ZnajdzRodzine(YK_Baza& baza, int32_t id)
{
    return baza.FindRodzina(id);
}

YK_Rodzina* ZnajdzRodzineDziecka(YK_Baza& baza, int32_t personId)
{
    return baza.FindRodzinaDziecka(personId);
}
