// A large Yakronik data file of generated persons, families and photos, for the import benchmarks.
#pragma once

#include <QFile>
#include <QString>
#include <QStringConverter>
#include <QTextStream>

namespace bench {

// Family f joins persons 2f-1 and 2f; its children are the husband of family 2f and the wife of family
// 2f+1, so every person has parents up to the top of a binary tree of families. The declaration names the
// encoding; UTF-16 starts with a byte order mark. Empty when the file cannot be written.
inline QString WriteYakronikFile(const QString& file, int persons, QStringConverter::Encoding encoding)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    QTextStream out(&f);
    out.setEncoding(encoding);
    out.setGenerateByteOrderMark(encoding != QStringConverter::Utf8);
    static const char* const kGiven[] = {"Jan", "Józef", "Stanisław", "Anna", "Zofia", "Łucja", "Małgorzata"};
    static const char* const kSurnames[] = {"Kowalski", "Wiśniewski", "Żółkiewski", "Nowak", "Dąbrowski"};
    static const char* const kPlaces[] = {"Kraków", "Łódź", "Gdańsk", "Poznań", "Zielona Góra"};
    out << "<?xml version=\"1.0\" encoding=\"" << QStringConverter::nameForEncoding(encoding)
        << "\"?>\n<BazaYK8 Pole1=\"Parafia\" Pole2=\"Herb\">\n<Osoby>\n";
    for (int id = 1; id <= persons; ++id) {
        const int family = (id + 1) / 2;
        out << "<Osoba ID=\"" << id << "\" ImiePierwsze=\"" << kGiven[id % 7] << "\" ImieDrugie=\""
            << kGiven[(id / 7) % 7] << "\" Nazwisko=\"" << kSurnames[id % 5] << "\" Rodowe=\""
            << (id % 2 == 0 ? kSurnames[(id / 5) % 5] : "") << "\" Dataur=\"#1"
            << QStringLiteral("%1%2%3").arg(1 + id % 28, 2, 10, QLatin1Char('0')).arg(1 + id % 12, 2, 10, QLatin1Char('0')).arg(1700 + id % 300)
            << "\" Miejsceur=\"" << kPlaces[id % 5] << "\" Zmarla=\"" << (id % 3 != 0) << "\" Datazg=\""
            << (id % 4 == 0 ? "#NN#" : "#700001950") << "\" Miejscezg=\"" << kPlaces[(id / 3) % 5]
            << "\" Plec=\"" << (id % 2) << "\" Identyfikator=\"" << id << "\" ROD=\"1\" ROD_1=\"" << family
            << "\" IdZdjecieDomyslne=\"" << (id % 10 == 0 ? 1000000 + id : -1)
            << "\" Email=\"osoba" << id << "@example.invalid\" Zawodwykonywany=\"rolnik\"/>\n";
    }
    out << "</Osoby>\n<Rodziny>\n";
    for (int f = 1; f <= persons / 2; ++f) {
        int children = 0;
        QString childAttributes;
        for (int child : {2 * (2 * f) - 1, 2 * (2 * f + 1)}) {
            if (child <= persons)
                childAttributes += QStringLiteral(" DZI_%1=\"%2\"").arg(++children).arg(child);
        }
        out << "<Rodzina ID=\"" << f << "\" Maz=\"" << 2 * f - 1 << "\" Zona=\"" << 2 * f
            << "\" TYPE_F=\"1\" SK_N=\"Ślub\" SK_D=\"#112061900\" SK_P=\"Kraków\" DZI=\"" << children << "\""
            << childAttributes << "/>\n";
    }
    out << "</Rodziny>\n<Zdjecia>\n";
    for (int id = 10; id <= persons; id += 10)
        out << "<Zdjecie ID=\"" << 1000000 + id << "\" Plik=\"[#]\\zdjecia\\" << id << ".jpg\"/>\n";
    out << "</Zdjecia>\n</BazaYK8>\n";
    out.flush();
    return out.status() == QTextStream::Ok && f.error() == QFileDevice::NoError ? file : QString();
}

} // namespace bench
