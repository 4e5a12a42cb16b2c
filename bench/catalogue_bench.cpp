// Reading the help-page file and the lookups of one card click.
//
// The input is the shipped help-page file repeated ten times; without one, a synthetic file
// of the same shape.
// Figures are printed at the end as ratios to baselines measured in the same run:
//   reading   / a plain line-by-line read of the same file (QFile::readLine, Latin-1 decoded)
//   one click / the same plain read (how many reads of the whole file one click costs)
//   one click through the main window / the same eleven lookups on the bare catalogue

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <map>

#include "app/Brimwell.h"
#include "core/catalogue/Catalogue.h"
#include "ui/catalogue/ZUDA_hpg.h"

namespace {

QString g_path;           // the ten-fold file
QStringList g_clickTags;  // XX.00 .. XX.10 of a card near the end of the catalogue
QStringList g_missTags;   // eleven tags that are not in the catalogue

QByteArray SyntheticFile() {
    QByteArray out = "Help pages of the HEC-1 input cards\r\n\r\n";
    const char* words[] = {"the",  "flow",    "basin",   "station",       "routing", "loss",
                           "rate", "storage", "outflow", "precipitation", "area",    "time"};
    int w = 0;
    for (char a = 'A'; a <= 'H'; ++a) {
        for (char b = 'A'; b <= 'K'; ++b) {  // 88 cards, 11 blocks each: 968 blocks
            for (int f = 0; f <= 10; ++f) {
                const QByteArray id = QByteArray(1, a) + b;
                const QByteArray tag = id + "." + QByteArray::number(f).rightJustified(2, '0');
                out += "#TAG " + tag + "\r\n" + id + "--" +
                       (f ? "VAR" + tag.right(2) : "Card " + id) +
                       "\r\n=========================\r\n";
                for (int l = 0; l < 3 + (f % 5); ++l) {
                    QByteArray line = "   ";
                    while (line.size() < 70) line += QByteArray(words[w++ % 12]) + ' ';
                    out += line + "\r\n";
                    if (l == 1) out += "\r\n";
                }
                out += "-----------------------------------\r\n\r\n";
            }
        }
    }
    return out;
}

bool Prepare(QTemporaryDir& dir) {
    // The file named by BRIMWELL_HPG, else the source tree's, else the copy the build puts
    // beside the program (one folder above this benchmark).
    QString source = qEnvironmentVariable("BRIMWELL_HPG");
    for (const QString& candidate :
         {QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../data/COEDHEC1.HPG",
          QCoreApplication::applicationDirPath() + "/../COEDHEC1.HPG"}) {
        if (source.isEmpty() && QFileInfo(candidate).isFile()) source = candidate;
    }
    QByteArray one;
    QFile f(source);
    if (f.open(QIODevice::ReadOnly)) {
        one = f.readAll();
        std::printf("input: %s repeated ten times\n",
                    qPrintable(QFileInfo(source).canonicalFilePath()));
    } else {
        one = SyntheticFile();
        std::printf("input: no help-page file found; a synthetic one repeated ten times\n");
    }
    g_path = dir.filePath("COEDHEC1.HPG");
    QFile out(g_path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    for (int i = 0; i < 10; ++i) out.write(one);
    out.close();

    // The card of the last ".00" entry: with the file repeated, its first copy answers.
    const Catalogue c = Catalogue::ReadFile(g_path);
    QString card;
    for (int i = c.count() / 10 - 1; i >= 0 && card.isEmpty(); --i)
        if (c.at(i).tag.endsWith(QLatin1String(".00"))) card = c.at(i).tag.left(2);
    if (card.isEmpty()) card = QStringLiteral("KK");
    int hits = 0;
    for (int field = 0; field <= 10; ++field) {
        g_clickTags << card + "." + QString::number(field).rightJustified(2, u'0');
        g_missTags << "q" + card + "." + QString::number(field).rightJustified(2, u'0');
        for (const CatalogueEntry& e : c.entries())
            if (e.tag == g_clickTags.last()) {
                ++hits;
                break;
            }
    }
    std::printf("file: %lld bytes, %d entries; click on card %s (%d of 11 tags found)\n",
                qlonglong(QFileInfo(g_path).size()), c.count(), qPrintable(card), hits);
    return true;
}

void BM_PlainLineRead(benchmark::State& state) {
    for (auto _ : state) {
        QFile f(g_path);
        f.open(QIODevice::ReadOnly);
        qsizetype chars = 0;
        while (!f.atEnd()) {
            const QString line = QString::fromLatin1(f.readLine());
            chars += line.size();
        }
        benchmark::DoNotOptimize(chars);
    }
}

void BM_TextStreamRead(benchmark::State& state) {
    for (auto _ : state) {
        QFile f(g_path);
        f.open(QIODevice::ReadOnly);
        QTextStream in(&f);
        in.setEncoding(QStringConverter::Latin1);
        qsizetype chars = 0;
        QString line;
        while (in.readLineInto(&line)) chars += line.size();
        benchmark::DoNotOptimize(chars);
    }
}

void BM_ReadCatalogue(benchmark::State& state) {
    for (auto _ : state) {
        Catalogue c = Catalogue::ReadFile(g_path);
        benchmark::DoNotOptimize(c.count());
    }
}

void Click(Catalogue& c, const QStringList& tags) {
    for (const QString& t : tags) {
        benchmark::DoNotOptimize(c.GetVar(t));
        benchmark::DoNotOptimize(c.GetDes(0));
    }
}

void Click(Brimwell& w, const QStringList& tags) {
    for (const QString& t : tags) {
        benchmark::DoNotOptimize(w.GetVar(t));
        benchmark::DoNotOptimize(w.GetDes(0));
    }
}

void BM_ClickCatalogue(benchmark::State& state) {
    Catalogue c = Catalogue::ReadFile(g_path);
    for (auto _ : state) Click(c, g_clickTags);
}

void BM_ClickCatalogueMisses(benchmark::State& state) {
    Catalogue c = Catalogue::ReadFile(g_path);
    for (auto _ : state) Click(c, g_missTags);
}

void MainWindowClick(benchmark::State& state, bool viewerShown) {
    Platform platform;
    Brimwell w(platform, {});
    w.catalogue() = Catalogue::ReadFile(g_path);
    w.zudaHpg()->catalogueReset();
    if (viewerShown) w.zudaHpg()->show();
    for (auto _ : state) Click(w, g_clickTags);
    w.zudaHpg()->hide();
}

void BM_ClickMainWindowViewerHidden(benchmark::State& state) {
    MainWindowClick(state, false);
}
void BM_ClickMainWindowViewerShown(benchmark::State& state) {
    MainWindowClick(state, true);
}

BENCHMARK(BM_PlainLineRead)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TextStreamRead)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadCatalogue)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ClickCatalogue)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ClickCatalogueMisses)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ClickMainWindowViewerHidden)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ClickMainWindowViewerShown)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Keeps each benchmark's median real time (microseconds) over its repetitions for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !Prepare(dir)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto t = [&](const char* name) {
        auto it = reporter.times.find(name);
        return it == reporter.times.end() ? 0.0 : it->second;
    };
    auto ratio = [&](const char* label, const char* a, const char* b) {
        if (t(a) > 0 && t(b) > 0) std::printf("%-58s %8.3f\n", label, t(a) / t(b));
    };
    std::printf("\nratios (same run):\n");
    ratio("read catalogue / plain line read (QFile::readLine)", "BM_ReadCatalogue",
          "BM_PlainLineRead");
    ratio("read catalogue / QTextStream line read", "BM_ReadCatalogue", "BM_TextStreamRead");
    ratio("one click's 11 lookups / plain line read", "BM_ClickCatalogue", "BM_PlainLineRead");
    ratio("11 missing lookups / plain line read", "BM_ClickCatalogueMisses", "BM_PlainLineRead");
    ratio("click via main window, viewer hidden / bare catalogue", "BM_ClickMainWindowViewerHidden",
          "BM_ClickCatalogue");
    ratio("click via main window, viewer shown / bare catalogue", "BM_ClickMainWindowViewerShown",
          "BM_ClickCatalogue");
    return 0;
}
