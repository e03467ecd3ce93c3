// Conversion of a read GEDCOM document into the genealogy database (the GEDCOM path of YK_Baza::Import).
#pragma once

#include "gedcom/gedcom.h"
#include "genealogy/yk_baza.h"

// Converts the records of a parsed document; false, with baza.LastError, when it holds no person.
bool ConvertGedcomDocument(YK_Baza& baza, _Gedcom& doc);

// Converts the individual at that position of the document's persons; the new person id, or -1.
int ConvertGedcomOsoba(YK_Baza& baza, _Gedcom& doc, int index);

// The database id of the first individual with that cross-reference (-1 when none); *sex gets its sex
// (0 woman, 1 man, 2 not given) when one is found.
int GedcomXrefToId(const _Gedcom& doc, const QString& xref, int* sex = nullptr);
