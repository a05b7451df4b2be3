// Opening a chat window until its transcript is ready, and the memory each further open window adds.
#include "chat/ui/TranscriptView.h"
#include "chat/ui/frmDialog.h"
#include "common/MessageBoxes.h"
#include "startup/Client.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace kovani;

namespace {

// Every prompt returns at once and every confirmation answers yes, so no dialog holds a benchmark
// waiting for a click.
struct SilentBoxes : MessageBoxes {
    void message(const QString&, const QString&, Icon) override {}
    bool okCancel(const QString&, const QString&, Icon) override { return true; }
    bool yesNo(const QString&, const QString&, Icon) override { return true; }
};

// Memory in kB (proportional set size) of this process and of every process it started (the web engine's
// helpers).
long residentKb() {
    // parentOf maps each process to its parent, and rss maps it to its proportional set size in
    // kB; both are keyed by the /proc entry name read as a number.
    QHash<long, long> parentOf, rss;
    // Entries whose name is not a number read as key 0, and the walk below never climbs from 0, so
    // they add nothing.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile status(QStringLiteral("/proc/") + pid + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromLatin1(status.readAll());
        // Reads the number after a status field name: for PPid:<tab>1234<newline>TracerPid:... it
        // trims, cuts at the first space and then at the first newline, giving 1234; a field that
        // is absent gives 0.
        const auto field = [&](const char* name) {
            const qsizetype at = text.indexOf(QLatin1String(name));
            return at < 0 ? 0L
                          : text.mid(at + qsizetype(strlen(name)))
                                .trimmed()
                                .split(QLatin1Char(' '))
                                .value(0)
                                .split(QLatin1Char('\n'))
                                .value(0)
                                .toLong();
        };
        parentOf.insert(pid.toLong(), field("PPid:"));
        // Proportional set size: pages shared between the helpers count once in all.
        QFile rollup(QStringLiteral("/proc/") + pid + QStringLiteral("/smaps_rollup"));
        if (rollup.open(QIODevice::ReadOnly)) {
            const QString r = QString::fromLatin1(rollup.readAll());
            // The leading newline ties the match to the start of a line, so a field such as
            // SwapPss: cannot match; the 5 skips the newline and Pss:. A process whose file cannot
            // be opened stays out of rss and is not counted.
            const qsizetype at = r.indexOf(QLatin1String("\nPss:"));
            rss.insert(pid.toLong(),
                       at < 0 ? 0 : r.mid(at + 5).trimmed().split(QLatin1Char(' ')).value(0).toLong());
        }
    }
    const long self = QCoreApplication::applicationPid();
    long total = 0;
    for (auto it = rss.cbegin(); it != rss.cend(); ++it) {
        long p = it.key();
        // Climbs at most 10 parents and stops at pid 1 or at 0 (an unknown parent). For example,
        // helper 300, whose parent 200 was started by this process, reaches self in two steps and
        // is counted; the process itself matches at once.
        for (int depth = 0; p > 1 && p != self && depth < 10; ++depth)
            p = parentOf.value(p);
        if (p == self) total += it.value();
    }
    return total;
}

void waitReady(frmDialog& w) {
    // If the view is already ready, a nested loop would wait for a signal that has already come.
    if (w.Web1->isReady()) return;
    QEventLoop loop;
    QObject::connect(w.Web1, &TranscriptView::ready, &loop, &QEventLoop::quit);
    // The loop is the context object, so the 30 s timeout ends a wait that never sees ready, and
    // it does nothing once the loop is gone.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Fixture {
    QTemporaryDir dir;
    SilentBoxes boxes;
    // Members are built in declaration order, so the directory and the boxes exist before the
    // client takes them.
    Client client{dir.path(), boxes};
    Fixture() {
        client.settings.Url = QStringLiteral("http://127.0.0.1:9/");
        // Gives the table a visitor for the windows that call SetClient(1).
        client.visitorTable.append(QStringLiteral("1"));
    }
};

void BM_OpenChatWindow(benchmark::State& state) {
    Fixture f;
    { // the first window starts the web engine
        // Kept out of the timed loop so the engine's start is not counted; the block destroys this
        // window before timing begins.
        frmDialog warm(f.client);
        warm.SetClient(1);
        warm.show();
        waitReady(warm);
    }
    for (auto _ : state) {
        auto* w = new frmDialog(f.client);
        w->SetClient(1);
        w->show();
        waitReady(*w);
        // Closing, and the events it posts, stay out of the timing, which covers building the
        // window, showing it and waiting for the transcript.
        state.PauseTiming();
        w->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenChatWindow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_MemoryPerOpenWindow(benchmark::State& state) {
    Fixture f;
    // Windows stay open in the vector so that each one adds its memory; they close when the vector
    // is destroyed.
    std::vector<std::unique_ptr<frmDialog>> open;
    const auto openOne = [&] {
        open.push_back(std::make_unique<frmDialog>(f.client));
        open.back()->SetClient(1);
        open.back()->show();
        waitReady(*open.back());
        // After ready, twenty passes of up to 10 ms each let deferred work settle before memory is
        // read.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    openOne();
    // Taken after the first window, so the engine's startup is left out of the difference.
    const long before = residentKb();
    constexpr int kMore = 5;
    for (auto _ : state)
        for (int i = 0; i < kMore; ++i)
            openOne();
    // With one iteration, five more windows open: 153,600 kB more gives 153600 / 1024 / 5 = 30 MB
    // per window.
    state.counters["MB_per_window"] = double(residentKb() - before) / 1024.0 / kMore;
}
BENCHMARK(BM_MemoryPerOpenWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, so the benchmark runs without a display while keeping any
    // platform the caller set.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
