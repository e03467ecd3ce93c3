// Project and template files with damaged numbers: every key outside the cells, one hostile value at a time,
// is read, drawn and (where the page is made) turned into a preview and a PDF, with no crash, no endless work
// and no change of what was read.
#include "project/tq_projektplik.h"
#include "render/drawable_project.h"
#include "render/tq_trivoletdraw.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <poppler/cpp/poppler-document.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr int kNoOutput = -1;
// Persons on the chart: few texts keep the many cases quick.
constexpr int kFilledCells = 3;

// Negative, zero, the largest and smallest integers, huge and tiny reals, NaN, infinities and text.
const char* const kHostileValues[] = {
    "-1", "0", "2147483647", "-2147483648", "9223372036854775807", "1E308", "-1E308",
    "1E-300", "-1E-300", "nan", "inf", "-inf", "abc",
};

// A key the reader knows that the writer no longer writes.
const QString kOldOutlineKey = QStringLiteral("TQ_Parametry_ObwodkaTyp");

QString NameOf(const QString& line)
{
    return line.left(line.indexOf(u'='));
}

bool IsCellLine(const QString& line)
{
    return line.startsWith(QLatin1String("TQ_DaneItem_"));
}

// Keeps the cells of the first kFilledCells positions: the others hold nothing.
bool IsDrawnCellLine(const QString& line)
{
    return line.mid(12).section(u'_', 0, 0).toInt() <= kFilledCells;
}

// Every line named `name` takes the value; the old outline key is added when asked for.
QStringList WithValue(QStringList lines, const QString& name, const QString& value)
{
    bool found = false;
    for (QString& line : lines) {
        if (NameOf(line).compare(name, Qt::CaseInsensitive) == 0) {
            line = name + u'=' + value;
            found = true;
        }
    }
    if (!found)
        lines.append(name + u'=' + value);
    return lines;
}

// Every non-cell line takes the value.
QStringList AllWithValue(QStringList lines, const QString& value)
{
    for (QString& line : lines)
        if (!IsCellLine(line))
            line = NameOf(line) + u'=' + value;
    lines.append(kOldOutlineKey + u'=' + value);
    return lines;
}

void WriteLines(const QString& path, const QStringList& lines)
{
    PP_Settings store;
    store.Lines = lines;
    ASSERT_TRUE(store.SaveToFile(path));
}

struct Look {
    TQ_Naglowek naglowek;
    TQ_Tlo tlo;
    TQ_Narozniki narozniki;
    TQ_Parametry parametry;
    TQ_Kolory kolory;

    explicit Look(const TQ_TrivoletProjekt& p)
        : naglowek(p.Naglowek), tlo(p.Tlo), narozniki(p.Narozniki), parametry(p.Parametry), kolory(p.Kolory)
    {
    }
    bool operator==(const Look&) const = default;
};

// A read mode of a template: the flags of WczytajProjekt.
struct Mode {
    const char* name;
    const char* label; // the test's name
    bool loadData;
    bool newFromTemplate;
};
constexpr Mode kTemplateModes[] = {
    {"opened as a project", "OpenedAsAProject", true, false},
    {"new project from it", "NewProjectFromIt", false, true},
    {"applied to a project", "AppliedToAProject", false, false},
};

class HostileProject : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TQ_TrivoletDraw renderer;
    QStringList projectLines;
    QStringList templateLines;
    TQ_TrivoletProjekt current;  // see CurrentProject

    QString Path(const QString& name) const { return dir.filePath(name); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TQ_TrivoletProjekt base;
        ASSERT_TRUE(WczytajProjekt(base, QString(), true, true));
        base.Parametry.PokoleniaNum = kMinGenerations;
        base.Parametry.NumeracjaPokolen = 3;
        for (int i = 0; i < kFilledCells; ++i) {
            TQ_DaneItem* item = base.Dane.GetItem(i);
            item->Imie = QStringLiteral("Jan");
            item->Nazwisko = QStringLiteral("Kowalski");
            item->SetDataUr(QStringLiteral("1.02.1900"));
        }
        // Own pictures for the background and the corners, so that their sizes and margins are drawn.
        QImage picture(40, 30, QImage::Format_ARGB32);
        picture.fill(Qt::darkGreen);
        const QString corner = Path(QStringLiteral("corner.png"));
        const QString motif = Path(QStringLiteral("motif.jpg"));
        ASSERT_TRUE(picture.save(corner));
        ASSERT_TRUE(picture.save(motif));
        base.Narozniki.TypNaroznika = 0;
        base.Narozniki.UserNaroznikFile = corner;
        base.Tlo.TypZdjecia = 0;
        base.Tlo.ZdjecieUserFileName = motif;
        base.Tlo.Polozenie = 1;
        base.Tlo.ZdjecieWarstwa = 1;
        for (int line = 1; line <= TQ_Naglowek::kLines; ++line)
            base.Naglowek.Item(line).RamkaTyp = line + 1;

        ASSERT_TRUE(ZapiszProjekt(base, Path(QStringLiteral("base.tqp")), false));
        ASSERT_TRUE(ZapiszProjekt(base, Path(QStringLiteral("base.stqp")), true));
        PP_Settings store;
        ASSERT_TRUE(store.LoadFromFile(Path(QStringLiteral("base.tqp"))));
        for (const QString& line : store.Lines)
            if (!IsCellLine(line) || IsDrawnCellLine(line))
                projectLines.append(line);
        ASSERT_TRUE(store.LoadFromFile(Path(QStringLiteral("base.stqp"))));
        templateLines = store.Lines;
    }

    static QStringList NonCellKeys(const QStringList& lines)
    {
        QStringList names;
        for (const QString& line : lines)
            if (!IsCellLine(line) && !names.contains(NameOf(line)))
                names.append(NameOf(line));
        names.append(kOldOutlineKey);
        return names;
    }

    // A project as the program has it before a template is applied: a chart of its own, read once.
    TQ_TrivoletProjekt CurrentProject()
    {
        if (current.PlikProjektu.isEmpty()) {
            EXPECT_TRUE(WczytajProjekt(current, Path(QStringLiteral("base.tqp")), true, false));
        }
        return current;
    }

    // Draws the page without an output; the model must keep what was read.
    void DrawPage(TQ_TrivoletProjekt& p, const std::string& what)
    {
        const Look before(p);
        ASSERT_TRUE(renderer.GenerateView(false, QString(), &p, QString(), kNoOutput, dir.path()))
            << what << ": " << qPrintable(renderer.LastError);
        EXPECT_TRUE(Look(p) == before) << what << ": drawing changed the project";
        EXPECT_GE(renderer.FanRange, kMinAngleRange) << what;
        EXPECT_LE(renderer.FanRange, kMaxAngleRange) << what;
        EXPECT_TRUE(std::isfinite(renderer.PageWidth) && renderer.PageWidth > 0) << what;
        EXPECT_TRUE(std::isfinite(renderer.PageHeight) && renderer.PageHeight > 0) << what;
    }

    // The preview, of the page's size, and a PDF of one page.
    void MakeOutputs(TQ_TrivoletProjekt& p, const std::string& what)
    {
        ASSERT_TRUE(renderer.GenerateView(false, QString(), &p, QString(), kModePreview, dir.path()))
            << what << ": " << qPrintable(renderer.LastError);
        ASSERT_TRUE(renderer.PreviewStream);
        QBuffer buffer(renderer.PreviewStream.get());
        QImageReader preview(&buffer, "jpeg");
        EXPECT_EQ(preview.size(), QSize(int(std::round(2 * renderer.PageWidth)), int(std::round(2 * renderer.PageHeight))))
            << what;

        const QString pdf = Path(QStringLiteral("out.pdf"));
        QFile::remove(pdf);
        ASSERT_TRUE(renderer.GenerateView(false, QString(), &p, pdf, kModePdf, dir.path()))
            << what << ": " << qPrintable(renderer.LastError);
        std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(pdf.toStdString()));
        ASSERT_TRUE(doc) << what;
        EXPECT_EQ(doc->pages(), 1) << what;
    }
};

// The sweep over every key is cut into parts of every kKeyParts-th key, so that each part stays short on a
// busy machine; together they draw every case.
constexpr int kKeyParts = 8;

class HostileProjectKeys : public HostileProject, public ::testing::WithParamInterface<int> {};

TEST_P(HostileProjectKeys, EveryKeyWithEveryHostileValueDraws)
{
    const QString file = Path(QStringLiteral("hostile.tqp"));
    const QStringList keys = NonCellKeys(projectLines);
    for (int k = GetParam(); k < keys.size(); k += kKeyParts) {
        const QString& key = keys[k];
        // Values that the reader turns into the same project draw the same page: each is drawn once.
        std::vector<Look> drawn;
        for (const char* value : kHostileValues) {
            const std::string what = key.toStdString() + "=" + value;
            WriteLines(file, WithValue(projectLines, key, QString::fromLatin1(value)));
            TQ_TrivoletProjekt p;
            ASSERT_TRUE(WczytajProjekt(p, file, true, false)) << what;
            if (std::find(drawn.begin(), drawn.end(), Look(p)) != drawn.end())
                continue;
            drawn.push_back(Look(p));
            DrawPage(p, what);
            if (HasFatalFailure())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEighthKey, HostileProjectKeys, ::testing::Range(0, kKeyParts));

TEST_F(HostileProject, EveryKeyAtOnceGivesThePreviewAndThePdf)
{
    const QString file = Path(QStringLiteral("hostile.tqp"));
    std::vector<Look> made;
    for (const char* value : kHostileValues) {
        const std::string what = std::string("every key=") + value;
        WriteLines(file, AllWithValue(projectLines, QString::fromLatin1(value)));
        TQ_TrivoletProjekt p;
        ASSERT_TRUE(WczytajProjekt(p, file, true, false)) << what;
        // Outputs of a chart already made once would be the same.
        const Look look(DrawableProject(p));
        if (std::find(made.begin(), made.end(), look) != made.end())
            continue;
        made.push_back(look);
        MakeOutputs(p, what);
        if (HasFatalFailure())
            return;
    }
}

// One test per read mode of the template.
class HostileTemplate : public HostileProject, public ::testing::WithParamInterface<int> {};

TEST_P(HostileTemplate, EveryKeyDrawsInTheReadMode)
{
    const QString file = Path(QStringLiteral("hostile.stqp"));
    const QStringList keys = NonCellKeys(templateLines);
    constexpr int kValues = int(std::size(kHostileValues));
    const int m = GetParam();
    const Mode& mode = kTemplateModes[m];
    auto drawWith = [&](const QStringList& lines, const std::string& what) {
        WriteLines(file, lines);
        TQ_TrivoletProjekt p = CurrentProject();
        ASSERT_TRUE(WczytajProjekt(p, file, mode.loadData, mode.newFromTemplate)) << what;
        DrawPage(p, what);
    };
    // Every key, each with another hostile value in each mode.
    for (int k = 0; k < keys.size(); ++k) {
        const char* value = kHostileValues[(k + m) % kValues];
        drawWith(WithValue(templateLines, keys[k], QString::fromLatin1(value)),
                 std::string(mode.name) + ", " + keys[k].toStdString() + "=" + value);
        if (HasFatalFailure())
            return;
    }
    for (const char* value : kHostileValues) {
        drawWith(AllWithValue(templateLines, QString::fromLatin1(value)), std::string(mode.name) + ", every key=" + value);
        if (HasFatalFailure())
            return;
    }
    // The outputs once per mode, from the largest numbers.
    WriteLines(file, AllWithValue(templateLines, QStringLiteral("2147483647")));
    TQ_TrivoletProjekt p = CurrentProject();
    ASSERT_TRUE(WczytajProjekt(p, file, mode.loadData, mode.newFromTemplate));
    MakeOutputs(p, mode.name);
}

INSTANTIATE_TEST_SUITE_P(EveryReadMode, HostileTemplate, ::testing::Range(0, int(std::size(kTemplateModes))),
                         [](const ::testing::TestParamInfo<int>& info) { return kTemplateModes[info.param].label; });

} // namespace
