#pragma once
// What the print order computes without a window: the quote from the print service's price list, the
// names of the paper sizes, the order password and the fields of the two print-server requests.

#include "services/utilstrstrlist.h"

#include <QString>
#include <QUrl>

class QRandomGenerator;

inline constexpr char kPrintServerPath[] = "/ykprint.php";
// A price bound that does not bound.
inline constexpr int kNoPriceBound = -999999;

// The print service's prices: PLN, except CenaZaMetr in tenths of PLN per running metre (125 is 12.50 PLN).
struct TCennikWydruku {
    double Tuba = 10;
    double Wysylka = 20;
    double CenaMinimalna = 40;
    double CenaZaMetr = 125;

    // The prices of a price-list reply's members; one that is missing, no number or out of bounds keeps
    // its default.
    static TCennikWydruku FromKeys(const UTILStrStrList& keys);
    // The reply members that hold the prices, for gHttpKeys.
    static QStringList Keys();

    // The print of lengthCm of roll, never less than the minimum price.
    double KosztWydruku(int lengthCm) const;
    double KosztCalosc(int lengthCm) const { return KosztWydruku(lengthCm) + Tuba + Wysylka; }
};

// The whole number at the start of the trimmed text (sign and digits, the rest ignored) when it lies within
// min..max; empty text, or a number out of bounds, gives the default.
int ParsujCene(const QString& text, int fallback, int min, int max);

// The amount rounded half away from zero, with the locale's thousands separator and exactly that many decimals.
QString FormatujKwote(double amount, int decimals);

// "A0" to "A3" for those landscape sizes in millimetres, in parentheses when asked; empty for any other size.
QString NazwaFormatu(int widthMm, int heightMm, bool parentheses);

// The print size as the order window shows it: the sheet in centimetres followed by its paper name.
QString RozmiarWydruku(double widthCm, double heightCm);

// 10 to 14 letters and digits, each drawn from the generator.
QString HasloZlecenia(QRandomGenerator& random);

// Where the encrypted copy of the print file is written in folder: its name with "_encrypt" added, the name
// the print server receives.
QString ZaszyfrowanaKopia(const QString& pdfFile, const QString& folder);

// The form fields of the price-list request and of the order request.
UTILStrStrList PolaCennika(const QString& user);
UTILStrStrList PolaZlecenia(const QString& password, int lengthCm, const QString& user);
inline constexpr char kOrderFileName[] = "zlecenie";

// The shop page of an order reply: only an https address with a host; anything else gives an empty URL.
QUrl AdresSklepu(const QString& msg);
