// The read in pieces must leave exactly the database that the whole read leaves, and must never accept
// a document that the whole read rejects.
#include "genealogy/yk_baza.h"
#include "genealogy/yk_import.h"
#include "genealogy/yk_import_split.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// VELTRANA_TEST_DATA gives the data directory. A failed open is reported, and the empty result
// then fails the later checks.
QByteArray ReadData(const char* name)
{
    QFile f(QStringLiteral(VELTRANA_TEST_DATA "/") + QString::fromUtf8(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Flattens every field of a date into one text, so two reads can be compared as strings. The two
// Value fields are added together, and the qualifier is printed as a character.
QString DateText(const __YKData& d)
{
    return QStringLiteral("%1.%2.%3/%4.%5.%6/%7/%8/%9")
        .arg(d.First.Day)
        .arg(d.First.Month)
        .arg(d.First.Year)
        .arg(d.Second.Day)
        .arg(d.Second.Month)
        .arg(d.Second.Year)
        .arg(QLatin1Char(d.Qualifier))
        .arg(d.Undetermined)
        .arg(d.First.Value + d.Second.Value);
}

QString Ids(const std::vector<int32_t>& ids)
{
    QStringList parts;
    for (int32_t id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// Every field of the database that a read fills, one line per record.
QString Dump(YK_Baza& baza)
{
    QStringList lines;
    // The header values Pola 0 to 3 and the id counter come first, so a piecewise read that mixes
    // up the root attributes shows a difference on the first line.
    lines << QStringLiteral("pola %1|%2|%3|%4 licznik %5")
                 .arg(baza.Pola[0], baza.Pola[1], baza.Pola[2], baza.Pola[3])
                 .arg(baza.LicznikId);
    for (int i = 0; i < baza.GetOsobaCount(); ++i) {
        const YK_Osoba& o = *baza.GetOsoba(i);
        QString line = QStringLiteral("osoba %1 [%2] [%3] [%4] [%5] %6 [%7] %8 %9")
                           .arg(o.ID)
                           .arg(o.GedcomXref, o.Imiona, o.Nazwisko, o.Rodowe, DateText(o.DataUr), o.MiejsceUr)
                           .arg(o.Zmarla)
                           .arg(DateText(o.DataZg));
        line += QStringLiteral(" [%1] [%2] [%3] %4 %5 r=%6 z=%7")
                    .arg(o.MiejsceZg, o.MiejscePochowku, o.Identyfikator)
                    .arg(o.Plec)
                    .arg(o.IdZdjecia)
                    .arg(Ids(o.Rodziny), Ids(o.Zdjecia));
        for (const YK_PersonAtrValue& a : o.Atrybuty)
            line += QStringLiteral(" %1=[%2]").arg(a.Name, a.Value);
        lines << line;
    }
    for (int i = 0; i < baza.GetRodzinaCount(); ++i) {
        const YK_Rodzina& r = *baza.GetRodzina(i);
        lines << QStringLiteral("rodzina %1 %2 %3 %4 [%5] [%6] %7 %8 %9")
                     .arg(r.ID)
                     .arg(r.Maz)
                     .arg(r.Zona)
                     .arg(DateText(r.SK_D), r.SK_P, r.SK_N)
                     .arg(r.TYPE_F)
                     .arg(r.IdZdjecia)
                     .arg(r.END)
                 + QStringLiteral(" %1 [%2] d=%3 z=%4").arg(DateText(r.END_D), r.END_P, Ids(r.Dzieci), Ids(r.Zdjecia));
    }
    // Where the lookups lead, as positions (-1: nowhere).
    const auto at = [](const auto* found, const auto* first) { return found ? qint64(found - first) : -1; };
    // With duplicate ids, the recorded position shows which copy the lookup returns, so the
    // first-match rule is compared as well.
    for (int i = 0; i < baza.GetOsobaCount(); ++i) {
        const int32_t id = baza.GetOsoba(i)->ID;
        lines << QStringLiteral("szukaj osoby %1: %2").arg(id).arg(at(baza.FindOsoba(id), baza.GetOsoba(0)));
    }
    for (int i = 0; i < baza.GetRodzinaCount(); ++i) {
        const YK_Rodzina& r = *baza.GetRodzina(i);
        // A position is the pointer distance from record 0; a record that is not found gives -1.
        lines << QStringLiteral("szukaj rodziny %1: %2").arg(r.ID).arg(at(baza.FindRodzina(r.ID), baza.GetRodzina(0)));
        for (int32_t child : r.Dzieci)
            lines << QStringLiteral("szukaj dziecka %1: %2")
                         .arg(child)
                         .arg(at(baza.FindRodzinaDziecka(child), baza.GetRodzina(0)));
    }
    for (int i = 0; i < baza.GetMultimediaCount(); ++i)
        lines << QStringLiteral("zdjecie %1 [%2]").arg(baza.GetMultimedia(i)->ID).arg(baza.GetMultimedia(i)->Plik);
    // Places are only counted.
    lines << QStringLiteral("miejsca %1").arg(baza.GetMiejsceCount());
    return lines.join(QLatin1Char('\n'));
}

// The success flag and the dump from each of the two reads.
struct Reads {
    bool wholeOk = false;
    bool piecesOk = false;
    QString whole;
    QString pieces;
};

// Reads the same bytes twice into fresh databases with the same settings: once whole, and once
// split into pieces of about pieceBytes, read on the given number of threads.
Reads ReadBothWays(const QByteArray& bytes, qsizetype pieceBytes, bool loadPhotos = true, bool secondNames = true,
                   int threads = 3)
{
    Reads r;
    YK_Baza whole;
    whole.CzytajDrugieImie = secondNames;
    QString error;
    r.wholeOk = ReadYKWhole(bytes, whole, loadPhotos, error);
    r.whole = Dump(whole);
    YK_Baza pieces;
    pieces.CzytajDrugieImie = secondNames;
    r.piecesOk = ReadYKInPieces(bytes, pieces, loadPhotos, pieceBytes, threads);
    r.pieces = Dump(pieces);
    if (!r.piecesOk) { // a refused read leaves the database as it was
        YK_Baza untouched;
        // The dump is compared with that of a new, untouched database, so any record left behind
        // by a refused read shows up.
        EXPECT_EQ(r.pieces, Dump(untouched));
    }
    return r;
}

// Markup that a cut between elements must get right: comments, CDATA, instructions, nested and unknown
// elements, ">" and "/>" inside values, references, CRLF, sections repeated, empty and out of order.
const char kTricky[] =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<!-- <Osoby> w komentarzu -->\r\n"
    "<?yk wersja=\"8\"?>\r\n"
    "<BazaYK8 Pole1=\"A &gt; B\" Pole4='&#x141;&#243;d&#378;'>\r\n"
    "  <Zdjecia><Zdjecie ID=\"7\" Plik=\"a/>b.jpg\"/><Zdjecie ID=\"8\" Plik=\"c.jpg\"/></Zdjecia>\r\n"
    "  <Miejsca><Miejsce MSC=\"x\"/></Miejsca>\r\n"
    "  <Osoby>tekst <![CDATA[ <Osoba ID=\"99\"/> ]]>\r\n"
    "    <Osoba ID=\"1\" ImiePierwsze=\"J&amp;n\" ImieDrugie=\"Pa&#x77;e&#322;\" Nazwisko=\"K&apos;x\"\r\n"
    "           Dataur=\"#115051950\" Datazg=\"#400001940-00001945\" Plec=\"1\" IdZdjecieDomyslne=\"7\"\r\n"
    "           ROD=\"2\" ROD_1=\"10\" ROD_2=\" 11 \" Email=\"a&lt;b@c\" Dataimienin=\"-\"/>\r\n"
    "    <!-- </Osoby> -->\r\n"
    "    <Osoba ID=\"2\" Nazwisko='a\"b>c'><Osoba ID=\"98\"/><Inny/>tekst</Osoba>\r\n"
    "    <Inny ID=\"97\"><Osoba ID=\"96\"/></Inny>\r\n"
    "    <?instrukcja </Osoby> ?>\r\n"
    "    <Osoba ID=\"3\" IdZdjecieDomyslne=\"8\" Datazg=\"#NN#\" Dataur=\"1900 - 1910\" Zmarla=\"1\"\r\n"
    "           Identyfikator=\"12\" Notatki=\"wiele &#10; wierszy\" Plec=\"+2\"></Osoba>\r\n"
    "    <Osoba ID=\"4\" IdZdjecieDomyslne=\"7\"/>\r\n"
    "    <Osoba ID=\"2\" Nazwisko=\"drugi o tym samym ID\"/>\r\n"
    "  </Osoby>\r\n"
    "  <Rodziny>\r\n"
    "    <Rodzina ID=\"10\" Maz=\"1\" Zona=\"3\" DZI=\"3\" DZI_1=\"2\" DZI_2=\"4\" DZI_2_ADOP=\"1\" DZI_3=\"4\"\r\n"
    "             SK_D=\"#712061948\" SK_P=\"Krak&#243;w\" END=\"2\" END_D=\"#100001930\" END_P=\"\"/>\r\n"
    "    <Rodzina ID=\"11\" DZI=\"1\" DZI_1=\"4\"><Rodzina ID=\"12\"/></Rodzina>\r\n"
    "  </Rodziny>\r\n"
    "  <Rodziny/>\r\n"
    "  <Osoby><Osoba ID=\"50\"/></Osoby>\r\n"
    "</BazaYK8>\r\n"
    "<!-- koniec -->\r\n";

TEST(YKImportSplit, PiecesGiveTheDatabaseOfTheWholeRead)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool loadPhotos;
        bool secondNames;
    } cases[] = {
        {"rodzina", ReadData("yk_rodzina.yk8"), true, true},
        {"rodzina without photos or second names", ReadData("yk_rodzina.yk8"), false, false},
        {"windows-1250", ReadData("yk_cp1250.yk"), true, true},
        {"tricky markup", QByteArray(kTricky), true, true},
        {"tricky markup without photos", QByteArray(kTricky), false, true},
    };
    for (const Case& c : cases) {
        // A piece size of 1 forces a cut at every element boundary; sizes 60 and 150 group several
        // elements into each piece.
        for (qsizetype pieceBytes : {1, 60, 150}) {
            SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << pieceBytes);
            const Reads r = ReadBothWays(c.bytes, pieceBytes, c.loadPhotos, c.secondNames);
            ASSERT_TRUE(r.wholeOk);
            EXPECT_TRUE(r.piecesOk);
            // The texts are compared as std::string, so a failure prints both dumps.
            EXPECT_EQ(r.pieces.toStdString(), r.whole.toStdString());
        }
    }
    // The tricky file reads as intended in the first place.
    YK_Baza baza;
    baza.CzytajDrugieImie = true;
    // With pieces of one byte, every cut in the tricky markup is tested.
    ASSERT_TRUE(ReadYKInPieces(QByteArray(kTricky), baza, true, 1));
    EXPECT_EQ(baza.Pola[0], QStringLiteral("A > B"));
    EXPECT_EQ(baza.Pola[3], QStringLiteral("Łódź"));
    ASSERT_EQ(baza.GetOsobaCount(), 5);
    // The first and second given names are joined with a space, because CzytajDrugieImie is on.
    // The character references are resolved, and &amp; becomes "&".
    EXPECT_EQ(baza.GetOsoba(0)->Imiona, QStringLiteral("J&n Paweł"));
    // ROD_2 is " 11 ", and it still reads as family 11.
    EXPECT_EQ(baza.GetOsoba(0)->Rodziny, (std::vector<int32_t>{10, 11}));
    EXPECT_EQ(baza.GetOsoba(1)->Nazwisko, QStringLiteral("a\"b>c"));
    // Plec "+2" reads as 2.
    EXPECT_EQ(baza.GetOsoba(2)->Plec, 2);
    EXPECT_EQ(baza.LicznikId, 4);
    ASSERT_EQ(baza.GetRodzinaCount(), 2);
    EXPECT_EQ(baza.GetRodzina(0)->Dzieci, (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(baza.FindRodzinaDziecka(4), baza.GetRodzina(0));
    EXPECT_EQ(baza.FindOsoba(2), baza.GetOsoba(1));
    ASSERT_EQ(baza.GetMultimediaCount(), 3);
    // A "/>" inside a quoted value stays part of the file name and does not end the element.
    EXPECT_EQ(baza.FindMultimedia(7)->Plik, QStringLiteral("a/>b.jpg"));
    EXPECT_EQ(baza.GetMultimedia(2)->Plik, QString());
}

// Cut off anywhere, or with one byte changed or dropped anywhere: the pieces either refuse the document
// or give what the whole read gives, and whatever the whole read rejects they refuse.
TEST(YKImportSplit, DamagedDocumentsNeverPassWhereTheWholeReadFails)
{
    const QByteArray good(kTricky);
    std::vector<QByteArray> variants;
    // Each variant is made at every fourth byte of the tricky document: it is cut off there, that
    // byte is dropped, or that byte is replaced by "<", ">" or "/".
    for (qsizetype at = 0; at < good.size(); at += 4) {
        variants.push_back(good.left(at));
        variants.push_back(good.left(at) + good.mid(at + 1));
        for (char c : {'<', '>', '/'}) {
            QByteArray changed = good;
            changed[at] = c;
            variants.push_back(changed);
        }
    }
    int wholeFailures = 0;
    for (size_t i = 0; i < variants.size(); ++i) {
        // Pieces of one byte on two threads give the most cut points for the damage to fall
        // between.
        const Reads r = ReadBothWays(variants[i], 1, true, true, 2);
        if (!r.wholeOk)
            ++wholeFailures;
        // Only one direction is required. The pieces may refuse a document the whole read accepts,
        // but when they accept one, the whole read must accept it too and give the same dump.
        if (r.piecesOk) {
            ASSERT_TRUE(r.wholeOk) << variants[i].toStdString();
            ASSERT_EQ(r.pieces.toStdString(), r.whole.toStdString()) << variants[i].toStdString();
        }
    }
    // Checks that the variants really are damaged, so that the test is not passing on intact
    // documents.
    EXPECT_GT(wholeFailures, int(variants.size()) / 2); // the damage did break most of them
}

TEST(YKImportSplit, DocumentsOfOtherShapesAreLeftToTheWholeRead)
{
    const QByteArray body = "<BazaYK8><Osoby><Osoba ID=\"1\"/><Osoba ID=\"2\"/></Osoby></BazaYK8>";
    // UTF-16LE: a byte-order mark, then each ASCII byte of the body followed by a zero byte.
    QByteArray utf16 = "\xFF\xFE";
    for (char c : body)
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"document type", "<?xml version=\"1.0\"?><!DOCTYPE BazaYK8 [<!ENTITY i \"1\">]>" + body},
        {"UTF-16", utf16},
        {"multi-byte encoding", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + body},
        {"other root", "<BazaYK7><Osoby><Osoba ID=\"1\"/><Osoba ID=\"2\"/></Osoby></BazaYK7>"},
        {"bad value", "<BazaYK8><Osoby><Osoba ID=\"1\"/><Osoba ID=\"x\"/></Osoby></BazaYK8>"},
        {"missing child", "<BazaYK8><Rodziny><Rodzina DZI=\"1\"/><Rodzina/></Rodziny></BazaYK8>"},
        {"entity", "<BazaYK8><Osoby><Osoba ID=\"1\"/><Osoba ID=\"&x;\"/></Osoby></BazaYK8>"},
        {"mismatched tags", "<BazaYK8><Osoby><Osoba ID=\"1\"></Osobaa><Osoba ID=\"2\"/></Osoby></BazaYK8>"},
        {"text before the root", "x<BazaYK8><Osoby><Osoba ID=\"1\"/><Osoba ID=\"2\"/></Osoby></BazaYK8>"},
        {"second root", body + "<BazaYK8/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YK_Baza baza;
        // The piecewise read refuses each of these shapes and adds no person, however small the
        // pieces are.
        EXPECT_FALSE(ReadYKInPieces(c.bytes, baza, true, 1, 2));
        EXPECT_EQ(baza.GetOsobaCount(), 0);
    }
    // The whole read still takes the ones that are sound.
    YK_Baza baza;
    QString error;
    // The UTF-16 document that the pieces refused is read fine as a whole.
    EXPECT_TRUE(ReadYKWhole(utf16, baza, true, error)) << error.toStdString();
    EXPECT_EQ(baza.GetOsobaCount(), 2);
}

TEST(YKImportSplit, CutsBetweenWholeElementsOfTheSections)
{
    const QByteArray doc = "<?xml version=\"1.0\"?>\n<R a=\"<\">\n<A><x/><y a='>'>t</y><!-- <z> --></A>\n<B/>\n"
                           "<C><![CDATA[<]]><w><w/></w></C>\n</R>\n";
    YKSplit split;
    ASSERT_TRUE(SplitYKDocument(doc, 1, split));
    // The skeleton keeps the prolog and the root start tag, where the "<" in the quoted value is
    // not taken for a tag. Each section is emptied to just its start and end tags, and the
    // self-closing B stays as written.
    EXPECT_EQ(split.skeleton, "<?xml version=\"1.0\"?>\n<R a=\"<\">\n<A></A>\n<B/>\n<C></C>\n</R>\n");
    ASSERT_EQ(split.sections.size(), 3u);
    EXPECT_EQ(split.sections[0].name, "A");
    EXPECT_EQ(split.sections[1].name, "B");
    // A self-closing section has an empty byte range.
    EXPECT_EQ(split.sections[1].begin, split.sections[1].end);
    EXPECT_EQ(split.sections[2].name, "C");
    std::vector<QByteArray> pieces;
    for (const YKSplit::Piece& p : split.pieces)
        pieces.push_back(doc.mid(p.begin, p.end - p.begin));
    // Each top-level item of a section becomes its own piece: elements, the comment and the CDATA.
    // Nested elements and text stay inside their parent, and the "<z>" inside the comment is not a
    // tag.
    EXPECT_EQ(pieces, (std::vector<QByteArray>{"<x/>", "<y a='>'>t</y>", "<!-- <z> -->", "<![CDATA[<]]>",
                                               "<w><w/></w>"}));
    // Larger pieces hold several elements.
    ASSERT_TRUE(SplitYKDocument(doc, 1000, split));
    ASSERT_EQ(split.pieces.size(), 2u);
    EXPECT_EQ(doc.mid(split.pieces[0].begin, split.pieces[0].end - split.pieces[0].begin),
              "<x/><y a='>'>t</y><!-- <z> -->");
}

// Files large enough for the split go through it when imported, and load as the whole read loads them.
TEST(YKImportSplit, LargeFileImportsAsReadWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duzy.yk8"));
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BazaYK8 Pole2=\"Herb\">\n<Osoby>\n";
    int id = 0;
    // Grows the persons section until the document reaches 3 << 19 bytes, that is 1572864.
    while (doc.size() < (3 << 19)) {
        ++id;
        // Every tenth person has a default photo id equal to their own id; the others get -1.
        doc += "<Osoba ID=\"" + QByteArray::number(id) + "\" ImiePierwsze=\"Łucja\" ImieDrugie=\"Anna\""
               " Nazwisko=\"Żółkiewska\" Dataur=\"#1" + QByteArray::number(10 + id % 18) + "0519" +
               QByteArray::number(10 + id % 90) + "\" Plec=\"" + QByteArray::number(id % 2) +
               "\" ROD=\"1\" ROD_1=\"" + QByteArray::number((id + 1) / 2) + "\" IdZdjecieDomyslne=\"" +
               QByteArray::number(id % 10 == 0 ? id : -1) + "\" Email=\"o" + QByteArray::number(id) +
               "@example.invalid\"/>\n";
    }
    doc += "</Osoby>\n<Rodziny>\n";
    // Family f joins persons 2f-1 and 2f and has child 4f, so family 2 has child 8.
    for (int f = 1; f <= id / 2; ++f)
        doc += "<Rodzina ID=\"" + QByteArray::number(f) + "\" Maz=\"" + QByteArray::number(2 * f - 1) + "\" Zona=\"" +
               QByteArray::number(2 * f) + "\" DZI=\"1\" DZI_1=\"" + QByteArray::number(4 * f) + "\"/>\n";
    doc += "</Rodziny>\n<Zdjecia><Zdjecie ID=\"10\" Plik=\"a.jpg\"/></Zdjecia>\n</BazaYK8>\n";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(doc);
    f.close();

    YK_Baza imported;
    imported.CzytajDrugieImie = true;
    ASSERT_TRUE(imported.Import(path, true, QString())) << imported.LastError.toStdString();
    EXPECT_EQ(imported.GetOsobaCount(), id);
    EXPECT_EQ(imported.FindMultimedia(10)->Plik, QStringLiteral("a.jpg"));
    EXPECT_EQ(imported.FindRodzina(2)->Dzieci, (std::vector<int32_t>{8}));
    // Person 7's two given names, joined.
    EXPECT_EQ(imported.FindOsoba(7)->Imiona, QStringLiteral("Łucja Anna"));
    // Pieces of 64 KiB, with the thread count set to 0.
    const Reads r = ReadBothWays(doc, 64 << 10, true, true, 0);
    ASSERT_TRUE(r.wholeOk);
    ASSERT_TRUE(r.piecesOk);
    // EXPECT_TRUE on == keeps a failure from printing both megabyte-long dumps.
    EXPECT_TRUE(r.pieces == r.whole);
    // The result of Import matches the whole read field for field.
    EXPECT_TRUE(Dump(imported) == r.whole);

    // Broken near its end, the large file fails with the message of the whole read, and leaves nothing.
    struct Break {
        const char* what;
        QByteArray from;
        QByteArray to;
    } breaks[] = {
        {"bad value", "<Rodzina ID=\"" + QByteArray::number(id / 2) + "\"", "<Rodzina ID=\"x\""},
        {"bad markup", "</Rodziny>", "</Rodzinyy>"},
    };
    int n = 0;
    for (const Break& b : breaks) {
        SCOPED_TRACE(b.what);
        QByteArray broken = doc;
        // lastIndexOf places the damage near the end of the file: in the last family's id, or in
        // the closing tag of the families section.
        broken.replace(broken.lastIndexOf(b.from), b.from.size(), b.to);
        const QString brokenPath = dir.filePath(QStringLiteral("zepsuty%1.yk8").arg(n++));
        QFile out(brokenPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(broken);
        out.close();
        YK_Baza whole;
        QString error;
        ASSERT_FALSE(ReadYKWhole(broken, whole, true, error));
        // Import runs on the database that still holds the good file. After the failure it must
        // hold no persons or families, and its LastError must be the whole read's message.
        ASSERT_FALSE(imported.Import(brokenPath, true, QString()));
        EXPECT_EQ(imported.LastError, error);
        EXPECT_EQ(imported.GetOsobaCount(), 0);
        EXPECT_EQ(imported.GetRodzinaCount(), 0);
    }
}

} // namespace
