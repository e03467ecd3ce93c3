// Display names of persons and the ordering of the database's persons by a list column.
#pragma once

#include "genealogy/yk_baza.h"

#include <QString>

extern const QString kZDomu; // "z d. ", before a birth surname

// Sort modes, the person list's column tags.
constexpr int kSortNazwa = 2;
constexpr int kSortDataUr = 3;
constexpr int kSortDataZg = 4;
constexpr int kSortIdentyfikator = 5;
constexpr int kSortPlec = 6;
constexpr int kSortMiejsceUr = 10;
constexpr int kSortMiejsceZg = 11;
constexpr int kSortRodowe = 20;

extern int gSortTryb;     // the mode last used; -1 before the first sort
extern bool gSortRosnaco; // the direction last used

// Code 2: surname first; 3: surname first with the birth surname; 4: given names first with the birth surname.
QString FormatOsobaName(const YK_Osoba& osoba, int code);
QString MaidenNameSuffix(const YK_Osoba& osoba);
// True when the birth surname differs from the surname (compared trimmed, a-z upper-cased).
bool RodoweWidoczne(const YK_Osoba& osoba);
// True when a goes before b under gSortTryb and gSortRosnaco.
bool CompareOsoby(const YK_Osoba& a, const YK_Osoba& b);
// Remembers mode and direction and sorts the persons by them.
void SortOsoby(YK_Baza& baza, int mode, bool ascending);
