/*
 * Collects persons, families and photo entries in three public vectors and turns them into one XML
 * text. The text has a photo section, then a family section, then a person section, each in
 * insertion order. AddRodzina records a family only on partners already in osoby, so persons must
 * be added before the families that name them. Write saves the text to a file. PelneDrzewo builds
 * a whole ancestor tree in that order.
 */
#pragma once
// Builds small Yakronik data files for tests: persons, families and photo entries, written as the reader
// expects them.
#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

class YkPlikBuilder {
public:
    // Optional fields left at their defaults (empty text, -1, false, no families) produce no
    // attribute in Xml; id, names and plec are always written.
    struct Osoba {
        int id;
        QString imie;
        QString nazwisko;
        int plec = 1;
        QString rodowe;
        int zdjecie = -1;
        QString dataUr;     // "#1DDMMYYYY"
        bool zmarla = false;
        QString dataZg;
        // Filled only by AddRodzina; Xml writes it as ROD with the count and ROD_1, ROD_2 and so
        // on, and only when it is not empty.
        std::vector<int> rodziny; // families as partner
    };
    // A partner of -1 is left out of the XML, while dzieci is always written as a DZI count,
    // DZI="0" when there are no children.
    struct Rodzina {
        int id;
        int maz = -1;
        int zona = -1;
        std::vector<int> dzieci;
    };

    // The returned reference points into osoby so a test can set the optional fields; a later
    // AddOsoba may reallocate the vector, so the reference is to be used before that.
    Osoba& AddOsoba(int id, const QString& imie, const QString& nazwisko, int plec = 1)
    {
        Osoba osoba;
        osoba.id = id;
        osoba.imie = imie;
        osoba.nazwisko = nazwisko;
        osoba.plec = plec;
        osoby.push_back(std::move(osoba));
        return osoby.back();
    }
    // A family; the partners get it in their union lists.
    void AddRodzina(int id, int maz, int zona, std::vector<int> dzieci)
    {
        // Partners are matched by id among the persons already added; a person not yet in osoby
        // does not get this family later.
        rodziny.push_back({id, maz, zona, std::move(dzieci)});
        for (Osoba& o : osoby)
            if (o.id == maz || o.id == zona)
                o.rodziny.push_back(id);
    }
    // The file text is kept as given; Xml escapes it when writing.
    void AddZdjecie(int id, const QString& plik) { zdjecia.emplace_back(id, plik); }

    // Numbered children and unions follow their count attribute and start at 1: family 1 with maz
    // 2, zona 3 and child 1 becomes Rodzina ID="1" Maz="2" Zona="3" DZI="1" DZI_1="1".
    QByteArray Xml() const
    {
        QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BazaYK8>\n<Zdjecia>\n");
        for (const auto& [id, plik] : zdjecia)
            x += QStringLiteral("<Zdjecie ID=\"%1\" Plik=\"%2\"/>\n").arg(id).arg(plik.toHtmlEscaped());
        x += QStringLiteral("</Zdjecia>\n<Rodziny>\n");
        for (const Rodzina& r : rodziny) {
            x += QStringLiteral("<Rodzina ID=\"%1\"").arg(r.id);
            if (r.maz != -1)
                x += QStringLiteral(" Maz=\"%1\"").arg(r.maz);
            if (r.zona != -1)
                x += QStringLiteral(" Zona=\"%1\"").arg(r.zona);
            x += QStringLiteral(" DZI=\"%1\"").arg(r.dzieci.size());
            for (size_t i = 0; i < r.dzieci.size(); ++i)
                x += QStringLiteral(" DZI_%1=\"%2\"").arg(i + 1).arg(r.dzieci[i]);
            x += QStringLiteral("/>\n");
        }
        x += QStringLiteral("</Rodziny>\n<Osoby>\n");
        for (const Osoba& o : osoby) {
            // Names are HTML-escaped so quotes and ampersands stay inside the attribute; the two
            // dates are written as given, and %2 and %3 are filled in one arg call.
            x += QStringLiteral("<Osoba ID=\"%1\" ImiePierwsze=\"%2\" Nazwisko=\"%3\" Plec=\"%4\"")
                     .arg(o.id)
                     .arg(o.imie.toHtmlEscaped(), o.nazwisko.toHtmlEscaped())
                     .arg(o.plec);
            if (!o.rodowe.isEmpty())
                x += QStringLiteral(" Rodowe=\"%1\"").arg(o.rodowe.toHtmlEscaped());
            if (o.zdjecie != -1)
                x += QStringLiteral(" IdZdjecieDomyslne=\"%1\"").arg(o.zdjecie);
            if (!o.dataUr.isEmpty())
                x += QStringLiteral(" Dataur=\"%1\"").arg(o.dataUr);
            if (o.zmarla)
                x += QStringLiteral(" Zmarla=\"1\"");
            if (!o.dataZg.isEmpty())
                x += QStringLiteral(" Datazg=\"%1\"").arg(o.dataZg);
            if (!o.rodziny.empty()) {
                x += QStringLiteral(" ROD=\"%1\"").arg(o.rodziny.size());
                for (size_t i = 0; i < o.rodziny.size(); ++i)
                    x += QStringLiteral(" ROD_%1=\"%2\"").arg(i + 1).arg(o.rodziny[i]);
            }
            x += QStringLiteral("/>\n");
        }
        x += QStringLiteral("</Osoby>\n</BazaYK8>\n");
        return x.toUtf8();
    }

    // Any existing file is truncated; the result is true when the file opened and write reported
    // no error.
    bool Write(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Xml()) >= 0;
    }

    // Person 1 and a full tree of ancestors over the given number of generations (the proband's included):
    // the father of person k is 2k, the mother 2k + 1, and the family of child k has id k.
    static YkPlikBuilder PelneDrzewo(int pokolenia)
    {
        // With pokolenia 3, ostatni is 7: persons 1 to 7 and families 1 (2 and 3, child 1), 2 (4
        // and 5, child 2) and 3 (6 and 7, child 3). Persons 4 to 7 are nobody's children. With
        // pokolenia 1 only person 1 exists.
        YkPlikBuilder b;
        const int ostatni = (1 << pokolenia) - 1;
        // Person 1 and the even ids, the fathers, get plec 1; odd ids above 1, the mothers, get 0.
        for (int k = 1; k <= ostatni; ++k)
            b.AddOsoba(k, QStringLiteral("Imie%1").arg(k), QStringLiteral("Nazwisko%1").arg(k), k == 1 ? 1 : (k % 2 == 0 ? 1 : 0));
        // A family exists only when both parents fit under ostatni, and all persons are already
        // present, so each partner receives the family id.
        for (int k = 1; 2 * k + 1 <= ostatni; ++k)
            b.AddRodzina(k, 2 * k, 2 * k + 1, {k});
        return b;
    }

    // Public so a test can change entries directly before calling Xml.
    std::vector<Osoba> osoby;
    std::vector<Rodzina> rodziny;
    std::vector<std::pair<int, QString>> zdjecia;
};
