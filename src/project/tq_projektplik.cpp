/*
 * Reads and writes project and template files through PP_Settings, with one CzytajZapisz function
 * per part of the project that either reads its keys or appends them, depending on load. Saving
 * builds all lines in ZapiszLinie order into a fresh store and takes it over only when the write
 * succeeds. Loading works on a copy of the project: it checks that the file is UTF-16 text holding
 * a known key, reads the parts in order, and replaces the project only when every step succeeded.
 * Older layouts are read too: ObwodkaTyp, hide-dates as a second end-shape line, no birth surname,
 * no outline colours. Templates leave out the project identity and the person data.
 */
#include "project/tq_projektplik.h"

#include "services/globalneunit.h"
#include "services/regular_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <utility>

namespace {

const QString kProjektSection = QStringLiteral("TQ_TrivoletProjekt");
const QString kNaglowekSection = QStringLiteral("TQ_NaglowekItem");
const QString kTloSection = QStringLiteral("TQ_Tlo");
const QString kNarozSection = QStringLiteral("TQ_Narozniki");
const QString kParamSection = QStringLiteral("TQ_Parametry");
const QString kDaneSection = QStringLiteral("TQ_DaneItem");
// Person lines are matched by this prefix case-sensitively, unlike the other lookups, which ignore
// case.
const QString kDanePrefix = QStringLiteral("TQ_DaneItem_");
const QString kKoloryPrefix = QStringLiteral("TQ_Kolory");
// Default name of a project, also given to a project made from a template.
const QString kEmptyProjectName = QStringLiteral("Pusty projekt");
const QString kEndShapeKey = QStringLiteral("ZakonczenieTrivoleta");
const QString kHideDatesKey = QStringLiteral("UkryjDaty");
// 0x00FFFFFF: all three channels at 255.
constexpr TColor kWhite = 16777215;

// Built-in tones of the male lines: entry n and every 2^k * n share the tone of the odd part.
struct Tone
{
    int n;
    TColor colour;
};
constexpr Tone kPaletteTones[] = {
    {4, 14132326},  {8, 14132326},  {16, 14132326}, {32, 14132326}, {6, 6512585},   {12, 6512585},
    {24, 6512585},  {48, 6512585},  {10, 4227072},  {20, 4227072},  {40, 4227072},  {14, 4576726},
    {28, 4576726},  {56, 4576726},  {18, 15453351}, {36, 15453351}, {22, 8699977},  {44, 8699977},
    {26, 9934309},  {52, 9934309},  {30, 10087403}, {60, 10087403}, {34, 14792839}, {38, 16774120},
    {42, 6463525},  {46, 13172625}, {50, 8223447},  {54, 13290239}, {58, 7332065},  {62, 15532031},
};
constexpr TColor kPaletteGenerationF[] = {16777215, 16380415, 15918079, 15455743,
                                          14993407, 14531071, 14068735, 13606399};
constexpr TColor kPaletteGenerationM[] = {16777215, 16773603, 16769991, 16766378,
                                          16762766, 16759154, 16755541, 16751929};

// Appends the built-in colour palette as plain lines, named as the Sync calls name them, so that
// the later colour reads find them. Tones missing from kPaletteTones are white. The generation
// tables hold eight entries, which GetLiczbaPokolen must not exceed.
void AppendPalette(PP_Settings& s)
{
    auto add = [&](const QString& key, TColor value) {
        s.Lines.append(kKoloryPrefix + u'_' + key + u'=' + QString::number(value));
    };
    for (int n = 1; n <= TQ_Kolory::GetLiczbaTonacji(); ++n) {
        TColor colour = kWhite;
        // Each n appears at most once in the table, so at most one entry matches.
        for (const Tone& t : kPaletteTones)
            if (t.n == n)
                colour = t.colour;
        add(QStringLiteral("KoloryTonacje_%1").arg(n), colour);
    }
    for (int j = 1; j <= TQ_Kolory::GetLiczbaPokolen(); ++j)
        add(QStringLiteral("KoloryPokolenia_F_%1").arg(j), kPaletteGenerationF[j - 1]);
    for (int j = 1; j <= TQ_Kolory::GetLiczbaPokolen(); ++j)
        add(QStringLiteral("KoloryPokolenia_M_%1").arg(j), kPaletteGenerationM[j - 1]);
    add(QStringLiteral("KoloryPokolenia_Probant"), kWhite);
    add(QStringLiteral("KoloryPlec_Probant"), kWhite);
    add(QStringLiteral("KoloryPlec_PrzodkowieMatki_F"), 15794167);
    add(QStringLiteral("KoloryPlec_PrzodkowieMatki_M"), 13828070);
    add(QStringLiteral("KoloryPlec_PrzodkowieOjca_F"), 16775666);
    add(QStringLiteral("KoloryPlec_PrzodkowieOjca_M"), 16772829);
}

// The value of the occurrence-th line (0-based) with that name, case ignored; older files hold
// two lines of one name.
bool NthValue(const PP_Settings& s, const QString& name, int occurrence, QString* value)
{
    for (const QString& line : s.Lines) {
        const qsizetype eq = line.indexOf(u'=');
        // Lines without "=" are skipped; only the part before the first "=" is compared.
        if (eq < 0 || QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // occurrence counts down on each match, so 1 returns the second line of that name.
        if (occurrence-- == 0) {
            *value = line.mid(eq + 1);
            return true;
        }
    }
    return false;
}

// The end shape is the first line of its name; the hide-dates flag has a key of its own and,
// for older readers, is also written as a second line of the end shape's name.
void SyncEndShapeAndHideDates(TQ_Parametry& p, PP_Settings& s, bool load)
{
    // The int is written first because lookups return the first line of a name, so readers of the
    // end shape get the shape, not the flag.
    s.SyncInt(load, kParamSection, kEndShapeKey, 0, p.ZakonczenieTrivoleta);
    if (!load) {
        s.SyncBool(false, kParamSection, kEndShapeKey, true, p.UkryjDaty);
        s.SyncBool(false, kParamSection, kHideDatesKey, true, p.UkryjDaty);
        return;
    }
    // The own key wins. Otherwise the second end-shape line decides, "1" meaning true; e.g.
    // "…ZakonczenieTrivoleta=2" then "…ZakonczenieTrivoleta=0" gives shape 2 and dates shown. With
    // no such line the default is true.
    if (s.KeyExists(kParamSection, kHideDatesKey)) {
        p.UkryjDaty = s.GetBool(kParamSection, kHideDatesKey, true);
        return;
    }
    QString second;
    p.UkryjDaty = NthValue(s, kParamSection + u'_' + kEndShapeKey, 1, &second) ? second == u"1" : true;
}

// withData adds the file and proband identity; the name is always synced.
void SyncProjekt(TQ_TrivoletProjekt& p, PP_Settings& s, bool load, bool withData)
{
    if (withData) {
        s.SyncString(load, kProjektSection, QStringLiteral("PlikYK"), QString(), p.PlikYK);
        s.SyncInt(load, kProjektSection, QStringLiteral("ProbantID"), -1, p.ProbantID);
        s.SyncString(load, kProjektSection, QStringLiteral("ProbantXref"), QString(), p.ProbantXref);
        s.SyncString(load, kProjektSection, QStringLiteral("ProbantOpis"), QString(), p.ProbantOpis);
    }
    s.SyncString(load, kProjektSection, QStringLiteral("Name"), kEmptyProjectName, p.Name);
}

// The call order fixes the line order of a saved file; templates skip the identity and the person
// data.
void ZapiszLinie(TQ_TrivoletProjekt& projekt, PP_Settings& s, bool asTemplate)
{
    SyncProjekt(projekt, s, false, !asTemplate);
    CzytajZapiszNaglowek(projekt.Naglowek, s, false);
    CzytajZapiszTlo(projekt.Tlo, s, false);
    CzytajZapiszNarozniki(projekt.Narozniki, s, false);
    CzytajZapiszParametry(projekt.Parametry, s, false);
    if (!asTemplate)
        CzytajZapiszDane(projekt.Dane, s, false);
    CzytajZapiszKolory(projekt.Kolory, s, false);
}

// Whether a line names a key that the reader looks up (names compared without regard to case, as the
// lookups compare them). Every project and template file holds some; a text of another kind holds none.
bool HoldsProjectKey(const QStringList& lines)
{
    // Built once from a default project saved in full, so the set holds the case-folded names a
    // project writes, plus the older outline key.
    static const QSet<QString> names = [] {
        TQ_TrivoletProjekt defaults;
        PP_Settings s;
        ZapiszLinie(defaults, s, false);
        s.Lines.append(kParamSection + QStringLiteral("_ObwodkaTyp="));  // older files
        QSet<QString> set;
        for (const QString& line : s.Lines)
            set.insert(line.left(line.indexOf(u'=')).toCaseFolded());
        return set;
    }();
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        // eq > 0 keeps lines with an empty name from matching.
        if (eq > 0 && names.contains(line.left(eq).toCaseFolded()))
            return true;
    }
    return false;
}

QString ConversionError(int lineNumber, const QString& line)
{
    // lineNumber counts the lines of the file from 1.
    return QStringLiteral("Błąd w wierszu %1 pliku projektu: „%2”").arg(lineNumber).arg(line);
}

}  // namespace

// Defaults by header line: "_1" gives 36, "_2" gives 24, "_3" gives 30, and any other line gives
// 2.
int DomyslnyRozmiarCzcionkiNaglowka(const QString& suffix)
{
    if (suffix == u"_1")
        return 36;
    if (suffix == u"_2")
        return 24;
    if (suffix == u"_3")
        return 30;
    return 2;
}

double DomyslnyMarginesNaglowka(const QString& suffix)
{
    if (suffix == u"_1" || suffix == u"_3")
        return 4.0;
    return 2.0;
}

void CzytajZapiszNaglowekItem(TQ_NaglowekItem& item, PP_Settings& s, bool load, const QString& suffix, int line)
{
    // Each header line has its own section, e.g. "TQ_NaglowekItem_2", so its keys read as
    // "TQ_NaglowekItem_2_Tresc".
    const QString sec = kNaglowekSection + suffix;
    s.SyncString(load, sec, QStringLiteral("Tresc"), DomyslnaTrescNaglowka(suffix), item.Tresc);
    s.SyncString(load, sec, QStringLiteral("FontName"), QStringLiteral("Trebuchet MS"), item.FontName);
    s.SyncInt(load, sec, QStringLiteral("FontSize"), DomyslnyRozmiarCzcionkiNaglowka(suffix), item.FontSize);
    s.SyncBool(load, sec, QStringLiteral("Bold"), false, item.Bold);
    s.SyncBool(load, sec, QStringLiteral("Italic"), false, item.Italic);
    s.SyncColor(load, sec, QStringLiteral("KolorObrys"), 0, item.KolorObrys);
    s.SyncColor(load, sec, QStringLiteral("KolorWypenienie"), 128, item.KolorWypenienie);
    s.SyncColor(load, sec, QStringLiteral("KolorCien"), 8421504, item.KolorCien);
    s.SyncBool(load, sec, QStringLiteral("Cien"), true, item.Cien);
    s.SyncInt(load, sec, QStringLiteral("RamkaTyp"), 0, item.RamkaTyp);
    s.SyncColor(load, sec, QStringLiteral("RamkaKolor"), 13822710, item.RamkaKolor);
    s.SyncColor(load, sec, QStringLiteral("RamkaLinia"), 128, item.RamkaLinia);
    s.SyncDouble(load, sec, QStringLiteral("Margin"), DomyslnyMarginesNaglowka(suffix), item.Margin);
    // Set on save as well as on load, so the item always knows its line.
    item.Pozycja = line;
}

void CzytajZapiszNaglowek(TQ_Naglowek& naglowek, PP_Settings& s, bool load)
{
    for (int line = 1; line <= TQ_Naglowek::kLines; ++line)
        CzytajZapiszNaglowekItem(naglowek.Item(line), s, load, QStringLiteral("_%1").arg(line), line);
}

void CzytajZapiszTlo(TQ_Tlo& t, PP_Settings& s, bool load)
{
    const QString& sec = kTloSection;
    s.SyncColor(load, sec, QStringLiteral("TloKolorFrom"), kWhite, t.TloKolorFrom);
    s.SyncColor(load, sec, QStringLiteral("TloKolorTo"), kWhite, t.TloKolorTo);
    s.SyncInt(load, sec, QStringLiteral("GradientType"), 1, t.GradientType);
    s.SyncString(load, sec, QStringLiteral("ZdjecieUserFileName"), QString(), t.ZdjecieUserFileName);
    s.SyncInt(load, sec, QStringLiteral("TypZdjecia"), 5, t.TypZdjecia);
    s.SyncInt(load, sec, QStringLiteral("Polozenie"), 0, t.Polozenie);
    s.SyncInt(load, sec, QStringLiteral("Wyrownanie"), 8, t.Wyrownanie);
    s.SyncInt(load, sec, QStringLiteral("ZdjecieWarstwa"), 0, t.ZdjecieWarstwa);
    s.SyncColor(load, sec, QStringLiteral("ZdjecieWarstwaKolor"), kWhite, t.ZdjecieWarstwaKolor);
    s.SyncInt(load, sec, QStringLiteral("ZdjecieWarstwaWidocznosc"), 5, t.ZdjecieWarstwaWidocznosc);
    s.SyncDouble(load, sec, QStringLiteral("ZdjecieMarginBottom"), 0.0, t.ZdjecieMarginBottom);
    s.SyncDouble(load, sec, QStringLiteral("ZdjecieMarginLeft"), 0.0, t.ZdjecieMarginLeft);
    s.SyncDouble(load, sec, QStringLiteral("ZdjecieMarginRight"), 0.0, t.ZdjecieMarginRight);
    s.SyncDouble(load, sec, QStringLiteral("ZdjecieMarginTop"), 0.0, t.ZdjecieMarginTop);
}

void CzytajZapiszNarozniki(TQ_Narozniki& n, PP_Settings& s, bool load)
{
    const QString& sec = kNarozSection;
    // Lookups see only the lines of this section until EndSection; both load and save keep the
    // pair.
    s.BeginSection(sec);
    s.SyncString(load, sec, QStringLiteral("UserNaroznikFile"), QString(), n.UserNaroznikFile);
    s.SyncInt(load, sec, QStringLiteral("TypNaroznika"), -1, n.TypNaroznika);
    s.SyncDouble(load, sec, QStringLiteral("Width"), 2.0, n.Width);
    s.SyncDouble(load, sec, QStringLiteral("Height"), 2.0, n.Height);
    s.SyncDouble(load, sec, QStringLiteral("OdstepLeft"), 1.0, n.OdstepLeft);
    s.SyncDouble(load, sec, QStringLiteral("OdstepRight"), 1.0, n.OdstepRight);
    s.SyncDouble(load, sec, QStringLiteral("OdstepTop"), 1.0, n.OdstepTop);
    s.SyncDouble(load, sec, QStringLiteral("OdstepBottom"), 1.0, n.OdstepBottom);
    s.SyncBool(load, sec, QStringLiteral("TopLeftVisible"), true, n.TopLeftVisible);
    s.SyncBool(load, sec, QStringLiteral("TopRightVisible"), true, n.TopRightVisible);
    s.SyncBool(load, sec, QStringLiteral("BottomLeftVisible"), true, n.BottomLeftVisible);
    s.SyncBool(load, sec, QStringLiteral("BottomRightVisible"), true, n.BottomRightVisible);
    s.EndSection();
}

void CzytajZapiszParametry(TQ_Parametry& p, PP_Settings& s, bool load)
{
    const QString& sec = kParamSection;
    s.SyncInt(load, sec, QStringLiteral("PokoleniaNum"), 6, p.PokoleniaNum);
    s.SyncInt(load, sec, QStringLiteral("ZakresKata"), 230, p.ZakresKata);
    s.SyncDouble(load, sec, QStringLiteral("PokoleniaOdstep"), 2.0, p.PokoleniaOdstep);
    s.SyncDouble(load, sec, QStringLiteral("KatOdstep"), 3.0, p.KatOdstep);
    s.SyncBool(load, sec, QStringLiteral("MalzonkowieRazem"), true, p.MalzonkowieRazem);
    s.SyncString(load, sec, QStringLiteral("NapisPrzodkowieOjca"), QStringLiteral("Przodkowie po mieczu"),
                 p.NapisPrzodkowieOjca);
    s.SyncString(load, sec, QStringLiteral("NapisPrzodkowieMatki"), QStringLiteral("Przodkowie po kądzieli"),
                 p.NapisPrzodkowieMatki);
    s.SyncString(load, sec, QStringLiteral("Napis_FontName"), QStringLiteral("Trebuchet MS"), p.Napis_FontName);
    s.SyncInt(load, sec, QStringLiteral("Napis_FontSize"), 14, p.Napis_FontSize);
    s.SyncBool(load, sec, QStringLiteral("Napis_Bold"), false, p.Napis_Bold);
    s.SyncBool(load, sec, QStringLiteral("Napis_Italic"), false, p.Napis_Italic);
    s.SyncColor(load, sec, QStringLiteral("Napis_KolorObrys"), 0, p.Napis_KolorObrys);
    s.SyncColor(load, sec, QStringLiteral("Napis_KolorWypelnienie"), 128, p.Napis_KolorWypelnienie);

    // Older files hold one outline key for both the fill and the line of the outline band.
    const QString oldOutlineKey = QStringLiteral("ObwodkaTyp");
    // On load the old key wins and fills both fields; saving writes only the two new keys.
    if (load && s.KeyExists(sec, oldOutlineKey)) {
        p.ObwodkaWypenienie = s.GetInt(sec, oldOutlineKey, 1);
        p.ObwodkaObrys = p.ObwodkaWypenienie;
    } else {
        s.SyncInt(load, sec, QStringLiteral("ObwodkaWypenienie"), 1, p.ObwodkaWypenienie);
        s.SyncInt(load, sec, QStringLiteral("ObwodkaObrys"), 1, p.ObwodkaObrys);
    }
    s.SyncInt(load, sec, QStringLiteral("ObwodkaWidocznosc"), 3, p.ObwodkaWidocznosc);
    s.SyncColor(load, sec, QStringLiteral("ObwodkaWypelnienie"), 10921638, p.ObwodkaWypelnienie);
    s.SyncColor(load, sec, QStringLiteral("ObwodkaLinia"), 0, p.ObwodkaLinia);
    SyncEndShapeAndHideDates(p, s, load);
    s.SyncBool(load, sec, QStringLiteral("HideEmptyFrames"), false, p.HideEmptyFrames);
    s.SyncBool(load, sec, QStringLiteral("ShowNazwiskoRodowe"), true, p.ShowNazwiskoRodowe);
    s.SyncInt(load, sec, QStringLiteral("ViewType"), 0, p.ViewType);
    s.SyncDouble(load, sec, QStringLiteral("KartkaInnerHeight"), 42.0, p.KartkaInnerHeight);
    s.SyncDouble(load, sec, QStringLiteral("KartkaInnerWidth"), 58.4, p.KartkaInnerWidth);
    s.SyncDouble(load, sec, QStringLiteral("KartkaHeight"), 42.0, p.KartkaHeight);
    s.SyncDouble(load, sec, QStringLiteral("KartkaWidth"), 58.4, p.KartkaWidth);
    s.SyncDouble(load, sec, QStringLiteral("MarginLeft"), 3.0, p.MarginLeft);
    s.SyncDouble(load, sec, QStringLiteral("MarginTop"), 7.0, p.MarginTop);
    s.SyncDouble(load, sec, QStringLiteral("MarginRight"), 3.0, p.MarginRight);
    s.SyncDouble(load, sec, QStringLiteral("MarginBottom"), 2.0, p.MarginBottom);
    if (load) {
        // !(x >= 0) is true for negatives and NaN as well, so both become 0.
        for (double* margin : {&p.MarginLeft, &p.MarginTop, &p.MarginRight, &p.MarginBottom})
            if (!(*margin >= 0))
                *margin = 0;
    }
    s.SyncInt(load, sec, QStringLiteral("NumeracjaPokolen"), 1, p.NumeracjaPokolen);
    // New projects take the date prefixes from the program-wide settings.
    s.SyncString(load, sec, QStringLiteral("PrefiksDlaDatyUr"), gFormatPrefiksDataUrGlobal, p.PrefiksDlaDatyUr);
    s.SyncString(load, sec, QStringLiteral("PrefiksDlaDatyZg"), gFormatPrefiksDataZgGlobal, p.PrefiksDlaDatyZg);
    s.SyncInt(load, sec, QStringLiteral("ZakresDanych"), 1, p.ZakresDanych);
    s.SyncInt(load, sec, QStringLiteral("PictureShowStyle"), 1, p.PictureShowStyle);
}

// Allows only a bare file name: no separator, no "." or "..", no NUL. An empty name passes and
// means no photo.
bool IsBarePhotoName(const QString& name)
{
    return !name.contains(u'/') && !name.contains(u'\\') && name != u"." && name != u".."
        && !name.contains(QChar(0));
}

// Unknown keys are ignored and return true; only PictureAtr can fail. It reads item.Picture, which
// is set first because ZapiszDaneItem writes Picture before PictureAtr and lines are read in file
// order.
bool UstawPoleDanych(TQ_DaneItem& item, const QString& key, const QString& value)
{
    if (key == u"Imie")
        item.Imie = value;
    else if (key == u"Nazwisko")
        item.Nazwisko = value;
    else if (key == u"NazwiskoRodowe")
        item.NazwiskoRodowe = value;
    else if (key == u"Picture")
        item.Picture = IsBarePhotoName(value) ? value : QString();  // anything else is no photo
    else if (key == u"DataUr")
        item.DataUr = value;
    else if (key == u"DataZg")
        item.DataZg = value;
    else if (key == u"PictureAtr") {
        const QString path = item.Picture.isEmpty() ? QString() : MultimediaFilePath(item.Picture);
        return item.PictureAtr.FromText(path, value);
    } else if (key == u"PictureShow") {
        // A value other than "0" or "1" leaves PictureShow as it was, while Zmarla and SaDane also
        // read an empty value as false.
        if (value == u"1" || value == u"0")
            item.PictureShow = value == u"1";
    } else if (key == u"Zmarla" || key == u"SaDane") {
        bool& flag = key == u"Zmarla" ? item.Zmarla : item.SaDane;
        if (value == u"1")
            flag = true;
        else if (value == u"0" || value.isEmpty())
            flag = false;
    }
    return true;
}

void ZapiszDaneItem(TQ_DaneItem& item, PP_Settings& s, int n)
{
    const QString sec = kDaneSection + QStringLiteral("_%1").arg(n);
    // Copied to a local because SyncString takes a non-const reference.
    QString atr = item.PictureAtr.ToText();
    s.SyncString(false, sec, QStringLiteral("Imie"), QString(), item.Imie);
    s.SyncString(false, sec, QStringLiteral("Nazwisko"), QString(), item.Nazwisko);
    s.SyncBool(false, sec, QStringLiteral("PictureShow"), false, item.PictureShow);
    s.SyncString(false, sec, QStringLiteral("NazwiskoRodowe"), QString(), item.NazwiskoRodowe);
    s.SyncString(false, sec, QStringLiteral("Picture"), QString(), item.Picture);
    s.SyncString(false, sec, QStringLiteral("PictureAtr"), QString(), atr);
    s.SyncString(false, sec, QStringLiteral("DataUr"), QString(), item.DataUr);
    s.SyncString(false, sec, QStringLiteral("DataZg"), QString(), item.DataZg);
    s.SyncBool(false, sec, QStringLiteral("Zmarla"), false, item.Zmarla);
    s.SyncBool(false, sec, QStringLiteral("SaDane"), false, item.SaDane);
    // Items are numbered from 1, matching the "_<n>" of their section.
    item.Numer = n;
}

bool CzytajZapiszDane(TQ_Dane& dane, PP_Settings& s, bool load, QString* error)
{
    if (!load) {
        // Item i is saved as number i+1.
        for (int i = 0; i < dane.Count(); ++i)
            ZapiszDaneItem(*dane.GetItem(i), s, i + 1);
        return true;
    }
    bool hasBirthSurname = false;
    int lineNumber = 0;
    for (const QString& line : s.Lines) {
        ++lineNumber;
        if (!line.startsWith(kDanePrefix, Qt::CaseSensitive))
            continue;
        const QString rest = line.mid(kDanePrefix.size());
        const qsizetype sep = rest.indexOf(u'_');
        const qsizetype eq = rest.indexOf(u'=');
        bool ok = false;
        // The number lies between the prefix and the first "_". E.g. "TQ_DaneItem_3_Imie=Jan"
        // gives rest "3_Imie=Jan", n 3, key "Imie", value "Jan". No "_" or no number there fails
        // the whole load.
        const int n = (sep < 0 ? QString() : rest.left(sep)).trimmed().toInt(&ok, 10);
        if (!ok) {
            if (error)
                *error = ConversionError(lineNumber, line);
            return false;
        }
        const QString key = eq < 0 ? rest.mid(sep + 1) : rest.mid(sep + 1, eq - sep - 1);
        // A line without "=" sets its field to an empty value.
        const QString value = eq < 0 ? QString() : rest.mid(eq + 1);
        // Noted before the item lookup, so a birth surname on a skipped line still counts.
        if (key == u"NazwiskoRodowe")
            hasBirthSurname = true;
        TQ_DaneItem* item = dane.GetItem(n - 1);
        // Lines whose number gives no item are skipped.
        if (!item)
            continue;
        if (!UstawPoleDanych(*item, key, value)) {
            if (error)
                *error = ConversionError(lineNumber, line);
            return false;
        }
        item->Numer = n;
    }
    // Only when no line at all carried a birth surname is the surname copied, for every item.
    if (!hasBirthSurname) {
        // Older files had no birth surname: the surname stands for it.
        for (int i = 0; i < dane.Count(); ++i)
            dane.GetItem(i)->NazwiskoRodowe = dane.GetItem(i)->Nazwisko;
    }
    return true;
}

void CzytajZapiszKolory(TQ_Kolory& k, PP_Settings& s, bool load)
{
    // A missing or empty file leaves the store empty; the built-in palette is appended so the
    // colour reads find it, and these lines stay in the project's store.
    if (load && s.Lines.isEmpty())
        AppendPalette(s);
    const QString& sec = kKoloryPrefix;
    s.BeginSection(sec);
    s.SyncColor(load, sec, QStringLiteral("KoloryPlec_PrzodkowieOjca_F"), 16744448, k.KoloryPlec_PrzodkowieOjca_F);
    s.SyncColor(load, sec, QStringLiteral("KoloryPlec_PrzodkowieOjca_M"), 16769476, k.KoloryPlec_PrzodkowieOjca_M);
    s.SyncColor(load, sec, QStringLiteral("KoloryPlec_PrzodkowieMatki_F"), 16744703,
                k.KoloryPlec_PrzodkowieMatki_F);
    s.SyncColor(load, sec, QStringLiteral("KoloryPlec_PrzodkowieMatki_M"), 15654399,
                k.KoloryPlec_PrzodkowieMatki_M);
    s.SyncColor(load, sec, QStringLiteral("KoloryPlec_Probant"), kWhite, k.KoloryPlec_Probant);
    s.SyncInt(load, sec, QStringLiteral("KoloryTyp"), 2, k.KoloryTyp);
    s.SyncInt(load, sec, QStringLiteral("KoloryRamkaFillVisible"), 6, k.KoloryRamkaFillVisible);
    s.SyncInt(load, sec, QStringLiteral("KoloryRamkaBorderStyl"), 2, k.KoloryRamkaBorderStyl);
    s.SyncColor(load, sec, QStringLiteral("KoloryRamkaBorderColor"), 128, k.KoloryRamkaBorderColor);
    for (int c = 1; c <= TQ_Kolory::GetLiczbaTonacji(); ++c)
        s.SyncColor(load, sec, QStringLiteral("KoloryTonacje_%1").arg(c), kWhite, k.KoloryTonacje[c]);
    for (int j = 1; j <= TQ_Kolory::GetLiczbaPokolen(); ++j) {
        s.SyncColor(load, sec, QStringLiteral("KoloryPokolenia_M_%1").arg(j), kWhite, k.KoloryPokolenia_M[j]);
        s.SyncColor(load, sec, QStringLiteral("KoloryPokolenia_F_%1").arg(j), kWhite, k.KoloryPokolenia_F[j]);
    }
    s.SyncColor(load, sec, QStringLiteral("KoloryPokolenia_Probant"), kWhite, k.KoloryPokolenia_Probant);

    s.SyncString(load, sec, QStringLiteral("NapisyCzcionkaPlec"), QStringLiteral("Tahoma"), k.NapisyCzcionkaPlec);
    s.SyncString(load, sec, QStringLiteral("NapisyCzcionkaTonacje"), QStringLiteral("Tahoma"),
                 k.NapisyCzcionkaTonacje);
    s.SyncString(load, sec, QStringLiteral("NapisyCzcionkaKolory"), QStringLiteral("Tahoma"),
                 k.NapisyCzcionkaKolory);
    s.SyncString(load, sec, QStringLiteral("NapisyCzcionkaBrak"), QStringLiteral("Tahoma"), k.NapisyCzcionkaBrak);
    s.SyncColor(load, sec, QStringLiteral("NapisyKolorPlec"), kWhite, k.NapisyKolorPlec);
    s.SyncColor(load, sec, QStringLiteral("NapisyKolorTonacje"), kWhite, k.NapisyKolorTonacje);
    s.SyncColor(load, sec, QStringLiteral("NapisyKolorKolory"), kWhite, k.NapisyKolorKolory);
    s.SyncColor(load, sec, QStringLiteral("NapisyKolorBrak"), kWhite, k.NapisyKolorBrak);

    // Files from before the outline colours existed: the outline follows the text colour.
    const bool hasTextColours = load && s.KeyExists(sec, QStringLiteral("NapisyKolorPlec"));
    auto outlineDefault = [&](TColor textColour) { return hasTextColours ? textColour : 0; };
    s.SyncColor(load, sec, QStringLiteral("NapisyObrysKolorPlec"), outlineDefault(k.NapisyKolorPlec),
                k.NapisyObrysKolorPlec);
    s.SyncColor(load, sec, QStringLiteral("NapisyObrysKolorTonacje"), outlineDefault(k.NapisyKolorTonacje),
                k.NapisyObrysKolorTonacje);
    s.SyncColor(load, sec, QStringLiteral("NapisyObrysKolorKolory"), outlineDefault(k.NapisyKolorKolory),
                k.NapisyObrysKolorKolory);
    s.SyncColor(load, sec, QStringLiteral("NapisyObrysKolorBrak"), outlineDefault(k.NapisyKolorBrak),
                k.NapisyObrysKolorBrak);
    s.EndSection();
}

// loadData opens a full project from a fresh one; without it only the look is applied to the
// current project. newFromTemplate also clears the identity and the people.
bool WczytajProjekt(TQ_TrivoletProjekt& projekt, const QString& file, bool loadData, bool newFromTemplate,
                    QString* error)
{
    // Work on a copy and take it over only when the whole file was read, so a bad line never
    // leaves a mix of two projects. Opening a project starts from a fresh one.
    TQ_TrivoletProjekt work = loadData ? TQ_TrivoletProjekt() : projekt;
    // Kept so that applying a template leaves the generation count as it was.
    const int generations = work.Parametry.PokoleniaNum;

    work.PlikProjektu = file;
    // Cleared first, so an empty name or a missing file reads as an empty store and every value
    // takes its default.
    work.Settings.Clear();
    // A missing file reads as an empty one; a file that is there but cannot be read, or is no project
    // or template, is a failure, or a later save would put a project over it.
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        bool utf16Text = false;
        if (!work.Settings.LoadFromFile(file, &utf16Text)) {
            if (error)
                *error = OpisBleduOdczytu(work.Settings.BladOdczytu);
            return false;
        }
        // Only UTF-16 text holding at least one known key counts as a project or template.
        if (!utf16Text || !HoldsProjectKey(work.Settings.Lines)) {
            if (error)
                *error = QStringLiteral("To nie jest plik projektu ani szablonu.");
            return false;
        }
    }
    PP_Settings& s = work.Settings;

    if (newFromTemplate) {
        work.PlikYK.clear();
        work.ProbantOpis.clear();
        work.ProbantID = -1;
        work.ProbantXref.clear();
        work.Name = kEmptyProjectName;
        work.Dane.ClearAll();
    }
    // Kept so that applying a template keeps the project's title.
    const QString title = work.Naglowek.Item(1).Tresc;

    CzytajZapiszNaglowek(work.Naglowek, s, true);
    CzytajZapiszTlo(work.Tlo, s, true);
    CzytajZapiszNarozniki(work.Narozniki, s, true);
    CzytajZapiszParametry(work.Parametry, s, true);
    if (loadData) {
        // A bad person line returns here, before the move, so projekt stays untouched.
        if (!CzytajZapiszDane(work.Dane, s, true, error))
            return false;
        SyncProjekt(work, s, true, true);
    }
    // Applying a template to an open project changes its look but keeps the title and the
    // generation count.
    const bool applyLook = !loadData && !newFromTemplate;
    if (applyLook)
        work.Naglowek.Item(1).Tresc = title;
    CzytajZapiszKolory(work.Kolory, s, true);
    if (applyLook)
        work.Parametry.PokoleniaNum = generations;

    // Only a fully read project replaces the caller's.
    projekt = std::move(work);
    return true;
}

bool ZapiszProjekt(TQ_TrivoletProjekt& projekt, const QString& file, bool asTemplate, QString* error)
{
    // The lines are built in a store of their own: a failed write leaves the project as it was.
    PP_Settings s;
    ZapiszLinie(projekt, s, asTemplate);
    if (!s.SaveToFile(file, error))
        return false;
    // On success the store holds exactly the lines just written.
    projekt.Settings = std::move(s);
    return true;
}
