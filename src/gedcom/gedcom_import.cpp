// The GEDCOM path of YK_Baza::Import: the file read a piece at a time on several threads.
//
// A large file costs most in fresh memory: its decoded text, its lines and its records, all held at once,
// take several times the file's size. Here pieces of the file (cut where a record with a cross-reference
// starts, see GedcomPieceEnds) are decoded, tokenized and parsed by worker threads, each into a document
// of its own; the persons take their ids in file order as their pieces come in, and a piece's memory is
// given back before the next ones are read.
#include "gedcom/gedcom_charset.h"
#include "gedcom/gedcom_convert.h"
#include "gedcom/gedcom_pieces.h"
#include "services/utilfunction.h"

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Pieces read ahead of the one being added, per worker: enough to keep the workers busy, few enough
// that their memory stays small.
constexpr int kReadAheadPerWorker = 2;

// Runs work(worker, k) for pieces 0..count-1 on worker threads and consume(k) on this thread in order;
// a consume that returns false stops it (pieces begun are finished, no more are begun). False when stopped.
template <typename Work, typename Consume>
bool ForEachPiece(int count, int workers, Work work, Consume consume)
{
    if (count <= 1 || workers <= 1) {
        for (int k = 0; k < count; ++k) {
            work(0, k);
            if (!consume(k))
                return false;
        }
        return true;
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> ready(size_t(count), 0);
    int next = 0;
    int consumed = 0;
    const int window = workers * kReadAheadPerWorker;
    const auto run = [&](int worker) {
        for (;;) {
            int k = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return next >= count || next < consumed + window; });
                if (next >= count)
                    return;
                k = next++;
            }
            work(worker, k);
            {
                std::lock_guard lock(mutex);
                ready[size_t(k)] = 1;
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(size_t(workers));
    for (int w = 0; w < workers; ++w)
        pool.emplace_back(run, w);
    bool complete = true;
    for (int k = 0; k < count && complete; ++k) {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return ready[size_t(k)] != 0; });
        }
        complete = consume(k);
        {
            std::lock_guard lock(mutex);
            consumed = k + 1;
            if (!complete)
                next = count;
        }
        changed.notify_all();
    }
    for (std::thread& t : pool)
        t.join();
    return complete;
}

// The decoded text of the file's pieces.
class PieceText {
public:
    PieceText(const GedcomSource& source, qsizetype pieceBytes)
        : source_(source)
    {
        ends_ = source.utf8 ? GedcomPieceEnds(source.utf8Bytes, pieceBytes) : GedcomPieceEnds(source.text, pieceBytes);
    }

    int count() const { return int(ends_.size()); }

    // The text of piece k, decoded into out (whose memory is reused).
    void read(int k, QString& out) const
    {
        const qsizetype start = k == 0 ? 0 : ends_[size_t(k - 1)];
        const qsizetype length = ends_[size_t(k)] - start;
        if (source_.utf8)
            DecodeUtf8Lenient(source_.utf8Bytes.sliced(start, length), out);
        else {
            out.resize(length);
            std::copy_n(source_.text.constData() + start, length, out.data());
        }
    }

private:
    const GedcomSource& source_;
    std::vector<qsizetype> ends_;
};

// What the survey finds in a piece: the AgelongTree mark and its "Picture" records.
struct PieceSurvey {
    bool agelongTree = false;
    std::vector<_PICTURE> pictures;
};

// What a piece gives the database.
struct PieceRecords {
    bool unsurveyed = false;  // holds what only the survey of the whole file can use
    bool overBound = false;   // its parsers found the import's budget of records spent
    int lines = 0;
    unsigned objeLinks = 0;
    std::vector<_Multimedia> mediaRecords;  // its level-0 OBJE records
    std::vector<GedcomPersonFields> persons;
    std::vector<GedcomFamilyFields> families;
};

// Room for n records, on huge pages where the system gives them.
template <typename T>
void ReserveOnHugePages(std::vector<T>& records, size_t n)
{
    records.reserve(n);
    AdviseHugePages(records.data(), n * sizeof(T));
}

// A worker's document and buffers, kept from piece to piece.
struct Worker {
    _Gedcom doc;
    QString text;
    std::vector<std::pair<int, int>> spans;
};

// One import: the pieces of one file into one database.
class PieceImport {
public:
    PieceImport(YK_Baza& baza, _Gedcom& doc, const GedcomSource& source, qsizetype pieceBytes, int workers,
                qsizetype maxRecords)
        : baza_(baza)
        , doc_(doc)
        , pieces_(source, pieceBytes)
        , count_(pieces_.count())
        , maxRecords_(maxRecords)
    {
        const int workerCount = std::max(1, std::min(workers > 0 ? workers : QThread::idealThreadCount(), count_));
        for (int w = 0; w < workerCount; ++w) {
            workers_.push_back(std::make_unique<Worker>());
            workers_.back()->doc.databaseOnly = true;
        }
    }

    // Counts the file's persons and families on the workers before anything is read; false, with the
    // message in error, when there are more than the import takes of either.
    bool CountFits(QString& error)
    {
        auto counts = std::vector<GedcomRecordCounts>(size_t(count_));
        ForEachPiece(
            count_, int(workers_.size()),
            [&](int w, int k) {
                Worker& worker = *workers_[size_t(w)];
                pieces_.read(k, worker.text);
                counts[size_t(k)] = CountGedcomRecords(worker.text);
            },
            [&](int k) {
                counted_.persons += counts[size_t(k)].persons;
                counted_.families += counts[size_t(k)].families;
                return true;
            });
        return GedcomRecordsFit(counted_, maxRecords_, doc_.fileName, error);
    }

    bool Run()
    {
        // The persons of every piece need the AgelongTree mark and the "Picture" records. Both stand in
        // the header or nowhere in nearly every file: the first piece is surveyed alone, and the whole
        // file only when a later piece turns out to hold one of them. An empty file has no piece at all,
        // and ends below as a file without persons.
        Survey(std::min(count_, 1));
        Outcome outcome = Convert(true);
        if (outcome == Outcome::Unsurveyed) {
            Reset();
            Survey(count_);
            outcome = Convert(false);
        }
        workers_.clear();
        if (outcome == Outcome::OverBound) {
            // Only when the count missed records the parsers make: the file is refused as the count would have.
            Reset();
            GedcomRecordsFit(overBound_, maxRecords_, doc_.fileName, baza_.LastError);
            return false;
        }
        // OBJE records mostly stand at the end of the file, after the persons that link them.
        for (WaitingPhotos& w : waitingPhotos_)
            ResolveGedcomPhotos(baza_, doc_, w.media, osoby_[w.index]);
        waitingPhotos_.clear();
        baza_.AddOsoby(std::move(osoby_));
        if (baza_.GetOsobaCount() == 0) {
            baza_.LastError = NoPersonError(doc_.fileName);
            return false;
        }
        // Families take the ids of all persons.
        const auto personId = [this](const QString& xref) { return personIds_.value(xref, -1); };
        size_t families = 0;
        for (const PieceRecords& piece : records_)
            families += piece.families.size();
        std::vector<YK_Rodzina> rodziny;
        ReserveOnHugePages(rodziny, families);
        for (PieceRecords& piece : records_) {
            for (GedcomFamilyFields& f : piece.families) {
                for (_Multimedia& link : f.media)
                    doc_.ResolveMediaLink(link);
                AddGedcomFam(baza_, std::move(f), personId, &rodziny);
            }
            piece = PieceRecords();
        }
        baza_.AddRodziny(std::move(rodziny));
        return true;
    }

private:
    enum class Outcome { Read, Unsurveyed, OverBound };

    // What a stopped conversion has added: the database and the document as before it.
    void Reset()
    {
        baza_.Clear();
        baza_.LicznikId = 0;
        doc_.agelongTree = false;
        doc_.pictures.clear();
        doc_.mediaRecords.clear();
        doc_.objeLinkCount = 0;
        doc_.IndexRecords();
        osoby_ = {};
        personIds_ = {};
        waitingPhotos_ = {};
        records_ = {};
    }

    // The AgelongTree mark and the "Picture" records of the first `pieces` pieces. Only a piece whose
    // text holds one of the two words is tokenized.
    void Survey(int pieces)
    {
        auto surveys = std::vector<PieceSurvey>(size_t(pieces));
        ForEachPiece(
            pieces, int(workers_.size()),
            [&](int w, int k) {
                Worker& worker = *workers_[size_t(w)];
                PieceSurvey& survey = surveys[size_t(k)];
                pieces_.read(k, worker.text);
                FilterGedcomText(worker.text, worker.spans);
                const bool agelong = worker.text.contains(u"AgelongTree");
                const bool pictures = worker.text.contains(u"Picture");
                if (!agelong && !pictures)
                    return;
                _Gedcom& part = worker.doc;
                part.Clear();
                part.fileName = doc_.fileName;
                part.LoadFiltered(worker.text, worker.spans);
                survey.agelongTree = part.agelongTree;
                if (pictures) {
                    part.ParsePictures();
                    survey.pictures = std::move(part.pictures);
                }
            },
            [&](int k) {
                PieceSurvey& survey = surveys[size_t(k)];
                doc_.agelongTree = doc_.agelongTree || survey.agelongTree;
                for (_PICTURE& picture : survey.pictures)
                    doc_.pictures.push_back(std::move(picture));
                survey = PieceSurvey();
                return true;
            });
        doc_.IndexRecords();
        surveyed_ = pieces;
    }

    // Persons into osoby_ as their pieces come in, families kept with their pieces. With `checked`, stops
    // (Unsurveyed) at the first piece beyond the surveyed ones that holds the AgelongTree mark or a "Picture"
    // record. The parsers take their records from a budget of the most the import takes, so that records the
    // count did not see cannot go beyond it (OverBound).
    Outcome Convert(bool checked)
    {
        overBound_ = {};
        osoby_.clear();
        // The counted records are all the vectors will hold: no record is moved to make room.
        ReserveOnHugePages(osoby_, size_t(counted_.persons));
        GedcomRecordBudget budget(maxRecords_);
        personIds_.clear();
        personIds_.reserve(counted_.persons);
        waitingPhotos_.clear();
        records_ = std::vector<PieceRecords>(size_t(count_));
        int lineTotal = 0;
        const bool agelongTree = doc_.agelongTree;
        const bool complete = ForEachPiece(
            count_, int(workers_.size()),
            [&](int w, int k) {
                Worker& worker = *workers_[size_t(w)];
                PieceRecords& out = records_[size_t(k)];
                _Gedcom& part = worker.doc;
                part.Clear();
                part.fileName = doc_.fileName;
                part.recordBudget = &budget;
                pieces_.read(k, worker.text);
                FilterGedcomText(worker.text, worker.spans);
                const bool maybePictures = worker.text.contains(u"Picture");
                const bool maybeMedia = worker.text.contains(u"OBJE");
                part.LoadFiltered(worker.text, worker.spans);
                out.lines = part.lines.size();
                const bool unsurveyed = (part.agelongTree && !agelongTree) || (maybePictures && HasPictureRecord(part));
                if (checked && k >= surveyed_ && unsurveyed) {
                    out.unsurveyed = true;
                    return;
                }
                part.agelongTree = agelongTree;
                if (maybeMedia) {
                    part.ParseMediaRecords();
                    part.IndexRecords();
                }
                part.ParseIndividuals();
                part.ParseFamilies();
                part.recordBudget = nullptr;
                out.overBound = part.recordsOverBound;
                out.objeLinks = part.objeLinkCount;
                out.mediaRecords = std::move(part.mediaRecords);
                out.persons.reserve(part.persons.size());
                for (_Osoba& o : part.persons)
                    out.persons.push_back(PrepareGedcomOsoba(o, agelongTree));
                out.families.reserve(part.families.size());
                for (const _Fam& f : part.families)
                    out.families.push_back(PrepareGedcomFam(f));
                part.Clear();
            },
            [&](int k) {
                PieceRecords& in = records_[size_t(k)];
                if (in.unsurveyed)
                    return false;
                if (in.overBound) {
                    overBound_ = {maxRecords_ - budget.persons, maxRecords_ - budget.families};
                    return false;
                }
                // Room beyond the count, were it ever short, grows to the bound at most.
                const size_t persons = osoby_.size() + in.persons.size();
                if (persons > osoby_.capacity())
                    osoby_.reserve(std::min(std::max(persons, 2 * osoby_.capacity()), size_t(maxRecords_)));
                lineTotal += in.lines;
                doc_.objeLinkCount += in.objeLinks;
                for (_Multimedia& record : in.mediaRecords)
                    doc_.AddMediaRecord(std::move(record));
                in.mediaRecords = {};
                for (GedcomPersonFields& p : in.persons) {
                    const QString xref = p.osoba.GedcomXref;
                    bool waiting = false;
                    for (_Multimedia& link : p.media)
                        waiting = (!link.xref.isEmpty() && !doc_.ResolveMediaLink(link)) || waiting;
                    std::vector<_Multimedia> media = waiting ? p.media : std::vector<_Multimedia>();
                    const int id = AddGedcomOsoba(baza_, doc_, std::move(p), &osoby_);
                    if (waiting && id != -1)
                        waitingPhotos_.push_back({osoby_.size() - 1, std::move(media)});
                    // Ids start at 1 (-1 for none), so 0 marks a slot just made: one lookup per person.
                    int& slot = personIds_[xref];
                    if (slot == 0)
                        slot = id;
                }
                in.persons = {};  // the families stay with their piece until all persons are in
                return true;
            });
        doc_.lineTotal = lineTotal;
        if (complete)
            return Outcome::Read;
        return overBound_.persons > maxRecords_ || overBound_.families > maxRecords_ ? Outcome::OverBound
                                                                                      : Outcome::Unsurveyed;
    }

    static bool HasPictureRecord(const _Gedcom& part)
    {
        for (int i = 0; i < part.lines.size(); ++i)
            if (part.Token(i).isLevel(0) && part.Token(i).value == u"Picture")
                return true;
        return false;
    }

    YK_Baza& baza_;
    _Gedcom& doc_;
    const PieceText pieces_;
    const int count_;
    const qsizetype maxRecords_;
    GedcomRecordCounts counted_;  // all the records the vectors will hold
    GedcomRecordCounts overBound_;  // the records the parsers had taken when the budget ran out
    int surveyed_ = 0;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<YK_Osoba> osoby_;
    QHash<QString, int> personIds_;  // the first individual with a cross-reference wins
    std::vector<PieceRecords> records_;
    // Persons whose photo links name an OBJE record not read yet.
    struct WaitingPhotos {
        size_t index;  // in osoby_
        std::vector<_Multimedia> media;
    };
    std::vector<WaitingPhotos> waitingPhotos_;
};

}  // namespace

bool ImportGedcomFile(YK_Baza& baza, _Gedcom& doc, const QString& fileName, qsizetype pieceBytes, int workers,
                      qsizetype maxRecords)
{
    baza.LicznikId = 0;
    QFile file;
    QByteArray storage;
    QByteArrayView bytes;
    if (!doc.OpenFileBytes(fileName, file, storage, bytes)) {
        baza.LastError = doc.lastError;
        baza.BladOdczytu = doc.lastReadError;
        return false;
    }
    const GedcomSource source = PrepareGedcomSource(bytes);
    doc.charset = source.charset;
    PieceImport import(baza, doc, source, pieceBytes > 0 ? pieceBytes : kGedcomPieceBytes, workers, maxRecords);
    if (!import.CountFits(baza.LastError))
        return false;
    return import.Run();
}

bool YK_Baza::ConvertGedcom(const QString& fileName, bool loadPhotos)
{
    Q_UNUSED(loadPhotos);  // photo entries are always registered
    _Gedcom& doc = gGedcom();
    doc.Clear();
    return ImportGedcomFile(*this, doc, fileName);
}
