// Peak memory of YK_Baza::Import loading a Yakronik data file of 100,000 persons, each load in a process of its
// own (this program started again with --import FILE), so that one peak never hides another: the file in UTF-16
// and its UTF-8 twin. Target: the UTF-16 file's peak at most 1.5 times its twin's, with every core and on two.
// Also GEDCOM files written so that their persons are hard to count (--import-any FILE: the child says what it
// read or why it refused the file): more than the import takes, each case's file made when it first runs.
// The files are made in a temporary folder.
#include "bench_child.h"
#include "bench_yakronik_file.h"
#include "genealogy/yk_baza.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int kPersons = 100000;
constexpr double kMaxPeakRatio = 1.5;
constexpr int kFewCores = 2;
// Persons in the GEDCOM cases: above the two million an import takes.
constexpr int kHostilePersons = 2'100'000;

using Result = bench::ChildResult;

QTemporaryDir* gWork = nullptr;
std::string gSelf;
// Case name -> what its run measured.
std::map<std::string, Result> gResults;

QString DataFile(QStringConverter::Encoding encoding)
{
    return gWork->filePath(encoding == QStringConverter::Utf8 ? QStringLiteral("duzy-utf8.yk8")
                                                              : QStringLiteral("duzy-utf16.yk8"));
}

// Loads the file in a child on the first `cores` cores it may use (0: all); false when the load failed.
bool RunChild(const QString& file, int cores, Result* result)
{
    std::string path = file.toStdString();
    std::string option = "--import";
    char* argv[] = {gSelf.data(), option.data(), path.data(), nullptr};
    return bench::RunChildOnCores(argv, nullptr, cores, result);
}

const char* EncodingName(QStringConverter::Encoding encoding)
{
    return encoding == QStringConverter::Utf8 ? "utf8" : "utf16";
}

std::string CaseName(QStringConverter::Encoding encoding, int cores)
{
    std::string name = std::string("BM_ImportMemory/") + EncodingName(encoding);
    if (cores > 0)
        name += "/cores:" + std::to_string(cores);
    return name;
}

void Register(QStringConverter::Encoding encoding, int cores)
{
    const std::string name = CaseName(encoding, cores);
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
        Result result;
        for (auto _ : state) {
            if (!RunChild(DataFile(encoding), cores, &result)) {
                state.SkipWithError("the import failed");
                return;
            }
            state.SetIterationTime(result.seconds);
        }
        gResults[name] = result;
        state.counters["peak_MB"] = result.peakMb;
        state.counters["file_MB"] = double(QFileInfo(DataFile(encoding)).size()) / 1048576.0;
    })->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// One person's head, then lines that are each a person as the loader reads them, though no line reads "0 @..@ INDI":
// "INDI" alone after a level-0 line continues it, and so heads a record of its own.
QByteArray BareIndiLines()
{
    QByteArray bytes = "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n";
    bytes.reserve(bytes.size() + qsizetype(kHostilePersons) * 6 + 16);
    for (int i = 1; i < kHostilePersons; ++i)
        bytes += "INDI\r\n";
    return bytes + "0 TRLR\r\n";
}

// UTF-16 whose every record's head follows the low half of a letter split from its high half by the line break:
// the loader joins the letter at the end of the line before, and the head stands at the start of its line.
QByteArray SplitPairRecords()
{
    QString text = QStringLiteral("0 HEAD\r\n0 @I0@ INDI\r\n");
    text.reserve(text.size() + qsizetype(kHostilePersons) * 30);
    for (int i = 1; i < kHostilePersons; ++i) {
        text += QStringView(u"1 NOTE \xD83D\r\n\xDE00" "0 @I");
        text += QString::number(i);
        text += QStringView(u"@ INDI\r\n");
    }
    text += QStringView(u"0 TRLR\r\n");
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

struct GedcomCase {
    const char* name;
    const char* file;
    QByteArray (*make)();
};

constexpr GedcomCase kGedcomCases[] = {
    {"gedcom_bare_indi_lines", "bare-indi.ged", &BareIndiLines},
    {"gedcom_utf16_split_pairs", "split-pairs.ged", &SplitPairRecords},
};

// The case's file, written when first asked for; empty when it cannot be written.
QString GedcomFile(const GedcomCase& c)
{
    const QString path = gWork->filePath(QLatin1String(c.file));
    if (QFileInfo::exists(path))
        return path;
    QFile file(path);
    const QByteArray bytes = c.make();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void RegisterGedcom(const GedcomCase& c, int cores)
{
    std::string name = std::string("BM_ImportMemory/") + c.name;
    if (cores > 0)
        name += "/cores:" + std::to_string(cores);
    benchmark::RegisterBenchmark(name.c_str(), [c, cores](benchmark::State& state) {
        const QString file = GedcomFile(c);
        Result result;
        for (auto _ : state) {
            std::string path = file.toStdString();
            std::string option = "--import-any";
            char* argv[] = {gSelf.data(), option.data(), path.data(), nullptr};
            if (file.isEmpty() || !bench::RunChildOnCores(argv, nullptr, cores, &result)) {
                state.SkipWithError("the child did not run to its end");
                return;
            }
            state.SetIterationTime(result.seconds);
        }
        state.counters["peak_MB"] = result.peakMb;
        state.counters["file_MB"] = double(QFileInfo(file).size()) / 1048576.0;
    })->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void PrintSummary()
{
    bool met = true;
    bool any = false;
    for (int cores : {0, kFewCores}) {
        const auto utf16 = gResults.find(CaseName(QStringConverter::Utf16, cores));
        const auto utf8 = gResults.find(CaseName(QStringConverter::Utf8, cores));
        if (utf16 == gResults.end() || utf8 == gResults.end() || utf8->second.peakMb <= 0)
            continue;
        any = true;
        const double ratio = utf16->second.peakMb / utf8->second.peakMb;
        met = met && ratio <= kMaxPeakRatio;
        std::printf("import memory%s: UTF-16 peak %.0f MB, UTF-8 peak %.0f MB, %.2f times %s\n",
                    cores > 0 ? (", " + std::to_string(cores) + " cores").c_str() : "", utf16->second.peakMb,
                    utf8->second.peakMb, ratio, ratio <= kMaxPeakRatio ? "" : "(over the target)");
    }
    if (any)
        std::printf("import memory, UTF-16 peak at most %.1f times the UTF-8 twin's: %s\n", kMaxPeakRatio,
                    met ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--import") == 0) {
        YK_Baza baza;
        baza.CzytajDrugieImie = true;
        const bool ok = baza.Import(QString::fromLocal8Bit(argv[2]), true, QString());
        if (!ok)
            std::fprintf(stderr, "%s\n", qPrintable(baza.LastError));
        return ok && baza.GetOsobaCount() == kPersons ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--import-any") == 0) {
        YK_Baza baza;
        if (baza.Import(QString::fromLocal8Bit(argv[2]), true, QString()))
            std::fprintf(stderr, "  imported: %d persons, %d families\n", baza.GetOsobaCount(), baza.GetRodzinaCount());
        else
            std::fprintf(stderr, "  refused: %s\n", qPrintable(baza.LastError));
        return 0;
    }
    QTemporaryDir work;
    gWork = &work;
    gSelf = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().toStdString();
    for (QStringConverter::Encoding encoding : {QStringConverter::Utf8, QStringConverter::Utf16}) {
        if (bench::WriteYakronikFile(DataFile(encoding), kPersons, encoding).isEmpty()) {
            std::fprintf(stderr, "bench_import_memory: cannot write the data files in %s\n", qPrintable(work.path()));
            return 1;
        }
    }
    for (int cores : {0, kFewCores}) {
        Register(QStringConverter::Utf8, cores);
        Register(QStringConverter::Utf16, cores);
    }
    for (int cores : {0, kFewCores})
        for (const GedcomCase& c : kGedcomCases)
            RegisterGedcom(c, cores);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
