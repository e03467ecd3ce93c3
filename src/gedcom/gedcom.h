// The GEDCOM document: the cleaned lines of one file and the records read from them.
#pragma once

#include "gedcom/gedcom_records.h"

#include <QByteArrayView>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <atomic>
#include <functional>
#include <vector>

// Character sets the loader can read a file in.
enum class GedcomCharset { Utf8, Utf16LE, Utf16BE, Ansel, Ascii, Cp1250, Cp1251, Cp1252 };

// The cleaned lines of a file: one text and the spans of its lines, so that a large file costs no
// allocation per line.
class GedcomLines {
public:
    int size() const { return int(spans_.size()); }
    bool isEmpty() const { return spans_.empty(); }
    QStringView at(int i) const { return QStringView(text_).mid(spans_[i].first, spans_[i].second); }
    void clear();
    // Takes the text and its line spans (start, length); the arguments get the old ones back, so that
    // their memory can be used again.
    void assign(QString& text, std::vector<std::pair<int, int>>& spans);

private:
    QString text_;
    std::vector<std::pair<int, int>> spans_;
    friend class _Gedcom;
};

// A line split into level, tag and value (views into the line list or into constants).
struct GedcomToken {
    int level = -1;
    bool plainLevel = false;  // the level is written as plain decimal digits ("1", not "01" or "+1")
    QStringView tag;
    QStringView value;

    bool isLevel(int n) const { return plainLevel && level == n; }
};

// The values of the level-0 lines that head an individual's and a family's record.
constexpr QStringView kPersonRecord = u"INDI";
constexpr QStringView kFamilyRecord = u"FAM";

// Splits cleaned lines into tokens one after another, as the document reads them: a line without a level
// continues the numbered line before it, so what a line means depends on the lines before it.
class GedcomTokenizer {
public:
    void Split(QStringView line, GedcomToken& t);
    // Makes the remembered tag outlive the line it was read from.
    void KeepTag();
    bool agelongTree = false;  // a line "SOUR AgelongTree" was read

private:
    int lastLevel_ = -1;
    bool lastLevelPlain_ = false;
    QStringView lastTag_;
    QString lastTagOwned_;
};

// The persons and families that the parsers of one import may still make, taken by the documents that read its
// pieces on several threads.
struct GedcomRecordBudget {
    explicit GedcomRecordBudget(qsizetype most)
        : persons(most)
        , families(most)
    {
    }
    std::atomic<qsizetype> persons;
    std::atomic<qsizetype> families;
};

class _Gedcom {
public:
    using ProgressCallback = void (*)(int stage, int position, int total);

    _Gedcom();
    _Gedcom(const _Gedcom&) = delete;
    _Gedcom& operator=(const _Gedcom&) = delete;

    _gedcom_events eventTypes;
    QString fileName;
    ProgressCallback progressCallback = nullptr;
    QString labelMarr, labelEnga, labelAnul, labelDiv, labelBirt, labelBapm, labelDeat, labelBuri, labelAdopt;
    int lineTotal = 0;
    int stage = 0;
    int position = 0;
    std::vector<_Osoba> persons;
    std::vector<_Fam> families;
    std::vector<_SOURCE> sources;
    std::vector<_PICTURE> pictures;
    std::vector<_NOTE> notes;
    std::vector<_Multimedia> mediaRecords;  // the level-0 OBJE records
    unsigned objeLinkCount = 0;
    GedcomLines lines;
    bool agelongTree = false;

    // The import reads only what goes into the database: no notes, citations, further events, baptism,
    // engagement, address and the like (the records hold less; the database is the same).
    bool databaseOnly = false;
    // When set, the individual and family parsers take their records from it before they make any; when it has
    // too few left they make none and set recordsOverBound.
    GedcomRecordBudget* recordBudget = nullptr;
    bool recordsOverBound = false;

    // What the loader found out about the file, and its error when it could not read it.
    GedcomCharset charset = GedcomCharset::Utf8;
    QString lastError;
    int lastReadError = 0; // the system's error number when the file itself could not be read, else 0
    // Messages the parsers would show the user; the import decides where they go.
    std::function<void(const QString&)> messageCallback;

    void FillEventTypes();
    void AddEventType(const QString& tag, const QString& name);
    void Clear();
    void ReportProgress(int stage, int position);
    bool IsEventTag(QStringView tag) const;
    QString EventName(QStringView tag) const;
    const _NOTE* FindNote(const QString& xref) const;
    QString NoteText(const QString& xref) const;
    const _PICTURE* FindPicture(const QString& xref) const;
    const _Multimedia* FindMediaRecord(const QString& xref) const;
    // Adds a record read elsewhere (another piece of the file) to the lookup; the first one wins.
    void AddMediaRecord(_Multimedia record);
    // A link by cross-reference takes FORM, TITL and FILE from its OBJE record; false while that
    // record is not known.
    bool ResolveMediaLink(_Multimedia& link) const;
    // Position of the first individual with this cross-reference, -1 when none.
    int FindPersonIndex(const QString& xref) const;

    // Loader and tokenizer.
    bool LoadFile(const QString& fileName);
    // Reads the file for LoadFile and the import: stores fileName, resets the line count and progress,
    // drops the old lines; storage gets the file's bytes, and bytes a view of them. False, with
    // lastError and lastReadError, when the file cannot be opened or read.
    bool OpenFileBytes(const QString& fileName, QFile& file, QByteArray& storage, QByteArrayView& bytes);
    // Reads a file already in memory (what LoadFile does after reading the file).
    void LoadBytes(const QByteArray& bytes);
    // Reads decoded text: filters it, splits it into lines and tokenizes them.
    void LoadText(QString text);
    // The same for text that FilterGedcomText has filtered into these line spans; the arguments get the
    // memory of the old lines back.
    void LoadFiltered(QString& text, std::vector<std::pair<int, int>>& spans);
    void SplitLine(const QString& line, QString& level, QString& tag, QString& value);
    static QString ValueText(QStringView text) { return text.toString(); }
    QString FindSubTagValue(int start, QStringView tag, int stopLevel) const;
    // The same, but only among the direct sub-lines (level parentLevel + 1) of the line before start.
    QString FindOwnTagValue(int start, QStringView tag, int parentLevel) const;
    QString ReadEventNote(int start, int stopLevel, int noteLevel) const;
    void ParseRecords();
    // Builds the lookups by cross-reference over the records read so far.
    void IndexRecords();
    const GedcomToken& Token(int i) const { return tokens_[i]; }

    // Record parsers.
    void ParseIndividuals();
    void ParseFamilies();
    void ParsePictures();
    void ParseSources();
    void ParseNotes();
    void ParseMediaRecords();
    QString ResolveMediaPath(const QString& path) const;

    // Dates.
    static QString ConvertDate(const QString& text);
    static bool IsNumber(const QString& text);

private:
    void tokenizeLines();
    void showMessage(const QString& text);
    void readEvent(int i, std::vector<_event>& events) const;
    void readNote(int i, QString& notes) const;
    void readObje(int i, std::vector<_Multimedia>& media);
    void readCitation(int i, const QString& context, std::vector<_ODWOLANIE>& citations) const;
    void applyIndividualRules(int i, _Osoba& o, QString& context, QString& nameType, bool& plainName);
    void applyFamilyRules(int i, _Fam& f, QString& context);
    // DATE, PLAC or TYPE of the event on line i - 1: its own line, not one of a citation below it.
    QString eventValue(int i, QStringView tag) const;
    template <typename Record, typename Start, typename Rules, typename End>
    void scanRecords(QStringView type, int stage, std::vector<Record>& out, Start start, Rules rules, End end,
                     std::atomic<qsizetype>* budget = nullptr);

    std::vector<GedcomToken> tokens_;
    GedcomTokenizer tokenizer_;
    QHash<QString, int> noteIndex_;
    QHash<QString, int> pictureIndex_;
    QHash<QString, int> mediaIndex_;
    QHash<QString, int> personIndex_;
};

// The loader's filter over decoded text, in place: control characters become "?" or blanks, bare line
// feeds join wrapped text, half a letter becomes U+FFFD (a pair split by a line break joins whole); spans
// gets (start, length) of each non-empty trimmed line.
void FilterGedcomText(QString& text, std::vector<std::pair<int, int>>& spans);

// The text without leading and trailing blanks and control characters (up to U+0020).
QString TrimGedcom(QStringView text);

// a when b is empty, b when a is empty, else a + separator + b.
QString JoinText(const QString& a, const QString& separator, const QString& b);
// The same into text, in place: joining many lines one by one takes time in proportion to them.
void AppendJoined(QString& text, QStringView separator, QStringView added);
void AppendJoined(QString& text, QStringView separator, const QString& added);

// The program's one document; the import works on it.
_Gedcom& gGedcom();
