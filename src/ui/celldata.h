#pragma once
// The main window's commands on the chart's person cells that need no screen: the feminine surname, the
// women's surnames from their husbands', the photo switches and the working copy of a cell's photo fit.
#include <QString>

#include "project/tq_trivoletprojekt.h"
#include "project/tqpictureinfo.h"

// The feminine form of a surname ending in "ski", "cki" or "dzki" (or their capitals); others unchanged.
QString NazwiskoZenskie(const QString& surname);

// Every mother (odd number above 1) with data whose husband's cell has a surname gets its feminine form.
// True when a surname changed.
bool AktualizujNazwiskaKobiet(TQ_Dane& dane);

// Sets whether the photos are shown, for every cell or, with a generation above 0, for the cells of that
// generation. True when any cell changed.
bool UstawPokazZdjec(TQ_Dane& dane, bool show, int generation);

// The fit the photo panel and the fit dialog start from: the cell's own when it is fitted, otherwise a new
// one of its stored photo fitted to its photo rectangle.
TQPictureInfo KopiaRoboczaZdjecia(const TQ_DaneItem& cell);
