// The in-memory genealogy database: the persons, families and photo entries of one imported data file.
// Persons and families refer to each other by integer id only.
#pragma once

#include "genealogy/ykdata.h"
#include "services/plikwczytany.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

struct YK_PersonAtrValue {
    QString Name;
    QString Value;
};

// A photo entry. Plik is a path, an address, or a path starting "[#]" relative to the data file's folder;
// empty while the entry is only known by id.
struct YK_Miltimedia {
    int32_t ID = -1;
    QString Plik;
};

struct YK_Miejsce {
    QString MSC; // place name
    QString NAZ; // place key
};

class YK_Osoba {
public:
    int32_t ID = -1;
    QString GedcomXref;  // "@I12@" form
    QString Imiona;      // given names (the second one joined by a blank when second names are read)
    QString Nazwisko;
    QString Rodowe;      // birth surname
    __YKData DataUr;
    QString MiejsceUr;
    int32_t Zmarla = 0;  // 0 living, otherwise deceased
    __YKData DataZg;
    QString MiejsceZg;
    QString MiejscePochowku;
    QString Identyfikator; // the user's own identifier
    int32_t Plec = 0;      // 0 woman, 1 man, 2 not given
    int32_t IdZdjecia = -1; // default photo id
    std::vector<YK_PersonAtrValue> Atrybuty;
    std::vector<int32_t> Rodziny; // families in which the person is a partner
    std::vector<int32_t> Zdjecia; // all photo ids

    void AddRodzina(int32_t familyId);
    void AddZdjecie(int32_t photoId);
    // Skips empty values and a "Dataimienin" of "-".
    void AddAtr(const QString& name, const QString& value);
    int GetRodzinaCount() const;
    int32_t GetRodzinaId(int index) const;
};

class YK_Rodzina {
public:
    int32_t ID = -1;
    int32_t Maz = -1;  // husband (first partner)
    int32_t Zona = -1; // wife (second partner)
    __YKData SK_D;     // date of the union
    QString SK_P;      // place of the union
    QString SK_N;      // name of the union's kind
    int32_t TYPE_F = 0;
    int32_t IdZdjecia = -1;
    int32_t END = 0;   // kind of end of the union; 0 none
    __YKData END_D;
    QString END_P;
    std::vector<int32_t> Dzieci;  // children in file order
    std::vector<int32_t> Zdjecia; // photo ids

    void AddDziecko(int32_t personId);
    void AddZdjecie(int32_t photoId);
    bool HasDziecko(int32_t personId) const;
    int GetDzieckoCount() const;
};

// Questions the photo download asks the user; the windows implement it, tests replace it.
class YK_PhotoQuestions {
public:
    virtual ~YK_PhotoQuestions() = default;
    // Returns kOdpTak, kOdpTakNaWszystkie, kOdpNie or kOdpNieNaWszystkie (anything else counts as "no").
    virtual int AskDownloadZdjecie(const QString& address) = 0;
};

constexpr int kOdpTak = 100;
constexpr int kOdpTakNaWszystkie = 101;
constexpr int kOdpNie = 102;
constexpr int kOdpNieNaWszystkie = 103;

// Fetches an address into a local file; true when the file holds the body of a successful reply.
using YK_Downloader = std::function<bool(const QString& url, const QString& localFile)>;

// Lookups by id, cross-reference and child are hashed and give the first match in vector order. The keys
// (ID, GedcomXref, Dzieci) are indexed when a record is added: set them before AddOsoba / AddRodzina and do
// not change them through the pointers that the getters return.
class YK_Baza {
public:
    YK_Baza();

    QString OstatniPlik;          // data file read last; set only after a complete read
    bool CzytajDrugieImie = false; // join the second given name
    bool CzytajMiejsca = false;   // would enable the place list; nothing sets it
    QStringList AtrybutyNazwy;    // extra person attributes the reader collects
    QString LastError;            // why the last import failed
    QString Pola[4];              // captions of the user fields Pole1..Pole4
    int32_t LicznikId = 0;        // highest person id read, then the last id handed out by NewId
    QString ImportowanyPlik;      // file of the last successful import
    TPlikWczytany Wczytany;       // that file as it was on disk: importing it again unchanged is a no-op
    QString FolderCache;          // folder of downloaded photos
    int32_t Zrodlo = 0;           // 0 none, 1 Yakronik data file, 2 GEDCOM
    bool TakNaWszystkie = false;  // "Tak na wszystkie" was answered ...
    QString TakNaWszystkiePlik;   // ... for this data file only
    bool PobieranieDozwolone = true; // false after "Nie na wszystkie"
    YK_PhotoQuestions* Pytania = nullptr; // not owned; without it no photo is downloaded
    YK_Downloader Pobieranie;     // fetches photos; the program's HTTP download by default

    void Clear();
    int32_t NewId();
    void AddOsoba(const YK_Osoba& osoba);
    void AddOsoba(YK_Osoba&& osoba);
    void AddRodzina(const YK_Rodzina& rodzina);
    void AddRodzina(YK_Rodzina&& rodzina);
    // Append many records at once, in order, as AddOsoba / AddRodzina each would.
    void AddOsoby(std::vector<YK_Osoba>&& osoby);
    void AddRodziny(std::vector<YK_Rodzina>&& rodziny);
    void AddMultimedia(const YK_Miltimedia& entry);
    void AddMultimediaId(int32_t id);
    void AddMiejsce(const QString& msc, const QString& naz);
    QString MiejsceName(const QString& text) const;

    // With a non-empty xref the id is ignored and the xref is matched with or without its "@"s.
    YK_Osoba* FindOsoba(int32_t id, const QString& xref = QString());
    // Every person whose cross-reference is exactly xref, in file order (real files may hold one twice).
    std::vector<YK_Osoba*> FindOsobyXref(const QString& xref);
    YK_Miltimedia* FindMultimedia(int32_t id);
    YK_Rodzina* FindRodzina(int32_t id);
    YK_Rodzina* FindRodzinaDziecka(int32_t personId);

    int GetOsobaCount() const { return int(osoby_.size()); }
    YK_Osoba* GetOsoba(int index) { return &osoby_[size_t(index)]; }
    const YK_Osoba* GetOsoba(int index) const { return &osoby_[size_t(index)]; }
    int GetRodzinaCount() const { return int(rodziny_.size()); }
    YK_Rodzina* GetRodzina(int index) { return &rodziny_[size_t(index)]; }
    int GetMultimediaCount() const { return int(zdjecia_.size()); }
    YK_Miltimedia* GetMultimedia(int index) { return &zdjecia_[size_t(index)]; }
    int GetMiejsceCount() const { return int(miejsca_.size()); }

    // Makes room for that many more persons and families.
    void Reserve(int persons, int families);
    // Reorders the persons (a stable sort by the given "goes before").
    void SortOsoby(const std::function<bool(const YK_Osoba&, const YK_Osoba&)>& before);
    // Puts the persons into the order of the given indexes (a permutation of 0..count-1).
    void ReorderOsoby(const std::vector<int>& order);

    // Loads a data file: ".GED" (any case) through the GEDCOM conversion, anything else as a Yakronik file.
    // On failure the database is empty and LastError says why.
    bool Import(const QString& path, bool loadPhotos, const QString& photoCacheFolder);
    bool LoadYKFile(const QString& path, bool loadPhotos);
    // The GEDCOM path of Import; defined by the GEDCOM conversion. It fills the emptied database and sets
    // LastError when it fails.
    bool ConvertGedcom(const QString& fileName, bool loadPhotos);

    // A usable file for a photo id: a cached or downloaded copy of an address (after asking), else the
    // stored text; empty for an unknown id.
    QString GetZdjecieFile(int32_t id, bool allowDownload);

private:
    bool ImportGedcom(const QString& path, bool loadPhotos);
    void IndexOsoba(int index);
    void IndexRodzina(int index);
    void RebuildOsobyIndex();

    std::vector<YK_Rodzina> rodziny_;
    std::vector<YK_Osoba> osoby_;
    std::vector<YK_Miltimedia> zdjecia_;
    std::vector<YK_Miejsce> miejsca_;

    QHash<int32_t, int> osobaById_;
    QHash<QString, int> osobaByXref_;
    QHash<int32_t, int> rodzinaById_;
    QHash<int32_t, int> rodzinaByDziecko_;
    QHash<int32_t, int> zdjecieById_;
};

// Whether Import reads the file as GEDCOM (by its extension), so that its person ids are running numbers.
bool JestPlikiemGedcom(const QString& path);

// The first family with that id; null for -1 or none.
YK_Rodzina* ZnajdzRodzine(YK_Baza& baza, int32_t id);
// The first family whose children hold the person; null when none.
YK_Rodzina* ZnajdzRodzineDziecka(YK_Baza& baza, int32_t personId);
// The other partner of the family; -1 when the person is not a partner (or is -1).
int32_t Partner(const YK_Rodzina& rodzina, int32_t personId);

// The program's one database, built by ImportykStartup and freed by the matching ImportykShutdown
// (calls are counted: only the first start-up and the last shut-down act).
extern YK_Baza* gBazaYK;
void ImportykStartup();
void ImportykShutdown();
