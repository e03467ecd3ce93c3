// The GEDCOM path of YK_Baza::Import: the file read a piece at a time on several threads.
//
// A large file costs most in fresh memory: its decoded text, its lines and its records, all held at once,
// take several times the file's size. Here pieces of the file (cut where a record with a cross-reference
// starts, see GedcomPieceEnds) are decoded, tokenized and parsed by worker threads, each into a document
// of its own; the persons are added to the database in file order as their pieces come in, and a
// piece's memory is given back before the next ones are read.
#include "gedcom/gedcom_charset.h"
#include "gedcom/gedcom_convert.h"
#include "gedcom/gedcom_pieces.h"

#include <QThread>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Pieces read ahead of the one being added, per worker: enough to keep the workers busy, few enough
// that their memory stays small.
constexpr int kReadAheadPerWorker = 2;

// Runs work(worker, k) for pieces 0..count-1 on worker threads and consume(k) on this thread in order.
template <typename Work, typename Consume>
void ForEachPiece(int count, int workers, Work work, Consume consume)
{
    if (count <= 1 || workers <= 1) {
        for (int k = 0; k < count; ++k) {
            work(0, k);
            consume(k);
        }
        return;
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
    for (int k = 0; k < count; ++k) {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return ready[size_t(k)] != 0; });
        }
        consume(k);
        {
            std::lock_guard lock(mutex);
            consumed = k + 1;
        }
        changed.notify_all();
    }
    for (std::thread& t : pool)
        t.join();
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

// What the first pass finds in a piece: its line count, the AgelongTree mark and its "Picture" records.
struct PieceSurvey {
    int lines = 0;
    bool agelongTree = false;
    std::vector<_PICTURE> pictures;
};

// What a piece gives the database.
struct PieceRecords {
    int lines = 0;
    unsigned objeLinks = 0;
    std::vector<GedcomPersonFields> persons;
    std::vector<GedcomFamilyFields> families;
};

// Asks for huge pages behind a large vector about to be filled: where the first touch of each small page
// is costly (as in virtual machines), this takes much off building a large database.
template <typename T>
void ReserveOnHugePages(std::vector<T>& records, size_t n)
{
    records.reserve(n);
#ifdef Q_OS_LINUX
    constexpr uintptr_t kHugePage = 2 << 20;
    const uintptr_t data = reinterpret_cast<uintptr_t>(records.data());
    const uintptr_t begin = (data + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (data + n * sizeof(T)) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);  // a hint: failure is fine
#endif
}

// A worker's document and buffers, kept from piece to piece.
struct Worker {
    _Gedcom doc;
    QString text;
    std::vector<std::pair<int, int>> spans;
};

}  // namespace

bool ImportGedcomFile(YK_Baza& baza, _Gedcom& doc, const QString& fileName, qsizetype pieceBytes)
{
    baza.LicznikId = 0;
    QFile file;
    QByteArray storage;
    QByteArrayView bytes;
    if (!doc.OpenFileBytes(fileName, file, storage, bytes)) {
        baza.LastError = doc.lastError;
        return false;
    }
    const GedcomSource source = PrepareGedcomSource(bytes);
    doc.charset = source.charset;
    const PieceText pieces(source, pieceBytes > 0 ? pieceBytes : kGedcomPieceBytes);
    const int count = pieces.count();
    const int workerCount = std::max(1, std::min(QThread::idealThreadCount(), count));
    std::vector<std::unique_ptr<Worker>> workers;
    for (int w = 0; w < workerCount; ++w)
        workers.push_back(std::make_unique<Worker>());

    // First pass: the AgelongTree mark and the "Picture" records, which the persons of every piece need.
    // Only a piece whose text holds one of the two words is tokenized.
    auto surveys = std::vector<PieceSurvey>(size_t(count));
    int lineTotal = 0;
    ForEachPiece(
        count, workerCount,
        [&](int w, int k) {
            Worker& worker = *workers[size_t(w)];
            PieceSurvey& survey = surveys[size_t(k)];
            pieces.read(k, worker.text);
            FilterGedcomText(worker.text, worker.spans);
            survey.lines = int(worker.spans.size());
            const bool agelong = worker.text.contains(u"AgelongTree");
            const bool pictures = worker.text.contains(u"Picture");
            if (!agelong && !pictures)
                return;
            _Gedcom& part = worker.doc;
            part.Clear();
            part.fileName = doc.fileName;
            part.LoadFiltered(worker.text, worker.spans);
            survey.agelongTree = part.agelongTree;
            if (pictures) {
                part.ParsePictures();
                survey.pictures = std::move(part.pictures);
            }
        },
        [&](int k) {
            PieceSurvey& survey = surveys[size_t(k)];
            lineTotal += survey.lines;
            doc.agelongTree = doc.agelongTree || survey.agelongTree;
            for (_PICTURE& picture : survey.pictures)
                doc.pictures.push_back(std::move(picture));
            survey = PieceSurvey();
        });
    doc.IndexRecords();
    doc.lineTotal = lineTotal;

    // Second pass: persons and families. Persons are added as their pieces come in; families wait for
    // all persons, whose ids they take.
    constexpr qsizetype kBytesPerPerson = 200;
    const qsizetype guess = std::min<qsizetype>(bytes.size() / kBytesPerPerson, 10'000'000);
    std::vector<YK_Osoba> osoby;
    ReserveOnHugePages(osoby, size_t(guess));
    QHash<QString, int> personIds;  // the first individual with a cross-reference wins
    personIds.reserve(guess);
    auto records = std::vector<PieceRecords>(size_t(count));
    const bool agelongTree = doc.agelongTree;
    ForEachPiece(
        count, workerCount,
        [&](int w, int k) {
            Worker& worker = *workers[size_t(w)];
            PieceRecords& out = records[size_t(k)];
            _Gedcom& part = worker.doc;
            part.Clear();
            part.fileName = doc.fileName;
            part.agelongTree = agelongTree;
            pieces.read(k, worker.text);
            FilterGedcomText(worker.text, worker.spans);
            part.LoadFiltered(worker.text, worker.spans);
            part.ParseIndividuals();
            part.ParseFamilies();
            out.lines = part.lines.size();
            out.objeLinks = part.objeLinkCount;
            out.persons.reserve(part.persons.size());
            for (_Osoba& o : part.persons)
                out.persons.push_back(PrepareGedcomOsoba(o, agelongTree));
            out.families.reserve(part.families.size());
            for (const _Fam& f : part.families)
                out.families.push_back(PrepareGedcomFam(f));
            part.Clear();
        },
        [&](int k) {
            PieceRecords& in = records[size_t(k)];
            doc.objeLinkCount += in.objeLinks;
            for (GedcomPersonFields& p : in.persons) {
                const QString xref = p.osoba.GedcomXref;
                const int id = AddGedcomOsoba(baza, doc, std::move(p), &osoby);
                // Ids start at 1 (-1 for none), so 0 marks a slot just made: one lookup per person.
                int& slot = personIds[xref];
                if (slot == 0)
                    slot = id;
            }
            in.persons = {};  // the families stay with their piece until all persons are in
        });
    workers.clear();
    baza.AddOsoby(std::move(osoby));
    if (baza.GetOsobaCount() == 0) {
        baza.LastError = NoPersonError(doc.fileName);
        return false;
    }
    const auto personId = [&personIds](const QString& xref) { return personIds.value(xref, -1); };
    std::vector<YK_Rodzina> rodziny;
    ReserveOnHugePages(rodziny, size_t(guess / 2));
    for (PieceRecords& piece : records) {
        for (GedcomFamilyFields& f : piece.families)
            AddGedcomFam(baza, std::move(f), personId, &rodziny);
        piece = PieceRecords();
    }
    baza.AddRodziny(std::move(rodziny));
    return true;
}

bool YK_Baza::ConvertGedcom(const QString& fileName, bool loadPhotos)
{
    Q_UNUSED(loadPhotos);  // photo entries are always registered
    _Gedcom& doc = gGedcom();
    doc.Clear();
    return ImportGedcomFile(*this, doc, fileName);
}
