// Peak memory of YK_Baza::Import loading a Yakronik data file of 100,000 persons, each load in a process of its
// own (this program started again with --import FILE), so that one peak never hides another: the file in UTF-16
// and its UTF-8 twin. Target: the UTF-16 file's peak at most 1.5 times its twin's, with every core and on two.
// The files are made at start in a temporary folder.
#include "bench_child.h"
#include "bench_yakronik_file.h"
#include "genealogy/yk_baza.h"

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
