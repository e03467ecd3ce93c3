// The individual parser and the sub-structures that individuals and families share.
#include "gedcom/gedcom_scan.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr QStringView kCrLf = u"\r\n";

// Leading digits of a text as a number (0 when it starts with none), as QUAY is read.
int leadingNumber(QStringView s)
{
    qint64 v = 0;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            break;
        v = std::min<qint64>(v * 10 + (c.unicode() - u'0'), 0x7FFFFFFF);
    }
    return int(v);
}

// GEDCOM 5.5.1 writes name types in lower case, older programs in upper case.
bool isNameTypeMaiden(const QString& type)
{
    return type.compare(u"MAIDEN", Qt::CaseInsensitive) == 0 || type == u"3";
}

// The maiden name a NAME line of type maiden gives: its surname part, between the slashes (after a lone one);
// a value without any slash is the surname alone, as older programs write it. Given names that a 5.5.1 file
// repeats there are not part of the maiden name.
QString maidenSurname(const QString& value)
{
    const qsizetype p = value.indexOf(u'/');
    if (p < 0)
        return TrimGedcom(value);
    const qsizetype q = value.indexOf(u'/', p + 1);
    return TrimGedcom(value.mid(p + 1, q < 0 ? -1 : q - p - 1));
}

}  // namespace

QString _Gedcom::eventValue(int i, QStringView tag) const
{
    return FindOwnTagValue(i, tag, tokens_[size_t(i - 1)].level);
}

void _Gedcom::readEvent(int i, std::vector<_event>& events) const
{
    const GedcomToken& t = tokens_[size_t(i)];
    _event e;
    e.date = eventValue(i + 1, u"DATE");
    e.place = eventValue(i + 1, u"PLAC");
    e.type = eventValue(i + 1, u"TYPE");
    e.tag = t.tag.toString();
    e.name = EventName(t.tag);
    if (e.tag == u"EVEN" && !e.type.isEmpty())
        e.name = e.type;
    e.note = ReadEventNote(i + 1, 1, 2);
    events.push_back(std::move(e));
}

void _Gedcom::readNote(int i, QString& notesText) const
{
    const GedcomToken& t = tokens_[size_t(i)];
    const QString added = t.value.isEmpty() ? ReadEventNote(i, 1, 1) : NoteText(ValueText(t.value));
    AppendJoined(notesText, kCrLf, added);
}

void _Gedcom::readObje(int i, std::vector<_Multimedia>& media)
{
    _Multimedia m;
    const QStringView value = tokens_[size_t(i)].value;
    if (value.size() > 2 && value.startsWith(u'@') && value.endsWith(u'@')) {
        // Today's programs write each file once, as an OBJE record, and link it by cross-reference.
        m.xref = value.toString();
        m.note = ReadEventNote(i + 1, 1, 2);
        ResolveMediaLink(m);
        media.push_back(std::move(m));
        ++objeLinkCount;
        return;
    }
    m.form = FindSubTagValue(i + 1, u"FORM", 1);
    m.title = FindSubTagValue(i + 1, u"TITL", 1);
    m.file = ResolveMediaPath(FindSubTagValue(i + 1, u"FILE", 1));
    m.note = ReadEventNote(i + 1, 1, 2);
    media.push_back(std::move(m));
    ++objeLinkCount;
}

void _Gedcom::readCitation(int i, const QString& context, std::vector<_ODWOLANIE>& citations) const
{
    const GedcomToken& head = tokens_[size_t(i)];
    const int level = head.level;
    _ODWOLANIE c;
    c.sourceXref = ValueText(head.value);
    c.event = context;
    for (int j = i + 1; j < int(tokens_.size()) && tokens_[size_t(j)].level > level; ++j) {
        const GedcomToken& t = tokens_[size_t(j)];
        if (t.tag == u"PAGE")
            c.page = ValueText(t.value);
        else if (t.tag == u"EVEN")
            c.event = ValueText(t.value);
        else if (t.tag == u"DATE" && t.level == level + 2)
            c.date = ConvertDate(ValueText(t.value));
        else if (t.tag == u"TEXT" && t.level == level + 2)
            c.text = ValueText(t.value);
        else if (t.tag == u"CONC" && (t.level == level + 3 || t.level == level + 1))
            c.text += t.value;
        else if (t.tag == u"CONT" && (t.level == level + 3 || t.level == level + 1))
            AppendJoined(c.text, kCrLf, t.value);
        else if (t.tag == u"QUAY")
            c.quality = leadingNumber(t.value);
    }
    citations.push_back(std::move(c));
}

void _Gedcom::applyIndividualRules(int i, _Osoba& o, QString& context, QString& nameType, bool& plainName)
{
    const GedcomToken& t = tokens_[size_t(i)];
    const QStringView tag = t.tag;
    const bool level1 = t.isLevel(1);
    const bool level2 = t.isLevel(2);
    if (level1)
        context.clear();
    if (level1 && tag == u"NAME") {
        nameType = TrimGedcom(FindSubTagValue(i + 1, u"TYPE", 1));
        if (nameType.compare(u"BIRTH", Qt::CaseInsensitive) == 0)
            nameType.clear();
        if (nameType.isEmpty()) {
            o.name = ValueText(t.value);
            o.nameIsMaiden = false;
            plainName = true;
        } else if (!plainName) {
            // A person known only by names of other kinds is named by the first of them, read as a plain
            // name, until a plain name comes; a maiden name does so only while no name of another kind does.
            const bool maiden = isNameTypeMaiden(nameType);
            if (o.name.isEmpty() || (o.nameIsMaiden && !maiden)) {
                o.name = ValueText(t.value);
                o.nameIsMaiden = maiden;
            }
        }
        if (isNameTypeMaiden(nameType))
            o.maidenName = maidenSurname(ValueText(t.value));
    }
    if (level2 && nameType.isEmpty()) {
        if (tag == u"GIVN")
            o.givenNames = ValueText(t.value);
        else if (tag == u"NPFX")
            o.namePrefix = ValueText(t.value);
        else if (tag == u"NSFX")
            o.nameSuffix = ValueText(t.value);
        else if (tag == u"MIDDLE")
            o.givenNames += QLatin1Char(' ') + ValueText(t.value);
        else if (tag == u"_MARNM" || tag == u"_MAR") {
            o.marriedName = ValueText(t.value);
            o.hasMarriedName = true;
        }
    }
    if (level2 && tag == u"SURN") {
        if (isNameTypeMaiden(nameType))
            o.maidenName = ValueText(t.value);
        else if (nameType.isEmpty())
            o.surname = ValueText(t.value);
    }
    if (!level1) {
        if (level2 && tag == u"SOUR" && !databaseOnly)
            readCitation(i, context, o.citations);
        return;
    }
    if (tag == u"SEX") {
        o.sex = ValueText(t.value);
    } else if (tag == u"BIRT") {
        context = labelBirt;
        o.birthDate = eventValue(i + 1, u"DATE");
        o.birthPlace = eventValue(i + 1, u"PLAC");
        if (!databaseOnly)
            o.birthNote = ReadEventNote(i + 1, 1, 2);
    } else if (tag == u"BAPM" || tag == u"BAPTISM" || tag == u"CHR") {
        context = labelBapm;
        if (databaseOnly)
            return;
        o.baptismDate = eventValue(i + 1, u"DATE");
        o.baptismPlace = eventValue(i + 1, u"PLAC");
        o.godparents = FindSubTagValue(i + 1, u"_GODP", 1);
        if (o.godparents.isEmpty())
            o.godparents = JoinText(FindSubTagValue(i + 1, u"GODFATHER", 1), QStringLiteral("; "),
                                    FindSubTagValue(i + 1, u"GODMOTHER", 1));
        o.baptismNote = ReadEventNote(i + 1, 1, 2);
    } else if (tag == u"DEAT") {
        context = labelDeat;
        o.deceased = true;
        o.deathDate = eventValue(i + 1, u"DATE");
        o.deathPlace = eventValue(i + 1, u"PLAC");
        if (!databaseOnly) {
            o.deathCause = FindSubTagValue(i + 1, u"CAUS", 1);
            o.deathNote = ReadEventNote(i + 1, 1, 2);
        }
    } else if (tag == u"BURI") {
        context = labelBuri;
        o.burialDate = eventValue(i + 1, u"DATE");
        o.burialPlace = eventValue(i + 1, u"PLAC");
        if (!databaseOnly)
            o.burialNote = ReadEventNote(i + 1, 1, 2);
    } else if (databaseOnly && tag != u"OBJE" && tag != u"PICTURES") {
        return;  // what follows stays out of the database (context only labels citations, not read here)
    } else if (tag == u"OCCU") {
        o.occupation = ValueText(t.value);
    } else if (tag == u"NICK") {
        o.nickname = ValueText(t.value);
    } else if (tag == u"NATI") {
        o.nationality = ValueText(t.value);
    } else if (tag == u"RELI") {
        o.religion = ValueText(t.value);
    } else if (tag == u"ADDR") {
        o.address.city = FindSubTagValue(i + 1, u"CITY", 1);
        o.address.addressLine = FindSubTagValue(i + 1, u"ADDR", 1);
        const QString adr1 = FindSubTagValue(i + 1, u"ADR1", 1);
        if (!adr1.isEmpty())
            o.address.addressLine = adr1;
        o.address.state = FindSubTagValue(i + 1, u"STAE", 1);
        o.address.postalCode = FindSubTagValue(i + 1, u"POST", 1);
        o.address.country = FindSubTagValue(i + 1, u"CTRY", 1);
        if (o.address.city.isEmpty())
            o.address.city = FindSubTagValue(i + 1, u"PLAC", 1);
    } else if (tag == u"ADOPT") {
        context = labelAdopt;
        o.adoptiveFamily = FindSubTagValue(i + 1, u"FAMC", 1);
    } else if (tag == u"NOTE") {
        readNote(i, o.notes);
    } else if (tag == u"OBJE") {
        readObje(i, o.media);
    } else if (tag == u"PICTURES") {
        o.pictures = ValueText(t.value);
        for (int j = i + 1; j < int(tokens_.size()) && tokens_[size_t(j)].level > 1; ++j) {
            const GedcomToken& sub = tokens_[size_t(j)];
            if (sub.tag == u"CONC")
                o.pictures += sub.value;
            else if (sub.tag == u"PRIMARY")
                o.primaryPicture = ValueText(sub.value);
        }
    } else if (tag == u"SOUR") {
        readCitation(i, context, o.citations);
    }
    if (!databaseOnly && IsEventTag(tag))
        readEvent(i, o.events);
}

void _Gedcom::ParseIndividuals()
{
    QString context, nameType;
    bool plainName = false;
    scanRecords(
        kPersonRecord, 1, persons,
        [&](_Osoba&) {
            context.clear();
            nameType.clear();
            plainName = false;
        },
        [&](int i, _Osoba& o) { applyIndividualRules(i, o, context, nameType, plainName); },
        [&](_Osoba& o) {
            o.SplitName(agelongTree);
            o.birthDate = ConvertDate(o.birthDate);
            o.deathDate = ConvertDate(o.deathDate);
            o.baptismDate = ConvertDate(o.baptismDate);
            o.burialDate = ConvertDate(o.burialDate);
        },
        recordBudget ? &recordBudget->persons : nullptr);
}

void _Gedcom::ParseMediaRecords()
{
    // FORM, TITL and FILE anywhere in the record: FILE stands at level 1 and FORM and TITL below it
    // (5.5.1, 7.0), or all three at level 1 (5.5).
    for (int i = 0; i < int(tokens_.size()); ++i) {
        const GedcomToken& t = tokens_[size_t(i)];
        if (!t.isLevel(0) || t.value != u"OBJE")
            continue;
        _Multimedia m;
        m.xref = t.tag.toString();
        m.form = FindSubTagValue(i + 1, u"FORM", 0);
        m.title = FindSubTagValue(i + 1, u"TITL", 0);
        m.file = ResolveMediaPath(FindSubTagValue(i + 1, u"FILE", 0));
        mediaRecords.push_back(std::move(m));
    }
}

QString _Gedcom::ResolveMediaPath(const QString& path) const
{
    if (path.isEmpty())
        return {};
    // A relative path belongs to the GEDCOM file, not to wherever the program was started: beside the file first,
    // then as written.
    if (QFileInfo(path).isAbsolute() && QFileInfo::exists(path))
        return path;
    // Paths written on Windows, relative to the GEDCOM file's folder.
    QString relative = path;
    relative.replace(u'\\', u'/');
    const QString candidate = QFileInfo(fileName).absolutePath() + QLatin1Char('/') + relative;
    if (QFileInfo::exists(candidate))
        return candidate;
    return path;
}
