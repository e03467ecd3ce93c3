/*
 * Resets records to their defaults and fills in an individual's name parts. Each Clear assigns a
 * default-constructed value. The individual, family and note records then set their first and last
 * lines to -1, while the source and picture records keep the line numbers they already had.
 * Copying an individual copies every field except ykId, which comes out as -1; a move keeps ykId.
 * SplitName fills only the name parts that are still empty, taking them from the NAME text; with
 * agelongTree set it then overrides them using that program's layout.
 */
#include "gedcom/gedcom_records.h"

#include "gedcom/gedcom.h"

void _Adres::Clear()
{
    *this = _Adres();
}

// Copy construction goes through the assignment below, so a copied record also ends with ykId -1.
_Osoba::_Osoba(const _Osoba& other)
{
    *this = other;
}

_Osoba& _Osoba::operator=(const _Osoba& other)
{
    if (this == &other)
        return *this;
    name = other.name;
    nameIsMaiden = other.nameIsMaiden;
    maidenName = other.maidenName;
    xref = other.xref;
    givenNames = other.givenNames;
    surname = other.surname;
    namePrefix = other.namePrefix;
    nameSuffix = other.nameSuffix;
    nationality = other.nationality;
    religion = other.religion;
    nickname = other.nickname;
    hasMarriedName = other.hasMarriedName;
    marriedName = other.marriedName;
    sex = other.sex;
    birthDate = other.birthDate;
    birthPlace = other.birthPlace;
    birthNote = other.birthNote;
    baptismDate = other.baptismDate;
    baptismPlace = other.baptismPlace;
    godparents = other.godparents;
    baptismNote = other.baptismNote;
    deceased = other.deceased;
    deathDate = other.deathDate;
    deathPlace = other.deathPlace;
    deathCause = other.deathCause;
    deathNote = other.deathNote;
    occupation = other.occupation;
    burialDate = other.burialDate;
    burialPlace = other.burialPlace;
    burialNote = other.burialNote;
    pictures = other.pictures;
    primaryPicture = other.primaryPicture;
    adoptiveFamily = other.adoptiveFamily;
    notes = other.notes;
    address = other.address;
    citations = other.citations;
    media = other.media;
    events = other.events;
    firstLine = other.firstLine;
    lastLine = other.lastLine;
    // This is set even when the target already held an id, so assigning over a linked record
    // unlinks it.
    ykId = -1;
    return *this;
}

void _Osoba::Clear()
{
    *this = _Osoba();
    // After Clear both line numbers are -1, not the default 0.
    firstLine = -1;
    lastLine = -1;
}

void _Osoba::SplitName(bool agelongTree)
{
    // What the GIVN and SURN lines leave out comes from the name: the given names before its first "/",
    // the surname after it (up to a second "/", with the suffix after that). A plain name without any "/"
    // has no surname part: it is all given names; a maiden name without one stays the maiden name only.
    if ((surname.isEmpty() || givenNames.isEmpty()) && !name.isEmpty()) {
        const qsizetype p = name.indexOf(u'/');
        if (p < 0) {
            if (givenNames.isEmpty() && !nameIsMaiden)
                givenNames = TrimGedcom(name);
        } else {
            if (givenNames.isEmpty())
                givenNames = name.left(p);
            // A "/" as the last character, as in "Jan /", yields no surname and no suffix.
            if (p + 1 < name.size()) {
                const QString rest = name.mid(p + 1);
                const qsizetype q = rest.indexOf(u'/');
                if (surname.isEmpty())
                    surname = q >= 0 ? TrimGedcom(rest.left(q)) : rest;
                if (q >= 0 && nameSuffix.isEmpty())
                    nameSuffix = TrimGedcom(rest.mid(q + 1));
            }
        }
    }
    // The AgelongTree branch below may still replace or clear this default.
    if (maidenName.isEmpty())
        maidenName = surname;
    if (!agelongTree)
        return;
    // AgelongTree writes "given /surname (maiden)/".
    const qsizetype p = name.indexOf(u'/');
    // A name of exactly "//" clears all three parts, including the given names.
    if (p < 0 || name == QLatin1String("//")) {
        surname.clear();
        givenNames = p < 0 && !nameIsMaiden ? TrimGedcom(name) : QString();
        maidenName.clear();
        return;
    }
    givenNames = TrimGedcom(name.left(p));
    // The length argument caps the rest at 1000 characters. Example: "Anna /Nowak (Kowalska)/"
    // gives the given names "Anna", the rest "Nowak (Kowalska)/", the surname TrimGedcom("Nowak ")
    // and the maiden name "Kowalska".
    QString rest = name.mid(p + 1, 1000);
    const qsizetype q = rest.indexOf(u'(');
    if (q >= 0) {
        surname = TrimGedcom(rest.left(q));
        rest = rest.mid(q + 1, 1000);
        const qsizetype close = rest.indexOf(u')');
        // An unclosed "(" leaves no maiden name.
        maidenName = close >= 0 ? rest.left(close) : QString();
    } else {
        maidenName.clear();
        const qsizetype slash = rest.indexOf(u'/');
        surname = slash >= 0 ? rest.left(slash) : QString();
    }
}

void _Fam::Clear()
{
    *this = _Fam();
    firstLine = -1;
    lastLine = -1;
}

void _SOURCE::Clear()
{
    // Unlike the individual, family and note records, a source keeps its line numbers across the
    // reset.
    const int first = firstLine, last = lastLine;
    *this = _SOURCE();
    firstLine = first;
    lastLine = last;
}

void _NOTE::Clear()
{
    *this = _NOTE();
    firstLine = -1;
    lastLine = -1;
}

void _PICTURE::Clear()
{
    const int first = firstLine, last = lastLine;
    *this = _PICTURE();
    firstLine = first;
    lastLine = last;
}
