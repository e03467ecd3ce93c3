// Project (*.tqp) and template (*.stqp) files: one routine per section reads or writes it
// through the project's PP_Settings store.
#pragma once

#include "project/tq_trivoletprojekt.h"

// Reads a file into the project; see the modes below. An empty or missing file gives the
// built-in defaults and palette. On failure (a file that is not UTF-16 text with its byte-order
// mark or names none of the keys read here, a malformed cell line) the project is left as it was
// and error holds the reason.
//   loadData  newFromTemplate
//   true      false            open a project
//   true      true             new empty project (empty file name)
//   false     true             new project from a template
//   false     false            apply a template (or, with an empty name, the defaults) keeping
//                              the cells, name, data file, proband, title text and generations
bool WczytajProjekt(TQ_TrivoletProjekt& projekt, const QString& file, bool loadData, bool newFromTemplate,
                    QString* error = nullptr);
// Writes the project, or only its look as a template. The old file stays until the new one is
// complete; false and error on failure.
bool ZapiszProjekt(TQ_TrivoletProjekt& projekt, const QString& file, bool asTemplate, QString* error = nullptr);

void CzytajZapiszNaglowekItem(TQ_NaglowekItem& item, PP_Settings& s, bool load, const QString& suffix, int line);
void CzytajZapiszNaglowek(TQ_Naglowek& naglowek, PP_Settings& s, bool load);
void CzytajZapiszTlo(TQ_Tlo& tlo, PP_Settings& s, bool load);
void CzytajZapiszNarozniki(TQ_Narozniki& narozniki, PP_Settings& s, bool load);
void CzytajZapiszParametry(TQ_Parametry& parametry, PP_Settings& s, bool load);
// Reading stops at the first malformed line (false, error set); cells read before it keep their values.
bool CzytajZapiszDane(TQ_Dane& dane, PP_Settings& s, bool load, QString* error = nullptr);
// Reading an empty store first fills it with the built-in palette.
void CzytajZapiszKolory(TQ_Kolory& kolory, PP_Settings& s, bool load);

int DomyslnyRozmiarCzcionkiNaglowka(const QString& suffix);
double DomyslnyMarginesNaglowka(const QString& suffix);
void ZapiszDaneItem(TQ_DaneItem& item, PP_Settings& s, int n);
// Sets one cell field from a read line; false when the value is malformed.
bool UstawPoleDanych(TQ_DaneItem& item, const QString& key, const QString& value);
// A photo name from a file must be a bare name inside the Multimedia folder.
bool IsBarePhotoName(const QString& name);
