// Conversion of a read GEDCOM document into the genealogy database (the GEDCOM path of YK_Baza::Import).
#pragma once

#include "gedcom/gedcom.h"
#include "gedcom/gedcom_pieces.h"
#include "genealogy/yk_baza.h"

#include <functional>
#include <vector>

// Converts the records of a parsed document; false, with baza.LastError, when it holds no person.
bool ConvertGedcomDocument(YK_Baza& baza, _Gedcom& doc);

// Converts the individual at that position of the document's persons; the new person id, or -1.
int ConvertGedcomOsoba(YK_Baza& baza, _Gedcom& doc, int index);

// The database id of the first individual with that cross-reference (-1 when none); *sex gets its sex
// (0 woman, 1 man, 2 not given) when one is found.
int GedcomXrefToId(const _Gedcom& doc, const QString& xref, int* sex = nullptr);

// One individual's fields for the database, made before its ids are drawn (so on any thread).
struct GedcomPersonFields {
    YK_Osoba osoba;  // without ids and photo entries
    std::vector<_Multimedia> media;
    QString pictures;
    QString primaryPicture;
};

// Splits the record's name and fills the person's own fields.
GedcomPersonFields PrepareGedcomOsoba(_Osoba& g, bool agelongTree);

// Draws the person's id and its photo ids and adds it (to osoby when given, for YK_Baza::AddOsoby);
// the person id, or -1 without cross-reference.
int AddGedcomOsoba(YK_Baza& baza, const _Gedcom& doc, GedcomPersonFields&& p, std::vector<YK_Osoba>* osoby = nullptr);

// Fills the photo entries of a person's links by cross-reference whose OBJE record was read after the
// person was added (a later piece of the file): their file names, and the default photo they may give.
// media are the person's links in order, their entries the first ids of y.Zdjecia.
void ResolveGedcomPhotos(YK_Baza& baza, const _Gedcom& doc, std::vector<_Multimedia>& media, YK_Osoba& y);

// One family's fields for the database, with its partners and children still as cross-references.
struct GedcomFamilyFields {
    YK_Rodzina rodzina;  // without ids
    QString husband;
    QString wife;
    QStringList children;
    std::vector<_Multimedia> media;
};

GedcomFamilyFields PrepareGedcomFam(const _Fam& f);

// Draws the family's id and its photo ids, links its persons through personId (-1 for none) and adds it
// (to rodziny when given, for YK_Baza::AddRodziny).
void AddGedcomFam(YK_Baza& baza, GedcomFamilyFields&& p, const std::function<int(const QString&)>& personId,
                  std::vector<YK_Rodzina>* rodziny = nullptr);

// The failure of a file without any person.
QString NoPersonError(const QString& fileName);

// The most persons, and the most families, an import takes. A person costs an import some 1 KB at its peak,
// and the person chooser, whose rows copy the persons it lists, some 1 KB more: two million take some 4 GB,
// what a desktop computer spares beside the rest. Files of real persons, a few hundred bytes each, hold fewer
// within the data-file bound; records of a few bytes each would need tens of gigabytes.
constexpr qsizetype kGedcomMaxRecords = 2'000'000;

// Whether counted records fit maxRecords; when not, error gets the message.
bool GedcomRecordsFit(const GedcomRecordCounts& counts, qsizetype maxRecords, const QString& fileName, QString& error);

// The import of a GEDCOM file: read a piece at a time on several threads, converted in file order.
// Gives the same database as LoadFile, ParseRecords and ConvertGedcomDocument, without holding the
// whole file's text, lines and records at once; doc keeps the file name, the "Picture" and OBJE records and
// the flags, not the persons and families. pieceBytes is the size of a piece (tests make it small);
// workers the number of threads that read pieces (0: as many as the machine runs at once). A file with
// more than maxRecords persons or families is refused before it is read.
bool ImportGedcomFile(YK_Baza& baza, _Gedcom& doc, const QString& fileName, qsizetype pieceBytes = 0,
                      int workers = 0, qsizetype maxRecords = kGedcomMaxRecords);
