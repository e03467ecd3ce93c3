/*
 * Exercises the project-file pair WczytajProjekt and ZapiszProjekt: saving and reading back,
 * built-in defaults, the four read modes set by the two flags, legacy and hand-written files, bad
 * lines, failed saves and files of another kind. The helpers build the exact bytes the program
 * writes: a FF FE mark, then UTF-16 code units with CRLF after each line. FilledProject gives
 * every stored field a non-default value, and ExpectSameProject compares the fields that are
 * stored. The fixture points gMultimediaPath into a fresh temporary directory for each test, so
 * picture names resolve there, and restores it afterwards.
 */
#include "project/tq_projektplik.h"

#include "services/globalneunit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

namespace {

// Folder of the checked-in fixtures, fixed at build time by the VELTRANA_TEST_DATA macro;
// legacy.tqp and default_template_lines.txt are read from here.
const QString kData = QStringLiteral(VELTRANA_TEST_DATA "/project");

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty expectation; the byte comparisons below use non-empty files.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads a fixture as UTF-8 and drops the single empty element a final newline leaves, so "a\nb\n"
// gives {"a","b"}. An open failure is only an EXPECT, so the test goes on with an empty list: ""
// splits to {""}, and that element is then removed.
QStringList FixtureLines(const QString& name)
{
    QFile f(kData + u'/' + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << name.toStdString();
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Builds the byte image of a saved file. The code units are copied as they lie in memory, so on a
// little-endian host the line "A" becomes FF FE 41 00 0D 00 0A 00.
QByteArray Utf16File(const QStringList& lines)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString& line : lines) {
        const QString l = line + QStringLiteral("\r\n");
        bytes.append(reinterpret_cast<const char*>(l.utf16()), l.size() * 2);
    }
    return bytes;
}

// ASSERT_TRUE in a void helper only returns from the helper; the calling test keeps running, and
// its later read then fails or sees an old file.
void WriteLines(const QString& path, const QStringList& lines)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Utf16File(lines));
}

// An empty file name with both flags true gives the built-in defaults, the palette and cleared
// cells, as the first test checks.
TQ_TrivoletProjekt NewEmptyProject()
{
    TQ_TrivoletProjekt p;
    EXPECT_TRUE(WczytajProjekt(p, QString(), true, true));
    return p;
}

// A project in which every field differs from its read default.
TQ_TrivoletProjekt FilledProject()
{
    // Starts from the defaults so the cells and Settings are already set up; each assignment below
    // then moves one field away from its default.
    TQ_TrivoletProjekt p = NewEmptyProject();
    p.Name = "Rodzina = Nowaków";
    p.PlikYK = "/home/u/dane.yk8";
    p.ProbantID = 4711;
    p.ProbantXref = "@I4711@";
    p.ProbantOpis = "Jan Nowak (1950–2020)";
    for (int n = 1; n <= 3; ++n) {
        TQ_NaglowekItem& h = p.Naglowek.Item(n);
        h.Tresc = QStringLiteral("Linia %1 ąę").arg(n);
        h.FontName = "Liberation Serif";
        h.FontSize = 10 + n;
        h.Bold = h.Italic = true;
        h.KolorObrys = 100 + n;
        h.KolorWypenienie = 200 + n;
        h.KolorCien = 300 + n;
        h.Cien = false;
        h.RamkaTyp = n;
        h.RamkaKolor = 400 + n;
        h.RamkaLinia = 500 + n;
        h.Margin = 1.25 * n;
    }
    TQ_Tlo& t = p.Tlo;
    // Aggregate assignment, so the order of the braces must follow the member order of TQ_Tlo; the
    // same holds for TQ_Narozniki below.
    t = {1, 2, 3, 0.5, 0.25, 0.75, 1.5, "/home/u/tło.jpg", 0, 2, 3, 7, 1, 4};
    TQ_Narozniki& c = p.Narozniki;
    c = {"/home/u/róg.png", 0, 3.5, 4.5, 0.1, 0.2, 0.3, 0.4, false, true, false, true};
    TQ_Parametry& m = p.Parametry;
    m.PokoleniaOdstep = 1.5;
    m.PokoleniaNum = 9;
    m.ZakresKata = 360;
    m.KatOdstep = 0.25;
    m.MalzonkowieRazem = false;
    m.ShowNazwiskoRodowe = false;
    m.UkryjDaty = false;
    m.HideEmptyFrames = true;
    m.ViewType = 2;
    m.KartkaInnerHeight = 80.5;
    m.KartkaInnerWidth = 110.25;
    m.KartkaHeight = 84.1;
    m.KartkaWidth = 118.9;
    m.NapisPrzodkowieOjca = "Po ojcu";
    m.NapisPrzodkowieMatki = "Po matce";
    m.Napis_FontSize = 20;
    m.Napis_FontName = "DejaVu Sans";
    m.Napis_Bold = m.Napis_Italic = true;
    m.Napis_KolorObrys = 11;
    m.Napis_KolorWypelnienie = 12;
    m.PrefiksDlaDatyUr = "ur.";
    m.PrefiksDlaDatyZg = "zm.";
    m.ZakresDanych = 2;
    m.PictureShowStyle = 3;
    m.NumeracjaPokolen = 3;
    m.ObwodkaWypenienie = 0;
    m.ObwodkaWidocznosc = 9;
    m.ObwodkaObrys = 0;
    m.ObwodkaWypelnienie = 13;
    m.ObwodkaLinia = 14;
    m.ZakonczenieTrivoleta = 1;
    m.MarginLeft = 0.5;
    m.MarginTop = 1.5;
    m.MarginRight = 2.5;
    m.MarginBottom = 3.5;
    TQ_Kolory& k = p.Kolory;
    // Both colour tables are indexed from 1 up to and including their count; 70000 + i makes every
    // entry distinct, so a shifted index fails the comparison.
    for (int i = 1; i <= TQ_Kolory::GetLiczbaTonacji(); ++i)
        k.KoloryTonacje[i] = 70000 + i;
    for (int j = 1; j <= TQ_Kolory::GetLiczbaPokolen(); ++j) {
        k.KoloryPokolenia_M[j] = 80000 + j;
        k.KoloryPokolenia_F[j] = 90000 + j;
    }
    k.KoloryPokolenia_Probant = 1;
    k.KoloryPlec_PrzodkowieOjca_F = 2;
    k.KoloryPlec_PrzodkowieOjca_M = 3;
    k.KoloryPlec_PrzodkowieMatki_F = 4;
    k.KoloryPlec_PrzodkowieMatki_M = 5;
    k.KoloryPlec_Probant = 6;
    k.NapisyCzcionkaPlec = "A";
    k.NapisyCzcionkaTonacje = "B";
    k.NapisyCzcionkaKolory = "C";
    k.NapisyCzcionkaBrak = "D";
    // Comma operators chain several assignments into one statement.
    k.NapisyKolorPlec = 7, k.NapisyKolorTonacje = 8, k.NapisyKolorKolory = 9, k.NapisyKolorBrak = 10;
    k.NapisyObrysKolorPlec = 17, k.NapisyObrysKolorTonacje = 18, k.NapisyObrysKolorKolory = 19;
    k.NapisyObrysKolorBrak = 20;
    k.KoloryTyp = 3;
    k.KoloryRamkaFillVisible = 10;
    k.KoloryRamkaBorderStyl = 1;
    k.KoloryRamkaBorderColor = 21;

    // Only every seventh cell (0, 7, 14, …) gets data, so the reader must place lines by cell
    // number and leave the gaps empty. The tests on i mix the cases: cell 0 has no birth surname,
    // a death flag, SaDane and a picture; cell 7 has a birth surname only; cell 14 has a picture
    // and no birth surname.
    for (int i = 0; i < p.Dane.Count(); i += 7) {
        TQ_DaneItem& d = *p.Dane.GetItem(i);
        d.Imie = QStringLiteral("Imię %1").arg(i);
        d.Nazwisko = QStringLiteral("Nazwisko=%1").arg(i);
        d.NazwiskoRodowe = i % 2 ? QStringLiteral("Rodowe %1").arg(i) : QString();
        d.DataUr = "1 V 1900";
        d.SetDataZg("2 VI 1950", i % 3 == 0);
        d.SaDane = i % 5 == 0;
        if (i % 2 == 0) {
            // Pads the number on the left with 'a' to 64 characters: for i = 14 that is 62 'a's,
            // then "14.jpg". Long bare names are stored this way.
            d.Picture = QStringLiteral("%1.jpg").arg(i, 64, 10, QChar('a'));
            d.PictureShow = true;
            // The attribute's file name points into the test's Multimedia folder, because
            // MultimediaFilePath is resolved after SetUp has changed gMultimediaPath.
            d.PictureAtr.SetFileName(MultimediaFilePath(d.Picture));
            d.PictureAtr.SetImageSize(400 + i, 300);
            // Fitting must succeed before the actions. Zoom and move then make the stored
            // attribute text differ from a plain fit, so a reader that refits instead of parsing
            // would fail.
            EXPECT_TRUE(d.PictureAtr.FitToFrame(100, 80));
            d.PictureAtr.ApplyAction(TQPictureInfo::ZoomIn);
            d.PictureAtr.ApplyAction(TQPictureInfo::MoveRight);
        }
    }
    return p;
}

// Everything the file carries; the cells' drawing geometry is not stored.
void ExpectSameProject(const TQ_TrivoletProjekt& a, const TQ_TrivoletProjekt& b)
{
    // Settings and PlikProjektu are left out on purpose: the tests check them separately where
    // they matter.
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.PlikYK, b.PlikYK);
    EXPECT_EQ(a.ProbantID, b.ProbantID);
    EXPECT_EQ(a.ProbantXref, b.ProbantXref);
    EXPECT_EQ(a.ProbantOpis, b.ProbantOpis);
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(a.Naglowek.Item(n) == b.Naglowek.Item(n)) << "header line " << n;
    EXPECT_TRUE(a.Tlo == b.Tlo);
    EXPECT_TRUE(a.Narozniki == b.Narozniki);
    EXPECT_TRUE(a.Parametry == b.Parametry);
    EXPECT_TRUE(a.Kolory == b.Kolory);
    // Loops over a's cell count, so b must have at least as many cells. Picture geometry is
    // compared through ToText and FileName, and only for fitted pictures.
    for (int i = 0; i < a.Dane.Count(); ++i) {
        const TQ_DaneItem& x = *a.Dane.GetItem(i);
        const TQ_DaneItem& y = *b.Dane.GetItem(i);
        EXPECT_EQ(x.Numer, y.Numer);
        EXPECT_EQ(x.Imie, y.Imie) << i;
        EXPECT_EQ(x.Nazwisko, y.Nazwisko) << i;
        EXPECT_EQ(x.NazwiskoRodowe, y.NazwiskoRodowe) << i;
        EXPECT_EQ(x.DataUr, y.DataUr) << i;
        EXPECT_EQ(x.DataZg, y.DataZg) << i;
        EXPECT_EQ(x.Zmarla, y.Zmarla) << i;
        EXPECT_EQ(x.SaDane, y.SaDane) << i;
        EXPECT_EQ(x.Picture, y.Picture) << i;
        EXPECT_EQ(x.PictureShow, y.PictureShow) << i;
        EXPECT_EQ(x.PictureAtr.IsFitted(), y.PictureAtr.IsFitted()) << i;
        if (x.PictureAtr.IsFitted()) {
            EXPECT_EQ(x.PictureAtr.ToText(), y.PictureAtr.ToText()) << i;
            EXPECT_EQ(x.PictureAtr.FileName, y.PictureAtr.FileName) << i;
        }
    }
}

// Each test gets its own QTemporaryDir, which is deleted with the fixture, so file names such as
// keep.tqp can be reused between tests.
class ProjektPlik : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If the temporary directory cannot be made, the test body is skipped.
        ASSERT_TRUE(dir.isValid());
        savedMultimedia = gMultimediaPath;
        // Only the path is set; the Multimedia folder itself is never created, because the tests
        // only compare path strings.
        gMultimediaPath = dir.filePath("Multimedia");
    }
    // Restores the global so tests outside this fixture see the original multimedia path.
    void TearDown() override { gMultimediaPath = savedMultimedia; }
    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QString savedMultimedia;
};

}  // namespace

// Cell 3 is named before the read, so the last check shows that an empty file name with both flags
// true also clears the cells.
TEST_F(ProjektPlik, EmptyFileNameGivesBuiltInDefaultsAndPalette)
{
    TQ_TrivoletProjekt p;
    p.Dane.GetItem(3)->Imie = "Jan";
    ASSERT_TRUE(WczytajProjekt(p, QString(), true, true));
    EXPECT_EQ(p.Parametry.PokoleniaNum, 6);
    EXPECT_EQ(p.Parametry.ZakresKata, 230);
    EXPECT_EQ(p.Parametry.KatOdstep, 3.0);
    EXPECT_EQ(p.Parametry.KartkaWidth, 58.4);
    EXPECT_TRUE(p.Parametry.UkryjDaty);
    EXPECT_EQ(p.Parametry.PrefiksDlaDatyUr, gFormatPrefiksDataUrGlobal);
    EXPECT_EQ(p.Parametry.PrefiksDlaDatyZg, QString(QChar(0x2020)));
    EXPECT_EQ(p.Name, "Pusty projekt");
    EXPECT_EQ(p.ProbantID, -1);
    EXPECT_EQ(p.Naglowek.Item(1).Tresc, "Imię i nazwisko probanta");
    EXPECT_EQ(p.Naglowek.Item(1).FontName, "Trebuchet MS");
    EXPECT_EQ(p.Naglowek.Item(1).FontSize, 36);
    EXPECT_EQ(p.Naglowek.Item(3).FontSize, 30);
    EXPECT_EQ(p.Naglowek.Item(2).Margin, 2.0);
    EXPECT_EQ(p.Narozniki.TypNaroznika, -1);
    EXPECT_EQ(p.Tlo.TypZdjecia, 5);
    EXPECT_EQ(p.Kolory.KoloryTyp, 2);
    // These are palette values; the legacy test later shows that a file without a colour section
    // gets other read defaults.
    EXPECT_EQ(p.Kolory.KoloryTonacje[4], 14132326);
    EXPECT_EQ(p.Kolory.KoloryTonacje[62], 15532031);
    EXPECT_EQ(p.Kolory.KoloryTonacje[63], 16777215);
    EXPECT_EQ(p.Kolory.KoloryPokolenia_M[2], 16773603);
    EXPECT_EQ(p.Kolory.KoloryPokolenia_F[8], 13606399);
    EXPECT_EQ(p.Kolory.KoloryPlec_PrzodkowieOjca_F, 16775666);
    EXPECT_EQ(p.Kolory.NapisyObrysKolorPlec, 0);
    EXPECT_FALSE(p.Dane.GetItem(3)->HasData());
}

TEST_F(ProjektPlik, ProjectReadsBackMemberByMember)
{
    TQ_TrivoletProjekt p = FilledProject();
    // The last argument false saves as a project, so cells and proband are written.
    ASSERT_TRUE(ZapiszProjekt(p, Path("a.tqp"), false));
    TQ_TrivoletProjekt back;
    // Flags (true, false) read the file as a project; the read also sets PlikProjektu to the path
    // it came from.
    ASSERT_TRUE(WczytajProjekt(back, Path("a.tqp"), true, false));
    EXPECT_EQ(back.PlikProjektu, Path("a.tqp"));
    ExpectSameProject(p, back);

    // The hide-dates flag and the end shape are independent in every combination.
    for (int shape : {0, 1, 2}) {
        // Three shapes times two flags gives six save/read pairs. Each overwrites the same
        // template file and is read back in the new-from-template mode (false, true).
        for (bool hide : {false, true}) {
            p.Parametry.ZakonczenieTrivoleta = shape;
            p.Parametry.UkryjDaty = hide;
            ASSERT_TRUE(ZapiszProjekt(p, Path("b.stqp"), true));
            TQ_TrivoletProjekt t;
            ASSERT_TRUE(WczytajProjekt(t, Path("b.stqp"), false, true));
            EXPECT_EQ(t.Parametry.ZakonczenieTrivoleta, shape);
            EXPECT_EQ(t.Parametry.UkryjDaty, hide) << shape;
        }
    }
}

// Only the cases below show how older files carry the hide-dates flag. The first
// ZakonczenieTrivoleta line gives the end shape, and a second line with the same key gives the
// flag: 1 means hidden. Key names are matched without regard to case. With no such line both stay
// at their defaults, 0 and hidden. An explicit UkryjDaty line overrides the flag taken from the
// repeated key.
TEST_F(ProjektPlik, HideDatesFromOlderFilesAndOwnKey)
{
    struct Case
    {
        QStringList lines;
        int shape;
        bool hide;
    };
    const Case cases[] = {
        {{"TQ_Parametry_ZakonczenieTrivoleta=0", "TQ_Parametry_ZakonczenieTrivoleta=1"}, 0, true},
        {{"TQ_Parametry_ZakonczenieTrivoleta=1", "TQ_Parametry_ZakonczenieTrivoleta=0"}, 1, false},
        {{"TQ_Parametry_ZakonczenieTrivoleta=2", "tq_parametry_zakonczenietrivoleta=1"}, 2, true},
        {{"TQ_Parametry_Inne=1", "TQ_Parametry_PokoleniaNum=6"}, 0, true},
        {{"TQ_Parametry_ZakonczenieTrivoleta=1", "TQ_Parametry_ZakonczenieTrivoleta=1",
          "TQ_Parametry_UkryjDaty=0"},
         1, false},
    };
    for (const Case& c : cases) {
        WriteLines(Path("old.tqp"), c.lines);
        TQ_TrivoletProjekt p;
        ASSERT_TRUE(WczytajProjekt(p, Path("old.tqp"), true, false));
        EXPECT_EQ(p.Parametry.ZakonczenieTrivoleta, c.shape) << c.lines.join(' ').toStdString();
        EXPECT_EQ(p.Parametry.UkryjDaty, c.hide) << c.lines.join(' ').toStdString();
    }
}

TEST_F(ProjektPlik, TemplateInEachReadMode)
{
    const TQ_TrivoletProjekt look = FilledProject();
    // A copy, because ZapiszProjekt takes a non-const project and records the written lines in
    // Settings.Lines, which are inspected next.
    TQ_TrivoletProjekt source = look;
    ASSERT_TRUE(ZapiszProjekt(source, Path("look.stqp"), true));
    const QStringList lines = source.Settings.Lines;
    EXPECT_TRUE(lines.filter("TQ_DaneItem_").isEmpty());
    EXPECT_TRUE(lines.filter("PlikYK").isEmpty());
    // Chained filters keep only lines that contain both words: a template must hold no proband
    // line of the project section.
    EXPECT_TRUE(lines.filter("Probant").filter("TQ_TrivoletProjekt").isEmpty());

    // The current project: own cells, proband, title and generations; the default look otherwise.
    TQ_TrivoletProjekt current = NewEmptyProject();
    current.Name = "Mój";
    current.PlikYK = "dane.yk8";
    current.ProbantID = 3;
    current.ProbantOpis = "Proband";
    current.Naglowek.Item(1).Tresc = "Jan Kowalski";
    current.Parametry.PokoleniaNum = 5;
    current.Dane.GetItem(0)->Imie = "Jan";
    current.Dane.GetItem(1)->Nazwisko = "Kowalski";

    // Apply the template: the look comes from it, the rest stays.
    {
        TQ_TrivoletProjekt p = current;
        // Flags (false, false) apply the template: only the look changes. The project's identity,
        // title text, generation count and cells stay.
        ASSERT_TRUE(WczytajProjekt(p, Path("look.stqp"), false, false));
        EXPECT_EQ(p.Name, "Mój");
        EXPECT_EQ(p.PlikYK, "dane.yk8");
        EXPECT_EQ(p.ProbantID, 3);
        EXPECT_EQ(p.ProbantOpis, "Proband");
        EXPECT_EQ(p.Naglowek.Item(1).Tresc, "Jan Kowalski");
        EXPECT_EQ(p.Parametry.PokoleniaNum, 5);
        EXPECT_TRUE(p.Dane == current.Dane);
        TQ_NaglowekItem title = look.Naglowek.Item(1);
        title.Tresc = "Jan Kowalski";
        EXPECT_TRUE(p.Naglowek.Item(1) == title);
        EXPECT_TRUE(p.Naglowek.Item(2) == look.Naglowek.Item(2));
        EXPECT_TRUE(p.Tlo == look.Tlo);
        EXPECT_TRUE(p.Narozniki == look.Narozniki);
        TQ_Parametry params = look.Parametry;
        params.PokoleniaNum = 5;
        EXPECT_TRUE(p.Parametry == params);
        EXPECT_TRUE(p.Kolory == look.Kolory);
    }
    // New project from the template: all of the look, empty cells, no proband.
    {
        TQ_TrivoletProjekt p = current;
        // Flags (false, true) start a new project from the template: default name, no data file,
        // no proband, empty cells, and the whole look, including its PokoleniaNum and title text.
        ASSERT_TRUE(WczytajProjekt(p, Path("look.stqp"), false, true));
        EXPECT_EQ(p.Name, "Pusty projekt");
        EXPECT_EQ(p.PlikYK, "");
        EXPECT_EQ(p.ProbantID, -1);
        EXPECT_EQ(p.ProbantOpis, "");
        EXPECT_TRUE(p.Naglowek == look.Naglowek);
        EXPECT_TRUE(p.Parametry == look.Parametry);
        EXPECT_TRUE(p.Kolory == look.Kolory);
        for (int i = 0; i < p.Dane.Count(); ++i)
            ASSERT_FALSE(p.Dane.GetItem(i)->HasData()) << i;
    }
    // Read as a project (with or without starting empty): the look, the template's name, empty cells.
    for (bool fromTemplate : {false, true}) {
        TQ_TrivoletProjekt p = current;
        ASSERT_TRUE(WczytajProjekt(p, Path("look.stqp"), true, fromTemplate));
        EXPECT_EQ(p.Name, look.Name);
        EXPECT_EQ(p.PlikYK, "");
        EXPECT_EQ(p.ProbantID, -1);
        EXPECT_TRUE(p.Naglowek == look.Naglowek);
        EXPECT_TRUE(p.Parametry == look.Parametry);
        EXPECT_TRUE(p.Kolory == look.Kolory);
        for (int i = 0; i < p.Dane.Count(); ++i)
            ASSERT_FALSE(p.Dane.GetItem(i)->HasData()) << i;
    }
}

TEST_F(ProjektPlik, BuiltInDefaultsKeepCellsTitleAndGenerations)
{
    TQ_TrivoletProjekt p = FilledProject();
    const TQ_TrivoletProjekt before = p;
    // An empty file name with (false, false) applies the built-in look as a template: the styles
    // go back to the defaults, while cells, name, proband, title text and the 9 generations stay.
    ASSERT_TRUE(WczytajProjekt(p, QString(), false, false));
    const TQ_TrivoletProjekt defaults = NewEmptyProject();
    EXPECT_EQ(p.Parametry.PokoleniaNum, 9);
    EXPECT_EQ(p.Naglowek.Item(1).Tresc, before.Naglowek.Item(1).Tresc);
    EXPECT_EQ(p.Naglowek.Item(1).FontName, "Trebuchet MS");
    EXPECT_TRUE(p.Naglowek.Item(2) == defaults.Naglowek.Item(2));
    EXPECT_TRUE(p.Tlo == defaults.Tlo);
    EXPECT_TRUE(p.Kolory == defaults.Kolory);
    EXPECT_EQ(p.Parametry.ZakresKata, 230);
    EXPECT_TRUE(p.Dane == before.Dane);
    EXPECT_EQ(p.Name, before.Name);
    EXPECT_EQ(p.ProbantID, before.ProbantID);
}

TEST_F(ProjektPlik, HandWrittenLegacyFile)
{
    TQ_TrivoletProjekt p;
    QString error;
    // The optional last argument receives the reason for a failure; it is printed if the fixture
    // does not open.
    ASSERT_TRUE(WczytajProjekt(p, kData + "/legacy.tqp", true, false, &error)) << error.toStdString();
    EXPECT_EQ(p.PlikYK, "C:\\Dane\\rodzina.yk8");
    EXPECT_EQ(p.ProbantID, 17);
    EXPECT_EQ(p.Name, "Rodzina Kowalskich");
    EXPECT_EQ(p.Naglowek.Item(1).Tresc, "Jan Kowalski");
    EXPECT_EQ(p.Naglowek.Item(1).FontSize, 40);
    EXPECT_EQ(p.Naglowek.Item(1).Margin, 3.5);
    EXPECT_EQ(p.Naglowek.Item(2).Tresc, "Wywód przodków");
    EXPECT_EQ(p.Tlo.GradientType, 2);
    EXPECT_EQ(p.Narozniki.TypNaroznika, 3);
    EXPECT_EQ(p.Narozniki.Width, 2.5);
    EXPECT_EQ(p.Parametry.PokoleniaNum, 8);
    EXPECT_EQ(p.Parametry.ObwodkaWypenienie, 0);  // the old outline key wins over the newer ones
    EXPECT_EQ(p.Parametry.ObwodkaObrys, 0);
    EXPECT_EQ(p.Parametry.ZakonczenieTrivoleta, 2);
    EXPECT_TRUE(p.Parametry.UkryjDaty);
    EXPECT_EQ(p.Parametry.MarginLeft, 0.0);  // negative in the file
    EXPECT_EQ(p.Parametry.MarginTop, 7.0);   // not a number
    EXPECT_EQ(p.Parametry.KartkaWidth, 84.1);
    // No colour section: the read defaults, not the palette.
    EXPECT_EQ(p.Kolory.KoloryPlec_PrzodkowieOjca_F, 16744448);
    EXPECT_EQ(p.Kolory.KoloryTonacje[4], 16777215);
    EXPECT_EQ(p.Kolory.KoloryTyp, 2);

    const TQ_DaneItem& jan = *p.Dane.GetItem(0);
    EXPECT_EQ(jan.Imie, "Jan");
    EXPECT_EQ(jan.NazwiskoRodowe, "Kowalski");  // no birth surnames in the file: copied
    EXPECT_TRUE(jan.PictureShow);
    EXPECT_EQ(jan.Picture, "3f2a.jpg");
    EXPECT_EQ(jan.PictureAtr.FileName, MultimediaFilePath("3f2a.jpg"));
    EXPECT_TRUE(jan.PictureAtr.IsFitted());
    EXPECT_EQ(jan.PictureAtr.CropRight, 350.0);
    EXPECT_FALSE(jan.Zmarla);
    const TQ_DaneItem& piotr = *p.Dane.GetItem(1);
    EXPECT_TRUE(piotr.Zmarla);
    EXPECT_EQ(piotr.GetDataZg(), "1990");
    EXPECT_EQ(piotr.Picture, "");  // a path, not a stored name
    const TQ_DaneItem& maria = *p.Dane.GetItem(2);
    EXPECT_EQ(maria.Imie, "Maria");
    EXPECT_FALSE(maria.PictureShow);
    EXPECT_EQ(maria.NazwiskoRodowe, "Nowak");
    // The fixture fills only three cells, and the remaining cells must stay empty.
    for (int i = 3; i < p.Dane.Count(); ++i)
        ASSERT_FALSE(p.Dane.GetItem(i)->HasData()) << i;
}

// The picture name from a file is kept only if it is a bare name. Anything with '/' or '\', or
// equal to "." or "..", is dropped, and the attribute's FileName is then left empty too.
// "a..b.jpg" passes because its dots sit inside one name; an empty name is kept and gives an empty
// FileName.
TEST_F(ProjektPlik, PhotoNameMustBeBare)
{
    struct Case
    {
        const char* name;
        bool accepted;
    };
    const Case cases[] = {{"abc.jpg", true},        {"a..b.jpg", true},   {"../x.jpg", false},
                          {"..\\..\\x.jpg", false}, {"/etc/passwd", false}, {"sub/a.jpg", false},
                          {"..", false},            {".", false},         {"", true}};
    for (const Case& c : cases) {
        // Cell numbers in the file start at 1, so cell 5 is GetItem(4) below.
        WriteLines(Path("photo.tqp"),
                   {QStringLiteral("TQ_DaneItem_5_Picture=") + c.name,
                    "TQ_DaneItem_5_PictureAtr=400000#300000#100000#100000#3000#1000#50000#0#350000#300000"});
        TQ_TrivoletProjekt p;
        ASSERT_TRUE(WczytajProjekt(p, Path("photo.tqp"), true, false));
        const TQ_DaneItem& item = *p.Dane.GetItem(4);
        const QString name = c.accepted ? QString(c.name) : QString();
        EXPECT_EQ(item.Picture, name) << c.name;
        EXPECT_EQ(item.PictureAtr.FileName, name.isEmpty() ? QString() : MultimediaFilePath(name)) << c.name;
    }
}

TEST_F(ProjektPlik, CellLinesAppliedInFileOrderAndOutOfRangeSkipped)
{
    // File numbers 1 to 511 map to GetItem(n − 1), so 511 goes to 510. 0 and 600 are out of range
    // and are skipped without failing the read. A repeated key keeps its last value ("B"), an
    // empty PictureAtr leaves the picture unfitted, and an unknown field name is ignored.
    WriteLines(Path("cells.tqp"), {"TQ_DaneItem_511_Imie=Ostatnia", "TQ_DaneItem_0_Imie=Zero",
                                   "TQ_DaneItem_600_Imie=Poza", "TQ_DaneItem_7_Imie=A", "TQ_DaneItem_7_Imie=B",
                                   "TQ_DaneItem_7_NazwiskoRodowe=R", "TQ_DaneItem_7_PictureAtr=",
                                   "TQ_DaneItem_7_Nieznany=x"});
    TQ_TrivoletProjekt p;
    ASSERT_TRUE(WczytajProjekt(p, Path("cells.tqp"), true, false));
    EXPECT_EQ(p.Dane.GetItem(510)->Imie, "Ostatnia");
    EXPECT_EQ(p.Dane.GetItem(6)->Imie, "B");
    EXPECT_EQ(p.Dane.GetItem(6)->NazwiskoRodowe, "R");
    // Stays empty because the line for cell 0 was skipped, not applied to the first cell.
    EXPECT_EQ(p.Dane.GetItem(0)->Imie, "");
    EXPECT_FALSE(p.Dane.GetItem(6)->PictureAtr.IsFitted());
}

// A bad line stops the read and leaves the project exactly as it was, not half replaced.
TEST_F(ProjektPlik, BadLineLeavesProjectUnchanged)
{
    // The faults are a non-numeric cell number, a picture attribute with three fields instead of
    // ten, and a cell key without a number. The good lines before each fault, such as cell 1 named
    // "Nowy", must not show in p afterwards.
    const QStringList bad[] = {
        {"TQ_Parametry_PokoleniaNum=9", "TQ_DaneItem_1_Imie=Nowy", "TQ_DaneItem_x_Imie=Zły",
         "TQ_DaneItem_2_Imie=Potem"},
        {"TQ_DaneItem_1_Imie=Nowy", "TQ_DaneItem_1_Picture=a.jpg", "TQ_DaneItem_1_PictureAtr=1#2#3"},
        {"TQ_DaneItem_1_Imie=Nowy", "TQ_DaneItem_Imie=bez numeru"},
    };
    for (const QStringList& lines : bad) {
        WriteLines(Path("bad.tqp"), lines);
        TQ_TrivoletProjekt p = FilledProject();
        p.PlikProjektu = "stary.tqp";
        const TQ_TrivoletProjekt before = p;
        QString error;
        EXPECT_FALSE(WczytajProjekt(p, Path("bad.tqp"), true, false, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(p.PlikProjektu, "stary.tqp");
        ExpectSameProject(before, p);
        // Settings.Lines are checked apart from ExpectSameProject, since a failed read must not
        // replace them either.
        EXPECT_EQ(p.Settings.Lines, before.Settings.Lines);
    }
}

TEST_F(ProjektPlik, OpeningAProjectForgetsTheOldCells)
{
    TQ_TrivoletProjekt p = FilledProject();
    // Reading a file as a project clears every cell the file does not name: the filled cells 7,
    // 14, … of the project in memory must end up empty.
    WriteLines(Path("small.tqp"), {"TQ_DaneItem_1_Imie=Jan", "TQ_DaneItem_1_NazwiskoRodowe="});
    ASSERT_TRUE(WczytajProjekt(p, Path("small.tqp"), true, false));
    EXPECT_EQ(p.Dane.GetItem(0)->Imie, "Jan");
    for (int i = 1; i < p.Dane.Count(); ++i)
        ASSERT_FALSE(p.Dane.GetItem(i)->HasData()) << i;
}

TEST_F(ProjektPlik, TemplateFileByteForByte)
{
    TQ_TrivoletProjekt p = NewEmptyProject();
    ASSERT_TRUE(ZapiszProjekt(p, Path("default.stqp"), true));
    // Pins the whole template format: key order, values, encoding, mark and line ends must match
    // the fixture exactly.
    EXPECT_EQ(ReadBytes(Path("default.stqp")), Utf16File(FixtureLines("default_template_lines.txt")));
}

TEST_F(ProjektPlik, ProjectFileByteForByte)
{
    TQ_TrivoletProjekt p = NewEmptyProject();
    p.PlikYK = "dane.yk8";
    p.ProbantID = 12;
    p.ProbantXref = "@I12@";
    p.ProbantOpis = "Jan";
    TQ_DaneItem& jan = *p.Dane.GetItem(0);
    jan.Imie = "Jan";
    jan.Nazwisko = "Kowalski";
    jan.Picture = "ab.jpg";
    jan.PictureShow = true;
    jan.PictureAtr.SetImageSize(400, 300);
    ASSERT_TRUE(jan.PictureAtr.FitToFrame(100, 100));
    jan.SetDataZg("1990", true);
    ASSERT_TRUE(ZapiszProjekt(p, Path("p.tqp"), false));

    // A project file is the template layout with the name line moved: four project lines and then
    // Name open the file.
    QStringList expected = FixtureLines("default_template_lines.txt");
    ASSERT_EQ(expected.first(), "TQ_TrivoletProjekt_Name=Pusty projekt");
    expected.removeFirst();
    expected = QStringList{"TQ_TrivoletProjekt_PlikYK=dane.yk8", "TQ_TrivoletProjekt_ProbantID=12",
                           "TQ_TrivoletProjekt_ProbantXref=@I12@", "TQ_TrivoletProjekt_ProbantOpis=Jan",
                           "TQ_TrivoletProjekt_Name=Pusty projekt"}
             + expected;
    QStringList cells;
    // Every one of the 511 cells is written with the same ten keys in a fixed order, even when
    // empty. Only cell 1 has values, and its birth surname stays empty: saving does not copy the
    // surname.
    for (int n = 1; n <= 511; ++n) {
        const QString s = QStringLiteral("TQ_DaneItem_%1_").arg(n);
        const bool one = n == 1;
        cells << s + "Imie=" + (one ? "Jan" : "") << s + "Nazwisko=" + (one ? "Kowalski" : "")
              << s + "PictureShow=" + (one ? "1" : "0") << s + "NazwiskoRodowe="
              << s + "Picture=" + (one ? "ab.jpg" : "")
              << s + "PictureAtr=" + (one ? "400000#300000#100000#100000#3000#1000#50000#0#350000#300000" : "")
              << s + "DataUr=" << s + "DataZg=" + (one ? "1990" : "") << s + "Zmarla=" + (one ? "1" : "0")
              << s + "SaDane=0";
    }
    // The cell block goes just before this colour line. indexOf gives −1 when the line is missing,
    // so the ASSERT_GT stops the test before a bad insert.
    const qsizetype colours = expected.indexOf("TQ_Kolory_KoloryPlec_PrzodkowieOjca_F=16775666");
    ASSERT_GT(colours, 0);
    // Inserting at colours + i keeps the 5110 cell lines in order ahead of the colour line.
    for (qsizetype i = 0; i < cells.size(); ++i)
        expected.insert(colours + i, cells[i]);
    EXPECT_EQ(ReadBytes(Path("p.tqp")), Utf16File(expected));
}

TEST_F(ProjektPlik, FailedSaveKeepsOldFileAndProject)
{
    TQ_TrivoletProjekt p = FilledProject();
    ASSERT_TRUE(ZapiszProjekt(p, Path("keep.tqp"), false));
    const QByteArray oldBytes = ReadBytes(Path("keep.tqp"));
    const QStringList oldLines = p.Settings.Lines;
    p.Name = "Zmieniony";

    // Lowering RLIMIT_FSIZE to 64 KiB makes the second write of this larger file fail part way.
    // SIGXFSZ is ignored so the process is not killed, and the write returns an error instead.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool ok = ZapiszProjekt(p, Path("keep.tqp"), false, &error);
    // Limit and handler are restored before any assertion, so a failing check cannot leave the
    // process limited for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    // Checked after the restore: the old file really is larger than the limit, so the write above
    // could not have fit.
    ASSERT_GT(oldBytes.size(), 64 * 1024);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    // The old file must be byte-for-byte intact, so the target may not be truncated before the new
    // content is fully written. Settings.Lines also keep the last saved lines, although Name has
    // since changed.
    EXPECT_EQ(ReadBytes(Path("keep.tqp")), oldBytes);
    EXPECT_EQ(p.Settings.Lines, oldLines);

    // A save into a folder that does not exist fails too, and again leaves Settings.Lines alone.
    EXPECT_FALSE(ZapiszProjekt(p, dir.filePath("missing/x.stqp"), true, &error));
    EXPECT_EQ(p.Settings.Lines, oldLines);
}

// A project whose file would be over the size the program opens is not saved: the reason is told, the old file
// and the project's lines stay as they were.
TEST_F(ProjektPlik, ProjectTheProgramCouldNotOpenIsNotSaved)
{
    TQ_TrivoletProjekt p = FilledProject();
    ASSERT_TRUE(ZapiszProjekt(p, Path("keep.tqp"), false));
    const QByteArray oldBytes = ReadBytes(Path("keep.tqp"));
    const QStringList oldLines = p.Settings.Lines;
    // 511 given names of 70,000 characters: some 72 MB of lines.
    const QString longName(70'000, u'x');
    for (int i = 0; i < p.Dane.Count(); ++i)
        p.Dane.GetItem(i)->Imie = longName;
    QString error;
    EXPECT_FALSE(ZapiszProjekt(p, Path("keep.tqp"), false, &error));
    // Only the fixed start and end of the message are checked; the size in MB between them is not.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Plik miałby "))
                && error.endsWith(QStringLiteral(" MB, a program otwiera pliki projektów i szablonów do 64 MB.")))
        << error.toStdString();
    EXPECT_TRUE(ReadBytes(Path("keep.tqp")) == oldBytes);
    EXPECT_EQ(p.Settings.Lines, oldLines);
    // Hidden files are listed too, so no temporary or partial file may be left beside keep.tqp.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.tqp"}));
}

TEST_F(ProjektPlik, UnreadableFileFailsAndMissingFileGivesDefaults)
{
    TQ_TrivoletProjekt p = FilledProject();
    const TQ_TrivoletProjekt before = p;
    // A folder named like a project cannot be read as a file: the read fails with a reason and the
    // project is unchanged.
    QDir(dir.path()).mkdir("folder.tqp");
    QString error;
    EXPECT_FALSE(WczytajProjekt(p, Path("folder.tqp"), true, false, &error));
    EXPECT_FALSE(error.isEmpty());
    ExpectSameProject(before, p);

    // A file that does not exist is not an error: it gives a new project, with the default name
    // and the palette, bound to that path.
    ASSERT_TRUE(WczytajProjekt(p, Path("missing.tqp"), true, false));
    EXPECT_EQ(p.PlikProjektu, Path("missing.tqp"));
    EXPECT_EQ(p.Name, "Pusty projekt");
    EXPECT_EQ(p.Kolory.KoloryTonacje[4], 14132326);
}

// A project or template whose byte-order mark was lost (another editor saved it so) is still UTF-16 LE text
// holding the project's keys: it opens as it does with the mark, in every read mode.
TEST_F(ProjektPlik, ProjectAndTemplateOpenWithOrWithoutTheByteOrderMark)
{
    TQ_TrivoletProjekt filled = FilledProject();
    ASSERT_TRUE(ZapiszProjekt(filled, Path("written.tqp"), false));
    ASSERT_TRUE(ZapiszProjekt(filled, Path("written.stqp"), true));
    // Four sources: a saved project, a saved template, the legacy fixture and a fuzzing seed
    // template. Each is read with the mark and again with it cut off.
    const QString files[] = {Path("written.tqp"), Path("written.stqp"), kData + "/legacy.tqp",
                             QStringLiteral(VELTRANA_TEST_DATA "/../../fuzz/seeds-project/template.stqp")};
    // The four combinations of the two read flags.
    const bool modes[][2] = {{true, false}, {true, true}, {false, true}, {false, false}};
    for (const QString& file : files) {
        const QByteArray bytes = ReadBytes(file);
        ASSERT_TRUE(bytes.startsWith("\xFF\xFE")) << file.toStdString();
        QFile unmarked(Path("unmarked.tqp"));
        ASSERT_TRUE(unmarked.open(QIODevice::WriteOnly));
        unmarked.write(bytes.mid(2));
        unmarked.close();
        for (const auto& mode : modes) {
            TQ_TrivoletProjekt withMark = FilledProject(), withoutMark = FilledProject();
            QString error;
            ASSERT_TRUE(WczytajProjekt(withMark, file, mode[0], mode[1]));
            EXPECT_TRUE(WczytajProjekt(withoutMark, Path("unmarked.tqp"), mode[0], mode[1], &error))
                << file.toStdString() << " " << error.toStdString();
            // PlikProjektu names the file that was read, which differs between the two reads, so
            // it is made equal before comparing.
            withoutMark.PlikProjektu = withMark.PlikProjektu;
            ExpectSameProject(withMark, withoutMark);
        }
    }
}

// A file of another kind is refused in every read mode and the current project stays as it was, so a later
// save cannot put a project over it; anything the program writes, and a file holding only its project
// section, still opens.
TEST_F(ProjektPlik, FileOfAnotherKindIsRefusedInEveryMode)
{
    // Prefixes the mark but adds no line ends; the text passed in carries its own CRLFs.
    auto utf16 = [](const char* text) {
        QByteArray bytes("\xFF\xFE", 2);
        const QString s = QString::fromUtf8(text);
        bytes.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
        return bytes;
    };
    QByteArray randomBytes(4096, '\0');
    quint32 seed = 12345;
    // A fixed linear congruential sequence, so the same 4096 bytes come back every run. The
    // unsigned arithmetic wraps modulo 2^32, and bits 16 to 23 of each state become a byte.
    for (char& c : randomBytes) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    const QByteArray projectLines = Utf16File({"TQ_TrivoletProjekt_Name=Moja", "TQ_Parametry_PokoleniaNum=8"});
    // Drops the mark and swaps each byte pair, turning valid little-endian project lines into
    // big-endian ones.
    QByteArray bigEndian = projectLines.mid(2);
    for (qsizetype i = 0; i + 1 < bigEndian.size(); i += 2)
        std::swap(bigEndian[i], bigEndian[i + 1]);
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    // Every case must fail with exactly the same message in all four modes. Each covers one way a
    // file can lack UTF-16 LE text with a project key: no mark and wrong encoding, a bad code
    // unit, an odd length, or no known key.
    const Case refused[] = {
        {"plain text", "Ala ma kota\nTQ to skrót\n"},
        {"empty file", QByteArray()},
        {"GEDCOM file", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jan /Kowalski/\n0 TRLR\n"},
        {"random bytes", randomBytes},
        {"random bytes after the byte-order mark", QByteArray("\xFF\xFE", 2) + randomBytes},
        {"byte-order mark only", QByteArray("\xFF\xFE", 2)},
        {"UTF-16 text without a project's key", utf16("Ala=ma kota\r\nTQ_Parametry_Inne=1\r\n")},
        {"project lines in UTF-8", "TQ_TrivoletProjekt_Name=Moja\r\nTQ_Parametry_PokoleniaNum=8\r\n"},
        {"project lines with an odd byte at the end", projectLines + 'x'},
        {"UTF-16 with a lone surrogate", utf16("TQ_TrivoletProjekt_Name=Moja\r\n") + QByteArray("\x00\xD8", 2)},
        {"project lines without the mark, in UTF-16 BE", bigEndian},
        {"text without the mark and without a project's key", utf16("Ala=ma kota\r\n").mid(2)},
        {"lone surrogate without the mark",
         utf16("TQ_TrivoletProjekt_Name=Moja\r\n").mid(2) + QByteArray("\x00\xD8", 2)},
        {"odd byte without the mark", projectLines.mid(2) + 'x'},
    };
    const bool modes[][2] = {{true, false}, {true, true}, {false, true}, {false, false}};
    for (const Case& c : refused) {
        QFile f(Path("user.tqp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        for (const auto& mode : modes) {
            TQ_TrivoletProjekt p = FilledProject();
            p.PlikProjektu = "stary.tqp";
            const TQ_TrivoletProjekt before = p;
            QString error;
            EXPECT_FALSE(WczytajProjekt(p, Path("user.tqp"), mode[0], mode[1], &error)) << c.what;
            EXPECT_EQ(error, "To nie jest plik projektu ani szablonu.") << c.what;
            EXPECT_EQ(p.PlikProjektu, "stary.tqp") << c.what;
            ExpectSameProject(before, p);
        }
        // A refused read must never write to the file it was given.
        EXPECT_EQ(ReadBytes(Path("user.tqp")), c.bytes) << c.what;
    }

    // What opens: the project section alone (names without regard to case), a project and a template the
    // program wrote, and the fixtures.
    WriteLines(Path("section.tqp"), {"tq_trivoletprojekt_NAME=Tylko nazwa"});
    TQ_TrivoletProjekt filled = FilledProject();
    ASSERT_TRUE(ZapiszProjekt(filled, Path("written.tqp"), false));
    ASSERT_TRUE(ZapiszProjekt(filled, Path("written.stqp"), true));
    const QString opened[] = {Path("section.tqp"), Path("written.tqp"), Path("written.stqp"), kData + "/legacy.tqp",
                              QStringLiteral(VELTRANA_TEST_DATA "/../../fuzz/seeds-project/template.stqp")};
    for (const QString& file : opened) {
        for (const auto& mode : modes) {
            TQ_TrivoletProjekt p;
            QString error;
            EXPECT_TRUE(WczytajProjekt(p, file, mode[0], mode[1], &error)) << file.toStdString() << " "
                                                                          << error.toStdString();
        }
    }
    TQ_TrivoletProjekt p;
    // Read as a project, this file takes its name from the one line; everything else comes from
    // the defaults, here 6 generations.
    ASSERT_TRUE(WczytajProjekt(p, Path("section.tqp"), true, false));
    EXPECT_EQ(p.Name, "Tylko nazwa");
    EXPECT_EQ(p.Parametry.PokoleniaNum, 6);
}
