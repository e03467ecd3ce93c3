/*
 * Turns a parsed GEDCOM document into the project's persons, families and photo entries.
 * ConvertGedcomDocument converts every person first, storing each returned id in its ykId, and
 * only then the families, whose spouse and child xrefs GedcomXrefToId maps through those ykIds;
 * the reverse order would leave every link at -1. Each record is built by a Prepare step and
 * stored by an Add step, which either adds it to the base or, given a vector, collects it there
 * instead. ResolveGedcomPhotos later rewrites the files of a person's link entries.
 */
#include "gedcom/gedcom_convert.h"

#include "genealogy/yk_text.h"

#include <algorithm>

namespace {

constexpr qsizetype kMaxSecondNamesChars = 200;

constexpr const char* kImageExtensions[] = {".JPG", ".JPEG", ".PNG", ".GIF", ".BMP"};

// "F" gives 0 and "M" gives 1; anything else, lower case or empty included, gives 2.
int SexCode(const QString& sex)
{
    if (sex == u"F")
        return 0;
    if (sex == u"M")
        return 1;
    return 2;
}

// The extension with its dot, as the file name ends (empty when it has none).
QString Extension(const QString& file)
{
    // A dot counts only after the last slash or backslash: "dir.v/file" has none, "a.jpg" gives
    // ".jpg".
    const qsizetype dot = file.lastIndexOf(u'.');
    const qsizetype separator = std::max(file.lastIndexOf(u'/'), file.lastIndexOf(u'\\'));
    return dot > separator ? file.mid(dot) : QString();
}

bool IsImage(const _Multimedia& link)
{
    // Upper-cased, so ".jpg" matches ".JPG"; a link without a known extension can still be an
    // image by its form.
    const QString extension = Extension(link.file).toUpper();
    for (const char* image : kImageExtensions)
        if (extension == QLatin1String(image))
            return true;
    return link.form == u"image/jpeg" || link.form == u"image/png";
}

// Photo entries of a person or a family: every link gets an entry, the first image is the default photo.
template <typename Owner>
void AddPhotoEntries(YK_Baza& baza, const std::vector<_Multimedia>& media, Owner& owner)
{
    for (const _Multimedia& link : media) {
        const int32_t id = baza.NewId();
        // Only the first image sets the default, and only when the owner had none before.
        if (owner.IdZdjecia == -1 && IsImage(link))
            owner.IdZdjecia = id;
        baza.AddMultimedia(YK_Miltimedia{id, DataText(link.file)});
        owner.AddZdjecie(id);
    }
}

// Splits like a comma-delimited list whose names may stand in double quotes: commas and blanks separate.
QStringList SplitPictureNames(const QString& text)
{
    QStringList names;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // Any control character or blank, like a comma, separates names; runs of separators yield
        // no empty names.
        while (i < n && (text[i] == u',' || text[i].unicode() <= 0x20))
            ++i;
        if (i >= n)
            break;
        QString name;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    // Inside quotes a doubled quote stands for one: "a""b" gives a"b. An unclosed
                    // quote runs to the end of the text.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        name += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != u',' && text[i].unicode() > 0x20)
                ++i;
            name = text.mid(start, i - start);
        }
        names << name;
    }
    return names;
}

// Given names: the run of blanks after the first name becomes one blank; at most 200 characters follow it.
QString GivenNames(const QString& raw)
{
    QString names = TrimGedcom(raw);
    const qsizetype p = names.indexOf(u' ');
    if (p < 0)
        return names;
    // The 200 characters are counted from the first blank, so the blanks before the second name
    // use some of them; blanks between later names stay as they are. "Jan   Maria" gives "Jan
    // Maria".
    names = TrimGedcom(names.left(p)) + u' ' + TrimGedcom(names.mid(p, kMaxSecondNamesChars));
    return TrimGedcom(names);
}

}  // namespace

int GedcomXrefToId(const _Gedcom& doc, const QString& xref, int* sex)
{
    const int index = doc.FindPersonIndex(xref);
    if (index < 0)
        return -1;
    const _Osoba& person = doc.persons[size_t(index)];
    if (sex)
        *sex = SexCode(person.sex);
    return person.ykId;
}

GedcomPersonFields PrepareGedcomOsoba(_Osoba& g, bool agelongTree)
{
    g.SplitName(agelongTree);
    GedcomPersonFields p;
    YK_Osoba& y = p.osoba;
    // Texts joined from several lines may hold line breaks; the project keeps each on one line.
    y.GedcomXref = DataText(g.xref);
    y.Nazwisko = DataText(g.surname);
    y.Rodowe = DataText(g.maidenName);
    y.Imiona = GivenNames(DataText(g.givenNames));
    // A married name, when present, replaces the surname, which is kept only as the maiden name.
    if (!g.marriedName.isEmpty())
        y.Nazwisko = DataText(g.marriedName);
    y.DataUr.FromText(g.birthDate);
    y.DataZg.FromText(g.deathDate);
    y.MiejsceUr = DataText(g.birthPlace);
    y.Zmarla = g.deceased ? 1 : 0;
    y.MiejsceZg = DataText(g.deathPlace);
    y.MiejscePochowku = DataText(g.burialPlace);
    // Starts with no default so that AddPhotoEntries can choose the first image link.
    y.IdZdjecia = -1;
    y.Plec = SexCode(g.sex);
    p.media = g.media;
    p.pictures = g.pictures;
    p.primaryPicture = g.primaryPicture;
    return p;
}

int AddGedcomOsoba(YK_Baza& baza, const _Gedcom& doc, GedcomPersonFields&& p, std::vector<YK_Osoba>* osoby)
{
    // A person without an xref is neither added nor given an id; its ykId becomes -1, so families
    // naming it skip it.
    if (p.osoba.GedcomXref.isEmpty())
        return -1;
    YK_Osoba& y = p.osoba;
    y.ID = baza.NewId();
    AddPhotoEntries(baza, p.media, y);
    for (const QString& name : SplitPictureNames(p.pictures)) {
        const _PICTURE* picture = doc.FindPicture(name);
        if (!picture)
            continue;
        const int32_t id = baza.NewId();
        baza.AddMultimedia(YK_Miltimedia{id, DataText(picture->path)});
        y.AddZdjecie(id);
        // A picture record named as primary overrides the image chosen from the media links, since
        // it is checked later.
        if (picture->xref == p.primaryPicture)
            y.IdZdjecia = id;
    }
    // Read before the move empties y.
    const int32_t id = y.ID;
    if (osoby)
        osoby->push_back(std::move(y));
    else
        baza.AddOsoba(std::move(y));
    return id;
}

void ResolveGedcomPhotos(YK_Baza& baza, const _Gedcom& doc, std::vector<_Multimedia>& media, YK_Osoba& y)
{
    // Relies on link j matching entry j of Zdjecia, the order AddGedcomOsoba adds them in, links
    // before picture records.
    const size_t n = std::min(media.size(), y.Zdjecia.size());
    const auto linkEntry = [&](int32_t id) { return std::find(y.Zdjecia.begin(), y.Zdjecia.begin() + n, id) != y.Zdjecia.begin() + n; };
    // A default photo of a "Picture" record's PRIMARY stays; one of the links is chosen again.
    const bool chooseDefault = y.IdZdjecia == -1 || linkEntry(y.IdZdjecia);
    if (chooseDefault)
        y.IdZdjecia = -1;
    for (size_t j = 0; j < n; ++j) {
        _Multimedia& link = media[j];
        if (doc.ResolveMediaLink(link))
            if (YK_Miltimedia* entry = baza.FindMultimedia(y.Zdjecia[j]))
                entry->Plik = DataText(link.file);
        if (chooseDefault && y.IdZdjecia == -1 && IsImage(link))
            y.IdZdjecia = y.Zdjecia[j];
    }
}

int ConvertGedcomOsoba(YK_Baza& baza, _Gedcom& doc, int index)
{
    // The parser has split the name already; splitting again changes nothing.
    return AddGedcomOsoba(baza, doc, PrepareGedcomOsoba(doc.persons[size_t(index)], doc.agelongTree));
}

GedcomFamilyFields PrepareGedcomFam(const _Fam& f)
{
    GedcomFamilyFields p;
    YK_Rodzina& r = p.rodzina;
    // Any nonzero married value gets the wedding label, but only 1 sets TYPE_F.
    r.SK_N = f.married != 0 ? QStringLiteral("Ślub") : QString();
    r.SK_D.FromText(f.marrDate);
    r.SK_P = DataText(f.marrPlace);
    r.TYPE_F = f.married == 1 ? 1 : 0;
    r.END = f.endKind;
    r.END_D.FromText(f.endDate);
    r.END_P = DataText(f.endPlace);
    p.husband = f.husband;
    p.wife = f.wife;
    p.children = f.children;
    p.media = f.media;
    return p;
}

void AddGedcomFam(YK_Baza& baza, GedcomFamilyFields&& p, const std::function<int(const QString&)>& personId,
                  std::vector<YK_Rodzina>* rodziny)
{
    YK_Rodzina& r = p.rodzina;
    // An unknown or id-less xref gives -1; spouses keep -1 in Maz or Zona, while such children are
    // left out.
    const int32_t husband = personId(p.husband);
    const int32_t wife = personId(p.wife);
    r.ID = baza.NewId();
    if (YK_Osoba* person = husband == -1 ? nullptr : baza.FindOsoba(husband))
        person->AddRodzina(r.ID);
    if (YK_Osoba* person = wife == -1 ? nullptr : baza.FindOsoba(wife))
        person->AddRodzina(r.ID);
    r.Maz = husband;
    r.Zona = wife;
    for (const QString& child : p.children) {
        const int32_t id = personId(child);
        if (id != -1)
            r.AddDziecko(id);
    }
    AddPhotoEntries(baza, p.media, r);
    if (rodziny)
        rodziny->push_back(std::move(r));
    else
        baza.AddRodzina(std::move(r));
}

bool ConvertGedcomDocument(YK_Baza& baza, _Gedcom& doc)
{
    // The id counter starts again from zero before the first NewId of this conversion.
    baza.LicznikId = 0;
    for (int i = 0; i < int(doc.persons.size()); ++i)
        doc.persons[size_t(i)].ykId = ConvertGedcomOsoba(baza, doc, i);
    // With no person at all the families are not converted and LastError explains why.
    if (baza.GetOsobaCount() == 0) {
        baza.LastError = NoPersonError(doc.fileName);
        return false;
    }
    const auto personId = [&doc](const QString& xref) { return GedcomXrefToId(doc, xref); };
    for (const _Fam& f : doc.families)
        AddGedcomFam(baza, PrepareGedcomFam(f), personId);
    return true;
}

QString NoPersonError(const QString& fileName)
{
    return QStringLiteral("Plik GEDCOM nie zawiera żadnej osoby: %1").arg(fileName);
}

bool GedcomRecordsFit(const GedcomRecordCounts& counts, qsizetype maxRecords, const QString& fileName, QString& error)
{
    const auto refuse = [&](const QString& what, qsizetype count) {
        error = QStringLiteral("Plik GEDCOM zawiera zbyt wiele %1 (%2, najwięcej %3): %4")
                    .arg(what)
                    .arg(count)
                    .arg(maxRecords)
                    .arg(fileName);
        return false;
    };
    // Persons are checked before families, so only the first count over the limit is reported; a
    // count equal to the limit fits.
    if (counts.persons > maxRecords)
        return refuse(QStringLiteral("osób"), counts.persons);
    if (counts.families > maxRecords)
        return refuse(QStringLiteral("rodzin"), counts.families);
    return true;
}
