#include "gedcom/gedcom_convert.h"

namespace {

constexpr qsizetype kMaxSecondNamesChars = 200;

constexpr const char* kImageExtensions[] = {".JPG", ".JPEG", ".PNG", ".GIF", ".BMP"};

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
    const qsizetype dot = file.lastIndexOf(u'.');
    const qsizetype separator = std::max(file.lastIndexOf(u'/'), file.lastIndexOf(u'\\'));
    return dot > separator ? file.mid(dot) : QString();
}

bool IsImage(const _Multimedia& link)
{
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
        if (owner.IdZdjecia == -1 && IsImage(link))
            owner.IdZdjecia = id;
        baza.AddMultimedia(YK_Miltimedia{id, link.file});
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
        while (i < n && (text[i] == u',' || text[i].unicode() <= 0x20))
            ++i;
        if (i >= n)
            break;
        QString name;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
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

int ConvertGedcomOsoba(YK_Baza& baza, _Gedcom& doc, int index)
{
    // The parser has split the name already; splitting again changes nothing, so no copy is needed.
    _Osoba& g = doc.persons[size_t(index)];
    g.SplitName(doc.agelongTree);
    if (g.xref.isEmpty())
        return -1;
    YK_Osoba y;
    y.ID = baza.NewId();
    y.GedcomXref = g.xref;
    y.Nazwisko = g.surname;
    y.Rodowe = g.maidenName;
    y.Imiona = GivenNames(g.givenNames);
    if (!g.marriedName.isEmpty())
        y.Nazwisko = g.marriedName;
    y.DataUr.FromText(g.birthDate);
    y.DataZg.FromText(g.deathDate);
    y.MiejsceUr = g.birthPlace;
    y.Zmarla = g.deceased ? 1 : 0;
    y.MiejsceZg = g.deathPlace;
    y.MiejscePochowku = g.burialPlace;
    y.IdZdjecia = -1;
    y.Plec = SexCode(g.sex);
    AddPhotoEntries(baza, g.media, y);
    for (const QString& name : SplitPictureNames(g.pictures)) {
        const _PICTURE* picture = doc.FindPicture(name);
        if (!picture)
            continue;
        const int32_t id = baza.NewId();
        baza.AddMultimedia(YK_Miltimedia{id, picture->path});
        y.AddZdjecie(id);
        if (picture->xref == g.primaryPicture)
            y.IdZdjecia = id;
    }
    const int32_t id = y.ID;
    baza.AddOsoba(std::move(y));
    return id;
}

bool ConvertGedcomDocument(YK_Baza& baza, _Gedcom& doc)
{
    baza.LicznikId = 0;
    for (int i = 0; i < int(doc.persons.size()); ++i)
        doc.persons[size_t(i)].ykId = ConvertGedcomOsoba(baza, doc, i);
    if (baza.GetOsobaCount() == 0) {
        baza.LastError = QStringLiteral("Plik GEDCOM nie zawiera żadnej osoby: %1").arg(doc.fileName);
        return false;
    }
    for (const _Fam& f : doc.families) {
        YK_Rodzina r;
        const int32_t husband = GedcomXrefToId(doc, f.husband);
        const int32_t wife = GedcomXrefToId(doc, f.wife);
        r.ID = baza.NewId();
        if (YK_Osoba* person = husband == -1 ? nullptr : baza.FindOsoba(husband))
            person->AddRodzina(r.ID);
        if (YK_Osoba* person = wife == -1 ? nullptr : baza.FindOsoba(wife))
            person->AddRodzina(r.ID);
        r.Maz = husband;
        r.Zona = wife;
        r.SK_N = f.married != 0 ? QStringLiteral("Ślub") : QString();
        r.SK_D.FromText(f.marrDate);
        r.SK_P = f.marrPlace;
        r.TYPE_F = f.married == 1 ? 1 : 0;
        r.END = f.endKind;
        r.END_D.FromText(f.endDate);
        r.END_P = f.endPlace;
        for (const QString& child : f.children) {
            const int32_t id = GedcomXrefToId(doc, child);
            if (id != -1)
                r.AddDziecko(id);
        }
        AddPhotoEntries(baza, f.media, r);
        baza.AddRodzina(std::move(r));
    }
    return true;
}

bool YK_Baza::ConvertGedcom(const QString& fileName, bool loadPhotos)
{
    Q_UNUSED(loadPhotos);  // photo entries are always registered
    _Gedcom& doc = gGedcom();
    doc.Clear();
    if (!doc.LoadFile(fileName)) {
        LastError = doc.lastError;
        return false;
    }
    doc.ParseRecords();
    return ConvertGedcomDocument(*this, doc);
}
