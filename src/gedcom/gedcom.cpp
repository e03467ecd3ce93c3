/*
 * Sets up the GEDCOM document's fixed parts and its lookups by cross-reference. The constructor
 * fills the event table from a constant list and sets the labels. The finders answer from hashes
 * that IndexRecords builds over the record vectors, and Clear empties the records and the hashes
 * together, so the lookups must be rebuilt after records are read. AddMediaRecord extends the
 * media lookup with records read from another piece of the file. ResolveMediaLink then copies such
 * a record into a link, and free helpers trim and join text.
 */
#include "gedcom/gedcom.h"

#include <QDebug>

namespace {

// One row of the constant event table: a GEDCOM tag and the name shown for it, both UTF-16
// literals that FillEventTypes turns into QStrings.
struct EventRow {
    const char16_t* tag;
    const char16_t* name;
};

constexpr EventRow kEventTypes[] = {
    {u"ADOP", u"Adopcja"},
    {u"BARM", u"Bar micwa"},
    {u"BASM", u"Bat micwa"},
    {u"BLES", u"Błogosławieństwo"},
    {u"CENS", u"Spis ludności"},
    {u"CONF", u"Bierzmowanie"},
    {u"EVEN", u"Zadarzenie"},
    {u"EMIG", u"Emigracja"},
    {u"GRAD", u"Ukończenie szkoły"},
    {u"IMMI", u"Imigracja"},
    {u"NATU", u"Naturalizacja"},
    {u"ORDN", u"Wyświęcenie"},
    {u"RETI", u"Przejście na emeryturę"},
    {u"PROB", u"Zatwierdzenie testamentu"},
    {u"WILL", u"Testament"},
    {u"MARB", u"Zapowiedzi"},
    {u"MARC", u"Umowa małżeńska"},
    {u"MARL", u"MARR LICENSE"},
    {u"MARS", u"Intercyza"},
};

}  // namespace

void GedcomLines::clear()
{
    text_.clear();
    spans_.clear();
}

void GedcomLines::assign(QString& text, std::vector<std::pair<int, int>>& spans)
{
    text_.swap(text);
    spans_.swap(spans);
}

_Gedcom::_Gedcom()
{
    FillEventTypes();
    labelMarr = QStringLiteral("dot. małżeństwa");
    labelEnga = QStringLiteral("dot. zaręczyn");
    labelAnul = QStringLiteral("dot. anulowania związku");
    labelDiv = QStringLiteral("dot. rozwodu");
    labelBirt = QStringLiteral("dot. urodzenia");
    labelBapm = QStringLiteral("dot. chrztu");
    labelDeat = QStringLiteral("dot. zgonu");
    labelBuri = QStringLiteral("dot. pochówku");
    labelAdopt = QStringLiteral("dot. adopcji");
}

void _Gedcom::FillEventTypes()
{
    for (const EventRow& row : kEventTypes)
        AddEventType(QString::fromUtf16(row.tag), QString::fromUtf16(row.name));
}

void _Gedcom::AddEventType(const QString& tag, const QString& name)
{
    eventTypes.rows.push_back({tag, name});
}

void _Gedcom::Clear()
{
    persons.clear();
    families.clear();
    sources.clear();
    pictures.clear();
    notes.clear();
    mediaRecords.clear();
    objeLinkCount = 0;
    agelongTree = false;
    recordsOverBound = false;
    noteIndex_.clear();
    pictureIndex_.clear();
    mediaIndex_.clear();
    personIndex_.clear();
}

void _Gedcom::ReportProgress(int newStage, int newPosition)
{
    stage = newStage;
    // -10 stands for the end: with lineTotal 500, ReportProgress(2, -10) stores position 500 and
    // reports (2, 500, 500).
    position = newPosition == -10 ? lineTotal : newPosition;
    if (progressCallback)
        progressCallback(stage, position, lineTotal);
}

namespace {

// Every line of a record asks the table: the first letter turns most rows away without a call.
bool sameTag(const QString& rowTag, QStringView tag)
{
    // The isEmpty test guards front(), which needs a character, so an empty tag never matches any
    // row, not even an empty one.
    return rowTag.size() == tag.size() && !tag.isEmpty() && rowTag.front() == tag.front() && rowTag == tag;
}

}  // namespace

bool _Gedcom::IsEventTag(QStringView tag) const
{
    // Linear scan in table order; the first matching row decides, and EventName below gives that
    // same row's name, or an empty string when no row matches.
    for (const _gedcom_event& row : eventTypes.rows)
        if (sameTag(row.tag, tag))
            return true;
    return false;
}

QString _Gedcom::EventName(QStringView tag) const
{
    for (const _gedcom_event& row : eventTypes.rows)
        if (sameTag(row.tag, tag))
            return row.name;
    return {};
}

const _NOTE* _Gedcom::FindNote(const QString& xref) const
{
    const auto it = noteIndex_.constFind(xref);
    // The pointer points into notes, so it holds only until that vector is changed or cleared.
    return it == noteIndex_.cend() ? nullptr : &notes[*it];
}

QString _Gedcom::NoteText(const QString& xref) const
{
    const _NOTE* note = FindNote(xref);
    return note ? note->text : QString();
}

const _PICTURE* _Gedcom::FindPicture(const QString& xref) const
{
    const auto it = pictureIndex_.constFind(xref);
    return it == pictureIndex_.cend() ? nullptr : &pictures[*it];
}

const _Multimedia* _Gedcom::FindMediaRecord(const QString& xref) const
{
    const auto it = mediaIndex_.constFind(xref);
    return it == mediaIndex_.cend() ? nullptr : &mediaRecords[size_t(*it)];
}

void _Gedcom::AddMediaRecord(_Multimedia record)
{
    // A repeated xref keeps the earlier record and drops the new one, the same first-wins rule
    // that IndexRecords keeps.
    if (mediaIndex_.contains(record.xref))
        return;
    mediaIndex_.insert(record.xref, int(mediaRecords.size()));
    mediaRecords.push_back(std::move(record));
}

bool _Gedcom::ResolveMediaLink(_Multimedia& link) const
{
    // An empty xref is not looked up, so a link already resolved, whose xref was cleared below,
    // gives false on a second call.
    const _Multimedia* record = link.xref.isEmpty() ? nullptr : FindMediaRecord(link.xref);
    if (!record)
        return false;
    link.form = record->form;
    link.title = record->title;
    link.file = record->file;
    link.xref.clear();
    return true;
}

int _Gedcom::FindPersonIndex(const QString& xref) const
{
    // Gives -1 when the xref is absent; with repeated xrefs, the position of the first such
    // person.
    return personIndex_.value(xref, -1);
}

void _Gedcom::IndexRecords()
{
    // First record wins, as a linear search from the front would find it.
    noteIndex_.clear();
    pictureIndex_.clear();
    mediaIndex_.clear();
    personIndex_.clear();
    // Only notes and persons get their hash reserved ahead.
    noteIndex_.reserve(qsizetype(notes.size()));
    for (int i = 0; i < int(notes.size()); ++i)
        if (!noteIndex_.contains(notes[i].xref))
            noteIndex_.insert(notes[i].xref, i);
    for (int i = 0; i < int(pictures.size()); ++i)
        if (!pictureIndex_.contains(pictures[i].xref))
            pictureIndex_.insert(pictures[i].xref, i);
    for (int i = 0; i < int(mediaRecords.size()); ++i)
        if (!mediaIndex_.contains(mediaRecords[size_t(i)].xref))
            mediaIndex_.insert(mediaRecords[size_t(i)].xref, i);
    personIndex_.reserve(qsizetype(persons.size()));
    for (int i = 0; i < int(persons.size()); ++i)
        if (!personIndex_.contains(persons[i].xref))
            personIndex_.insert(persons[i].xref, i);
}

void _Gedcom::showMessage(const QString& text)
{
    if (messageCallback)
        messageCallback(text);
    else
        qWarning().noquote() << text;
}

QString TrimGedcom(QStringView text)
{
    qsizetype b = 0, e = text.size();
    // Every character up to U+0020 counts as blank, tabs and control characters included; an
    // all-blank text ends with b equal to e and gives an empty string.
    while (b < e && text[b].unicode() <= 0x20)
        ++b;
    while (e > b && text[e - 1].unicode() <= 0x20)
        --e;
    return text.sliced(b, e - b).toString();
}

QString JoinText(const QString& a, const QString& separator, const QString& b)
{
    // JoinText("a", ", ", "") gives "a", ("", ", ", "b") gives "b", and ("a", ", ", "b") gives "a,
    // b".
    if (b.isEmpty())
        return a;
    if (a.isEmpty())
        return b;
    return a + separator + b;
}

void AppendJoined(QString& text, QStringView separator, QStringView added)
{
    // An empty addition adds no separator, so empty lines leave no doubled separators behind.
    if (added.isEmpty())
        return;
    if (!text.isEmpty())
        text += separator;
    text += added;
}

void AppendJoined(QString& text, QStringView separator, const QString& added)
{
    // A note record's text that many records name stays shared by them.
    if (text.isEmpty())
        text = added;
    else
        AppendJoined(text, separator, QStringView(added));
}

_Gedcom& gGedcom()
{
    // A function-local static, made on the first call and shared by every caller for the rest of
    // the run.
    static _Gedcom document;
    return document;
}
