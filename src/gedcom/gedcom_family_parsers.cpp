// The family, source, note and "Picture" parsers.
#include "gedcom/gedcom_scan.h"

namespace {

// Continuation lines (CONT) are joined to the text before them with a carriage return and line
// feed.
constexpr QStringView kCrLf = u"\r\n";

}  // namespace

// Applies one token of a family record. `context` carries the label of the last level-1 event, so
// a level-2 SOUR citation is filed under that event.
void _Gedcom::applyFamilyRules(int i, _Fam& f, QString& context)
{
    const GedcomToken& t = tokens_[size_t(i)];
    const QStringView tag = t.tag;
    if (t.isLevel(2) && tag == u"SOUR") {
        if (!databaseOnly)
            readCitation(i, context, f.citations);
        return;
    }
    if (!t.isLevel(1))
        return;
    // Each level-1 tag clears the label; only MARR, ENGA, ANUL and DIV set it again, so a citation
    // under any other tag gets no label.
    context.clear();
    if (tag == u"HUSB") {
        f.husband = ValueText(t.value);
    } else if (tag == u"WIFE") {
        f.wife = ValueText(t.value);
    } else if (tag == u"CHIL") {
        f.children.append(ValueText(t.value));
    } else if (tag == u"MARR") {
        f.married = 1;
        context = labelMarr;
        f.marrDate = eventValue(i + 1, u"DATE");
        f.marrPlace = eventValue(i + 1, u"PLAC");
        if (!databaseOnly)
            f.marrNote = ReadEventNote(i + 1, 1, 2);
    } else if (tag == u"ENGA") {
        context = labelEnga;
        // With databaseOnly the label is still set for the citations that follow, but engaged
        // stays 0 and no date or place is kept.
        if (databaseOnly)
            return;
        f.engaged = 1;
        f.engaDate = eventValue(i + 1, u"DATE");
        f.engaPlace = eventValue(i + 1, u"PLAC");
        f.engaNote = ReadEventNote(i + 1, 1, 2);
    } else if (tag == u"ANUL" || tag == u"DIV") {
        context = tag == u"ANUL" ? labelAnul : labelDiv;
        // 1 for annulment, 2 for divorce. A later ANUL or DIV in the same record overwrites the
        // earlier end.
        f.endKind = tag == u"ANUL" ? 1 : 2;
        f.endDate = eventValue(i + 1, u"DATE");
        f.endPlace = eventValue(i + 1, u"PLAC");
        if (!databaseOnly)
            f.endNote = ReadEventNote(i + 1, 1, 2);
    } else if (databaseOnly && tag != u"OBJE") {
        // Only OBJE gets past this line in databaseOnly mode, so the database import keeps photo
        // links but no notes, citations or events.
        return;  // notes, citations and further events stay out of the database
    } else if (tag == u"NOTE") {
        readNote(i, f.notes);
    } else if (tag == u"OBJE") {
        readObje(i, f.media);
    } else if (tag == u"SOUR") {
        readCitation(i, context, f.citations);
    }
    // This is reached by every branch above that did not return, including MARR, ANUL and DIV.
    if (!databaseOnly && IsEventTag(tag))
        readEvent(i, f.events);
}

void _Gedcom::ParseFamilies()
{
    QString context;
    // The first callback resets the label at each new record, so a citation cannot inherit the
    // previous family's event.
    scanRecords(
        kFamilyRecord, 2, families, [&](_Fam&) { context.clear(); },
        [&](int i, _Fam& f) { applyFamilyRules(i, f, context); },
        [&](_Fam& f) {
            // Dates are read raw while tokens arrive and converted once the record is complete;
            // ConvertDate returns an empty string for an unreadable date.
            f.marrDate = ConvertDate(f.marrDate);
            f.engaDate = ConvertDate(f.engaDate);
            f.endDate = ConvertDate(f.endDate);
        },
        recordBudget ? &recordBudget->families : nullptr);
}

void _Gedcom::ParseSources()
{
    bool inText = false;
    scanRecords(
        u"SOUR", 4, sources, [&](_SOURCE&) { inText = false; },
        [&](int i, _SOURCE& s) {
            const GedcomToken& t = tokens_[size_t(i)];
            // Any line that is not at level 2 ends the TEXT continuation, so a CONC under another
            // level-1 tag is not appended to the text.
            if (inText && !t.isLevel(2))
                inText = false;
            const QStringView tag = t.tag;
            if (t.isLevel(1)) {
                if (tag == u"TITL")
                    s.title = ValueText(t.value);
                else if (tag == u"AUTH")
                    s.author = ValueText(t.value);
                else if (tag == u"PUBL")
                    s.publication = ValueText(t.value);
                else if (tag == u"ABBR")
                    s.abbreviation = ValueText(t.value);
                else if (tag == u"REPO") {
                    // The call number and medium are looked up among the lines that follow the
                    // REPO tag.
                    s.callNumber = FindSubTagValue(i + 1, u"CALN", 1);
                    s.medium = FindSubTagValue(i + 1, u"MEDI", 1);
                } else if (tag == u"TEXT") {
                    s.text = ValueText(t.value);
                    inText = true;
                }
            } else if (inText && tag == u"CONC") {
                s.text += t.value;
            } else if (inText && tag == u"CONT") {
                AppendJoined(s.text, kCrLf, t.value);
            }
        },
        [](_SOURCE&) {});
}

void _Gedcom::ParseNotes()
{
    // Set again for each record: only the record's level-1 continuation lines build its text.
    bool inNote = false;
    scanRecords(
        u"NOTE", 5, notes, [&](_NOTE&) { inNote = true; },
        [&](int i, _NOTE& n) {
            const GedcomToken& t = tokens_[size_t(i)];
            // The first token at any other level ends the note's text for the rest of the record.
            if (inNote && !t.isLevel(1))
                inNote = false;
            if (!inNote)
                return;
            if (t.tag == u"CONC")
                n.text += t.value;
            else if (t.tag == u"CONT")
                AppendJoined(n.text, kCrLf, t.value);
        },
        [](_NOTE&) {});
}

void _Gedcom::ParsePictures()
{
    scanRecords(
        u"Picture", 3, pictures, [](_PICTURE&) {},
        [&](int i, _PICTURE& p) {
            const GedcomToken& t = tokens_[size_t(i)];
            // Only the level-1 PATH, NAME and DESCRIPTION tags are kept; other tags and deeper
            // levels are ignored.
            if (!t.isLevel(1))
                return;
            if (t.tag == u"PATH")
                p.path = ValueText(t.value);
            else if (t.tag == u"NAME")
                p.name = ValueText(t.value);
            else if (t.tag == u"DESCRIPTION")
                p.description = ValueText(t.value);
        },
        [](_PICTURE&) {});
}
