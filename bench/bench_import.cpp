// Loading large data files into the genealogy database through YK_Baza::Import.
// Each case is a file made once per run by a generator; add a case with one more BENCHMARK_CAPTURE.
#include "bench_yakronik_file.h"
#include "genealogy/yk_baza.h"
#include "genealogy/yk_import.h"
#include "genealogy/yk_import_split.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

namespace {

constexpr int kPersons = 100000;

QTemporaryDir& BenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

QString YakronikFile100k()
{
    static const QString path = bench::WriteYakronikFile(BenchDir().filePath(QStringLiteral("duzy.yk8")), kPersons,
                                                         QStringConverter::Utf8);
    return path;
}

const char* const kGedGiven[] = {"Stanisław", "Józef", "Łucja", "Zofia", "Jan", "Małgorzata", "Wojciech", "Żaneta"};
const char* const kGedSurnames[] = {"Kowalski", "Żółkiewski", "Nowak", "Wiśniewski", "Łęcki", "Dąbrowski"};
const char* const kGedPlaces[] = {"Godziszów", "Janów Lubelski", "Kraków", "Zamość", "Biłgoraj", "Łódź"};
const char* const kGedMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Persons in families of four: father, mother and two children, linked up the generations.
QString WriteGedcomTree(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray chunk;
    chunk += "\xEF\xBB\xBF" "0 HEAD\r\n1 SOUR BENCH\r\n1 GEDC\r\n2 VERS 5.5.1\r\n1 CHAR UTF-8\r\n";
    for (int i = 1; i <= kPersons; ++i) {
        const bool male = i % 2 == 1;
        const int year = 1700 + i % 300;
        chunk += "0 @I" + QByteArray::number(i) + "@ INDI\r\n";
        chunk += QByteArray("1 NAME ") + kGedGiven[i % 8] + " Maria /" + kGedSurnames[i % 6] + "/\r\n";
        chunk += QByteArray("2 GIVN ") + kGedGiven[i % 8] + " Maria\r\n2 SURN " + kGedSurnames[i % 6] + "\r\n";
        chunk += male ? "1 SEX M\r\n" : "1 SEX F\r\n";
        chunk += "1 BIRT\r\n2 DATE " + QByteArray::number(1 + i % 28) + " " + kGedMonths[i % 12] + " "
                 + QByteArray::number(year) + "\r\n2 PLAC " + kGedPlaces[i % 6] + ", lubelskie, Polska\r\n";
        chunk += "2 SOUR @S1@\r\n3 PAGE Akt urodzenia nr " + QByteArray::number(i) + "/" + QByteArray::number(year)
                 + "\r\n3 QUAY 3\r\n";
        chunk += "1 DEAT\r\n2 DATE ABT " + QByteArray::number(year + 60) + "\r\n2 PLAC " + kGedPlaces[(i + 3) % 6]
                 + "\r\n";
        chunk += "1 OCCU rolnik\r\n1 NOTE Zapis z ksiąg parafialnych, przepisany z oryginału.\r\n";
        chunk += "1 FAMS @F" + QByteArray::number((i + 1) / 2) + "@\r\n";
        if (i > 2)
            chunk += "1 FAMC @F" + QByteArray::number((i - 1) / 4 + 1) + "@\r\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    for (int f = 1; f <= kPersons / 2; ++f) {
        chunk += "0 @F" + QByteArray::number(f) + "@ FAM\r\n1 HUSB @I" + QByteArray::number(2 * f - 1) + "@\r\n1 WIFE @I"
                 + QByteArray::number(2 * f) + "@\r\n";
        for (int c = 4 * (f - 1) + 3; c <= 4 * (f - 1) + 6 && c <= kPersons; c += 2)
            chunk += "1 CHIL @I" + QByteArray::number(c) + "@\r\n";
        chunk += "1 MARR\r\n2 DATE " + QByteArray::number(1720 + f % 280) + "\r\n2 PLAC " + kGedPlaces[f % 6] + "\r\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    chunk += "0 @S1@ SOUR\r\n1 TITL Księgi metrykalne\r\n0 TRLR\r\n";
    file.write(chunk);
    return path;
}

// A GEDCOM file of 100,000 persons in UTF-8 (about 41 MB), made once per run.
QString GedcomFile100k()
{
    static const QString path = WriteGedcomTree(BenchDir().filePath(QStringLiteral("duzy.ged")));
    return path;
}

// One element that carries count attributes in a small document, made once per run: a family whose children
// are numbered attributes (numbered = true), or a person with as many attributes of other names.
QString WriteAttributeFlood(const QString& path, int count, bool numbered)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BazaYK8>\n";
    xml += numbered ? "<Rodziny>\n<Rodzina ID=\"1\" DZI=\"" + QByteArray::number(count) + "\""
                    : QByteArray("<Osoby>\n<Osoba ID=\"1\"");
    for (int i = 1; i <= count; ++i)
        xml += (numbered ? " DZI_" : " a") + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    xml += numbered ? "/>\n</Rodziny>\n</BazaYK8>\n" : "/>\n</Osoby>\n</BazaYK8>\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size() ? path : QString();
}

// A family of 100,000 children (about 1.4 MB).
QString FloodOfChildren()
{
    static const QString path = WriteAttributeFlood(BenchDir().filePath(QStringLiteral("dzieci.yk8")), 100000, true);
    return path;
}

// A person of 100,000 attributes that the reader does not know.
QString FloodOfAttributes()
{
    static const QString path = WriteAttributeFlood(BenchDir().filePath(QStringLiteral("atrybuty.yk8")), 100000, false);
    return path;
}

// 300 families of 3,000 children each (about 13 MB): many elements with about as many attributes as any is let have.
QString FamiliesOfThousands()
{
    static const QString path = [] {
        constexpr int kFamilies = 300;
        constexpr int kChildren = 3000;
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BazaYK8>\n<Rodziny>\n";
        for (int f = 1; f <= kFamilies; ++f) {
            xml += "<Rodzina ID=\"" + QByteArray::number(f) + "\" DZI=\"" + QByteArray::number(kChildren) + "\"";
            for (int i = 1; i <= kChildren; ++i)
                xml += " DZI_" + QByteArray::number(i) + "=\"" + QByteArray::number(f * kChildren + i) + "\"";
            xml += "/>\n";
        }
        xml += "</Rodziny>\n</BazaYK8>\n";
        const QString file = BenchDir().filePath(QStringLiteral("rodziny.yk8"));
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(xml) == xml.size() ? file : QString();
    }();

    return path;
}

// One person whose photo link has a note of many continuation lines, each joined to the text before it.
constexpr int kNoteLines = 320000;

QString WriteLongNote(const QString& path, const char* line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray bytes = "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Jan /Nowak/\r\n1 OBJE @M1@\r\n2 NOTE x\r\n";
    for (int i = 0; i < kNoteLines; ++i)
        bytes += line;
    bytes += "0 @M1@ OBJE\r\n1 FILE jan.jpg\r\n0 TRLR\r\n";
    return file.write(bytes) == bytes.size() ? path : QString();
}

// 320,000 lines "3 CONT y" (about 3 MB), and their CONC twin.
QString NoteOfContLines()
{
    static const QString path = WriteLongNote(BenchDir().filePath(QStringLiteral("cont.ged")), "3 CONT y\r\n");
    return path;
}

QString NoteOfConcLines()
{
    static const QString path = WriteLongNote(BenchDir().filePath(QStringLiteral("conc.ged")), "3 CONC y\r\n");
    return path;
}

// A real file of ../shared/testdata beside the project; empty when that folder is absent.
QString SharedFile(const char* name)
{
    const QString path = QStringLiteral(VELTRANA_SHARED_TESTDATA "/") + QLatin1String(name);
    return QFileInfo::exists(path) ? path : QString();
}

QString Royal92()
{
    return SharedFile("gedcom/royal92.ged");
}

// Photos linked by cross-reference to OBJE records at the end of the file.
QString Pres2020()
{
    return SharedFile("gedcom/pres2020.ged");
}

void BM_Import(benchmark::State& state, QString (*makeFile)())
{
    const QString path = makeFile();
    if (path.isEmpty()) {
        state.SkipWithError("no data file: ../shared/testdata is absent");
        return;
    }
    int persons = 0;
    for (auto _ : state) {
        auto baza = std::make_unique<YK_Baza>();
        baza->CzytajDrugieImie = true;
        if (!baza->Import(path, true, QString())) {
            state.SkipWithError(baza->LastError.toUtf8().constData());
            return;
        }
        persons = baza->GetOsobaCount();
        benchmark::DoNotOptimize(baza->FindOsoba(persons / 2));
        state.PauseTiming(); // freeing the records is not part of loading
        baza.reset();
        state.ResumeTiming();
    }
    state.counters["persons"] = persons;
    state.counters["file_mb"] = double(QFile(path).size()) / (1024.0 * 1024.0);
    state.counters["peak_rss_mb"] = PeakRssMb();
}

// An import that may end either way, timed to its end: a file refused as no data file counts as refused = 1.
void BM_ImportOrRefusal(benchmark::State& state, QString (*makeFile)())
{
    const QString path = makeFile();
    if (path.isEmpty()) {
        state.SkipWithError("the file could not be written");
        return;
    }
    bool read = false;
    int families = 0;
    for (auto _ : state) {
        auto baza = std::make_unique<YK_Baza>();
        read = baza->Import(path, true, QString());
        families = baza->GetRodzinaCount();
        state.PauseTiming();
        baza.reset();
        state.ResumeTiming();
    }
    state.counters["refused"] = read ? 0 : 1;
    state.counters["families"] = families;
    state.counters["file_mb"] = double(QFile(path).size()) / (1024.0 * 1024.0);
}

// The bare XML pass over the same file, without building anything: the floor under the Yakronik case.
void BM_XmlScanOnly(benchmark::State& state)
{
    QFile f(YakronikFile100k());
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no data file");
        return;
    }
    const QByteArray bytes = f.readAll();
    for (auto _ : state) {
        QXmlStreamReader xml(bytes);
        qint64 attributes = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement)
                attributes += xml.attributes().size();
        }
        benchmark::DoNotOptimize(attributes);
    }
}

// The same file through the single XML reader that small files, and files the split refuses, go through.
void BM_YakronikWholeRead(benchmark::State& state)
{
    QFile f(YakronikFile100k());
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no data file");
        return;
    }
    const QByteArray bytes = f.readAll();
    for (auto _ : state) {
        auto baza = std::make_unique<YK_Baza>();
        baza->CzytajDrugieImie = true;
        QString error;
        if (!ReadYKWhole(bytes, *baza, true, error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        state.PauseTiming();
        baza.reset();
        state.ResumeTiming();
    }
}

// The count of every element's attributes that the whole read makes before its XML reader starts.
void BM_YakronikAttributeCount(benchmark::State& state)
{
    QFile f(YakronikFile100k());
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no data file");
        return;
    }
    const QByteArray bytes = f.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(FindYKAttributeFlood(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

BENCHMARK_CAPTURE(BM_Import, yakronik_100k, &YakronikFile100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ImportOrRefusal, yakronik_100k_children, &FloodOfChildren)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportOrRefusal, yakronik_100k_attributes, &FloodOfAttributes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportOrRefusal, yakronik_families_of_3000, &FamiliesOfThousands)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_XmlScanOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_YakronikWholeRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_YakronikAttributeCount)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Import, gedcom_100k, &GedcomFile100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Import, gedcom_royal92, &Royal92)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, gedcom_pres2020, &Pres2020)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, gedcom_note_320k_cont, &NoteOfContLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Import, gedcom_note_320k_conc, &NoteOfConcLines)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
