// genealogy-dump FILE [--ancestors ID]: loads a data file the way the program does and prints what the
// database holds, or the ancestor positions of one person.
#include "genealogy/yk_baza.h"
#include "genealogy/yk_nazwy.h"
#include "services/regular_file.h"

#include <QCoreApplication>
#include <QTextStream>

#include <map>

namespace {

constexpr int kMaxPosition = 511; // nine generations

QString Sex(const YK_Osoba& o)
{
    switch (o.Plec) {
    case 0: return QStringLiteral("K");
    case 1: return QStringLiteral("M");
    default: return QStringLiteral("?");
    }
}

QString Ids(const std::vector<int32_t>& ids)
{
    QStringList texts;
    for (int32_t id : ids)
        texts.append(QString::number(id));
    return texts.join(QLatin1Char(','));
}

void PrintDatabase(YK_Baza& baza, QTextStream& out)
{
    for (int i = 0; i < baza.GetOsobaCount(); ++i) {
        const YK_Osoba& o = *baza.GetOsoba(i);
        out << "osoba\t" << o.ID << '\t' << o.GedcomXref << '\t' << FormatOsobaName(o, 3) << '\t' << Sex(o)
            << "\tur. " << o.DataUr.ToText(false, false) << "\tzm. " << o.DataZg.ToText(false, false)
            << (o.Zmarla != 0 ? "\t+" : "\t-") << "\tzdjęcie " << baza.GetZdjecieFile(o.IdZdjecia, false)
            << '\n';
    }
    for (int i = 0; i < baza.GetRodzinaCount(); ++i) {
        const YK_Rodzina& r = *baza.GetRodzina(i);
        out << "rodzina\t" << r.ID << '\t' << r.Maz << '\t' << r.Zona << '\t' << r.SK_N << '\t'
            << r.SK_D.ToText(false, false) << "\tdzieci " << Ids(r.Dzieci) << '\n';
    }
    out << "osoby " << baza.GetOsobaCount() << ", rodziny " << baza.GetRodzinaCount() << ", zdjęcia "
        << baza.GetMultimediaCount() << '\n';
}

// Father of n at 2n, mother at 2n + 1, through the first family in which the person is a child.
void PlaceAncestors(YK_Baza& baza, int n, int32_t id, std::map<int, const YK_Osoba*>& placed)
{
    if (2 * n + 1 > kMaxPosition)
        return;
    const YK_Rodzina* rodzina = ZnajdzRodzineDziecka(baza, id);
    if (!rodzina)
        return;
    const YK_Osoba* father = baza.FindOsoba(rodzina->Maz);
    const YK_Osoba* mother = baza.FindOsoba(rodzina->Zona);
    if (father) {
        placed[2 * n] = father;
        PlaceAncestors(baza, 2 * n, father->ID, placed);
    }
    if (mother) {
        placed[2 * n + 1] = mother;
        PlaceAncestors(baza, 2 * n + 1, mother->ID, placed);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    bool ancestors = false;
    bool idOk = true;
    int32_t probant = -1;
    if (args.size() == 3 && args.at(1) == QLatin1String("--ancestors")) {
        ancestors = true;
        probant = args.at(2).toInt(&idOk);
    }
    if ((args.size() != 1 && !ancestors) || !idOk) {
        err << "użycie: genealogy-dump PLIK [--ancestors ID]\n";
        return 2;
    }
    YK_Baza baza;
    baza.CzytajDrugieImie = true; // as the program reads data files
    if (!baza.Import(args.at(0), true, QString())) {
        // A file that could not be read at all is named with the reason, as the program names it; a file read
        // but refused, with what the reader found.
        const QString message = QStringLiteral("Nie można wczytać danych z pliku [") + args.at(0) + QLatin1Char(']');
        if (baza.BladOdczytu != 0)
            err << ZPowodemOdczytu(message + QLatin1Char('!'), baza.BladOdczytu) << '\n';
        else
            err << message << ": " << baza.LastError << '\n';
        return 1;
    }
    if (!ancestors) {
        PrintDatabase(baza, out);
        return 0;
    }
    const YK_Osoba* osoba = baza.FindOsoba(probant);
    if (!osoba) {
        err << "Brak osoby o identyfikatorze " << probant << '\n';
        return 1;
    }
    std::map<int, const YK_Osoba*> placed{{1, osoba}};
    PlaceAncestors(baza, 1, osoba->ID, placed);
    for (const auto& [n, o] : placed)
        out << n << '\t' << o->ID << '\t' << FormatOsobaName(*o, 3) << '\n';
    out << "pozycje " << placed.size() << '\n';
    return 0;
}
