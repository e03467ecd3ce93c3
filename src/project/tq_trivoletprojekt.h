// The chart project: everything one fan chart consists of, as plain data with public fields.
// Colours are 0x00BBGGRR integers, lengths cm unless a field says otherwise, angles degrees.
#pragma once

#include "project/pp_settings.h"
#include "project/tqpictureinfo.h"

#include <QString>
#include <array>
#include <vector>

// A rectangle of four ints; Width is Right - Left.
struct TQ_Rect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TQ_Rect&) const = default;
};

class TQ_NaglowekItem
{
public:
    QString Tresc;
    QString FontName;
    int FontSize = 0;
    bool Bold = false;
    bool Italic = false;
    TColor KolorObrys = 0;
    TColor KolorWypenienie = 0;
    TColor KolorCien = 0;
    bool Cien = false;
    double Margin = 0.0;  // line 1 from the top, line 2 below the title, line 3 from the bottom
    int Pozycja = 0;      // 1, 2 or 3
    int RamkaTyp = 0;     // 0 none, 1 to 6 frame styles
    TColor RamkaKolor = 0;
    TColor RamkaLinia = 0;

    void SetDefaults(double margin, int line, int fontSize);
    bool operator==(const TQ_NaglowekItem&) const = default;
};

// Default text of a header line by its suffix "_1", "_2", "_3"; empty for any other.
QString DomyslnaTrescNaglowka(const QString& suffix);

// The three header lines: title, subtitle, footer.
class TQ_Naglowek
{
public:
    static constexpr int kLines = 3;
    std::array<TQ_NaglowekItem, kLines> Items;

    TQ_Naglowek();
    // Line 1 to 3.
    TQ_NaglowekItem& Item(int line) { return Items[line - 1]; }
    const TQ_NaglowekItem& Item(int line) const { return Items[line - 1]; }
    bool operator==(const TQ_Naglowek&) const = default;
};

// Page background.
class TQ_Tlo
{
public:
    TColor TloKolorFrom = 0;
    TColor TloKolorTo = 0;
    int GradientType = 0;
    double ZdjecieMarginBottom = 0.0;
    double ZdjecieMarginLeft = 0.0;
    double ZdjecieMarginRight = 0.0;
    double ZdjecieMarginTop = 0.0;
    QString ZdjecieUserFileName;
    int TypZdjecia = 0;
    int ZdjecieWarstwa = 0;
    TColor ZdjecieWarstwaKolor = 0;
    int ZdjecieWarstwaWidocznosc = 0;  // tenths
    int Polozenie = 0;
    int Wyrownanie = 0;
    bool operator==(const TQ_Tlo&) const = default;
};

// Corner pictures.
class TQ_Narozniki
{
public:
    QString UserNaroznikFile;
    int TypNaroznika = 0;  // built-in number, 0 own picture, -1 none
    double Width = 0.0;
    double Height = 0.0;
    double OdstepLeft = 0.0;
    double OdstepRight = 0.0;
    double OdstepTop = 0.0;
    double OdstepBottom = 0.0;
    bool TopLeftVisible = false;
    bool TopRightVisible = false;
    bool BottomLeftVisible = false;
    bool BottomRightVisible = false;
    bool operator==(const TQ_Narozniki&) const = default;
};

// One ancestor cell; number n = index + 1 (father of n is 2n, mother 2n + 1).
class TQ_DaneItem
{
public:
    QString DataUr;
    QString DataZg;
    bool Zmarla = false;
    int Numer = 0;
    QString Imie;
    QString Nazwisko;
    QString NazwiskoRodowe;
    bool SaDane = false;
    QString Picture;  // bare file name in the Multimedia folder; empty for none
    TQPictureInfo PictureAtr;
    bool PictureShow = false;
    // Geometry of the last drawing, written by the renderer for hit-testing.
    double OuterRadius = 0.0;
    double InnerRadius = 0.0;
    double StartAngle = 0.0;
    double SpanAngle = 0.0;
    double OffsetY = 0.0;
    TQ_Rect PhotoRect;
    int Generation = 0;

    // Empties the person's data; Numer, OffsetY, PhotoRect, Generation stay.
    void Clear();
    void SetDataUr(const QString& text) { DataUr = text; }
    // The death date is kept only for a deceased person.
    void SetDataZg(const QString& text, bool deceased);
    QString GetDataZg() const { return Zmarla ? DataZg : QString(); }
    bool GetZmarla() const { return Zmarla; }
    // Any of the names, photo, birth date or the deceased flag (a death date alone does not count).
    bool HasData() const;
    bool operator==(const TQ_DaneItem&) const = default;
};

// The 511 ancestor cells in number order; the count never changes.
class TQ_Dane
{
public:
    static constexpr int kCount = 511;

    TQ_Dane();
    int Count() const { return int(Items.size()); }
    // Null outside 0 to Count() - 1.
    TQ_DaneItem* GetItem(int index);
    const TQ_DaneItem* GetItem(int index) const;
    void ClearAll();
    bool operator==(const TQ_Dane&) const = default;

private:
    std::vector<TQ_DaneItem> Items;
};

// Layout of the fan and the sheet.
class TQ_Parametry
{
public:
    double PokoleniaOdstep = 2.0;  // mm
    int PokoleniaNum = 7;
    int ZakresKata = 300;
    double KatOdstep = 0.1;
    bool MalzonkowieRazem = false;
    bool ShowNazwiskoRodowe = false;
    bool UkryjDaty = false;  // generations 8 and 9 drop an empty dates line
    bool HideEmptyFrames = false;
    int ViewType = 0;        // 0 proband in the centre, 1 hidden (a couple), 2 lowered
    double KartkaInnerHeight = 0.0;
    double KartkaInnerWidth = 0.0;
    double KartkaHeight = 0.0;
    double KartkaWidth = 0.0;
    QString NapisPrzodkowieOjca;
    QString NapisPrzodkowieMatki;
    int Napis_FontSize = 0;
    QString Napis_FontName;
    bool Napis_Bold = false;
    bool Napis_Italic = false;
    TColor Napis_KolorObrys = 0;
    TColor Napis_KolorWypelnienie = 0;
    QString PrefiksDlaDatyUr;
    QString PrefiksDlaDatyZg;
    int ZakresDanych = 0;      // 0 data, 1 data and photo, 2 photo
    int PictureShowStyle = 0;
    int NumeracjaPokolen = 0;  // 0 none, 1 left, 2 right, 3 both
    int ObwodkaWypenienie = 0; // the outline band is filled (1)
    int ObwodkaWidocznosc = 0; // tenths
    int ObwodkaObrys = 0;      // the band's outline is drawn (1)
    TColor ObwodkaWypelnienie = 0;
    TColor ObwodkaLinia = 0;
    int ZakonczenieTrivoleta = 0;  // 0 concave, 1 convex, 2 rounded
    double MarginLeft = 10.0;
    double MarginTop = 30.0;
    double MarginRight = 10.0;
    double MarginBottom = 10.0;

    bool ShowsPhotos() const { return ZakresDanych > 0; }
    // Width of ring g in chart units (generation 1: the proband's disc radius).
    double GetPokolenieWidth(int g) const;
    // Sum of the ring widths of the generations drawn.
    double GetTrivoletRadius() const;
    bool operator==(const TQ_Parametry&) const = default;
};

// Colour schemes. The arrays are indexed from 1, as the file and the settings window number
// them; entry 0 is unused.
class TQ_Kolory
{
public:
    static constexpr int GetLiczbaTonacji() { return 63; }
    static constexpr int GetLiczbaPokolen() { return 8; }

    std::array<TColor, 9> KoloryPokolenia_M{};  // [j]: generation j + 1, father's side
    std::array<TColor, 9> KoloryPokolenia_F{};  // [j]: generation j + 1, mother's side
    TColor KoloryPokolenia_Probant = 0;
    TColor KoloryPlec_PrzodkowieOjca_F = 0;
    TColor KoloryPlec_PrzodkowieOjca_M = 0;
    TColor KoloryPlec_PrzodkowieMatki_F = 0;
    TColor KoloryPlec_PrzodkowieMatki_M = 0;
    TColor KoloryPlec_Probant = 0;
    QString NapisyCzcionkaPlec;
    QString NapisyCzcionkaTonacje;
    QString NapisyCzcionkaKolory;
    QString NapisyCzcionkaBrak;
    TColor NapisyKolorPlec = 0;
    TColor NapisyKolorTonacje = 0;
    TColor NapisyKolorKolory = 0;
    TColor NapisyKolorBrak = 0;
    TColor NapisyObrysKolorPlec = 0;
    TColor NapisyObrysKolorTonacje = 0;
    TColor NapisyObrysKolorKolory = 0;
    TColor NapisyObrysKolorBrak = 0;
    std::array<TColor, 64> KoloryTonacje{};  // [c]: the couple whose husband is number c; [1] the proband
    int KoloryTyp = 0;  // 1 by sex and side, 2 tones, 3 per generation, 4 none
    int KoloryRamkaFillVisible = 0;  // tenths
    int KoloryRamkaBorderStyl = 0;   // 0 none, 1 fill colour, 2 KoloryRamkaBorderColor
    TColor KoloryRamkaBorderColor = 0;

    // Cell colour of position k (1-based) in generation g under the scheme in use.
    TColor GetKolor(int g, int k, bool fatherSide) const;
    TColor GetNapisyKolor() const;
    TColor GetNapisyObrysKolor() const;
    QString GetNapisyCzcionka() const;
    bool operator==(const TQ_Kolory&) const = default;
};

class TQ_TrivoletProjekt
{
public:
    QString PlikProjektu;  // path of the file last read
    QString Name;
    QString PlikYK;        // genealogy data file the cells came from
    int ProbantID = 0;     // -1 for none once a file was read
    // The proband's cross-reference in a GEDCOM file ("@I12@"): GEDCOM ids are running numbers of one load,
    // so the person is found again by this. Empty for a Yakronik file, whose ids are the file's own.
    QString ProbantXref;
    QString ProbantOpis;
    TQ_Naglowek Naglowek;
    TQ_Tlo Tlo;
    TQ_Narozniki Narozniki;
    TQ_Dane Dane;
    TQ_Parametry Parametry;
    TQ_Kolory Kolory;
    PP_Settings Settings;  // the store the project file is read and written through
};

// The one project of the run; start-up creates it before any window.
extern TQ_TrivoletProjekt* gTrivoletProjekt;
