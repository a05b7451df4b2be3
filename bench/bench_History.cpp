// Loading and saving a visitor history of 50,000 lines.
#include "history/HistoryStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kovani;

namespace {

constexpr int kLines = 50000;

// A history file of kLines lines over 50 days, mixed Chinese, markup and characters outside GB2312.
QString makeHistory(QTemporaryDir& dir) {
    HistoryStore store;
    store.load(dir.path(), QStringLiteral("50000"));
    const QDateTime start(QDate(2025, 1, 1), QTime(8, 0));
    // Lines alternate between visitor and reply, 86 s apart: 50,000 × 86 s = 4,300,000 s, just
    // under 50 days.
    for (int i = 0; i < kLines; ++i) {
        const bool visitor = i % 2 == 0;
        store.AddNode(
            visitor ? QStringLiteral("im_from") : QStringLiteral("im_to"),
            visitor ? QStringLiteral("北京市访客") : QStringLiteral("您"), start.addSecs(i * 86),
            QStringLiteral(
                "<span style=\"color:#FF0000\">第%1行：您好，请问这个产品还有货吗？€ [:smile]</span>")
                .arg(i));
    }
    // The caller's dir holds the saved file, so it must outlive the path that is returned.
    store.save();
    return dir.path();
}

void BM_HistoryLoad(benchmark::State& state) {
    QTemporaryDir dir;
    const QString folder = makeHistory(dir);
    for (auto _ : state) {
        // A fresh store each iteration, so every iteration parses the whole file.
        HistoryStore store;
        store.load(folder, QStringLiteral("50000"));
        // Using the node count keeps the parse from being optimized away.
        benchmark::DoNotOptimize(store.document().documentElement().childNodes().count());
    }
}
BENCHMARK(BM_HistoryLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HistorySave(benchmark::State& state) {
    QTemporaryDir dir;
    const QString folder = makeHistory(dir);
    HistoryStore store;
    store.load(folder, QStringLiteral("50000"));
    // The same loaded store is saved on each iteration, so every save writes all 50,000 lines.
    for (auto _ : state)
        benchmark::DoNotOptimize(store.save());
}
BENCHMARK(BM_HistorySave)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
