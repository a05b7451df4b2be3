// The whole receiving path of a busy site: relay read -> binding -> CheckData, with do-nothing windows,
// sounds and sockets. Mix: 5 % "02" (a new visitor), 30 % "03", 60 % "05", 5 % "86" (a visitor leaves).
#include "common/Gbk.h"
#include "connection/ReadBinding.h"
#include "startup/Settings.h"
#include "visitors/ChatWindows.h"
#include "visitors/MessageDispatcher.h"
#include "visitors/Notifier.h"
#include "visitors/PeerLink.h"
#include "visitors/ProfileImages.h"
#include "visitors/SearchRules.h"
#include "visitors/VisitorListModel.h"
#include "visitors/VisitorRoster.h"
#include "visitors/VisitorTable.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

using namespace kovani;

namespace {

// One object answers all four hook interfaces with no-ops, so only the parsing and table work is
// measured.
class NoHooks : public Notifier, public ChatWindows, public PeerLink, public ProfileImages {
public:
    void PlayWav(const QString&) override {}
    void OpenTip(const QString&) override {}
    void StartMsgCount() override {}
    void ShowDialog(const QString&, qint16) override {}
    void SendToVisitor(const QString&, const QString&) override {}
    void SendOnPeer(qint16, const QString&) override {}
    void ClosePeer(qint16) override {}
    void LoadIcon() override {}
    void LoadFace() override {}
};

// The visitor side: who is online, and the reads the relay would send next.
class Site {
public:
    // The seed is fixed, so every run replays the same reads. Visitor numbers start at 10,000,000,
    // and every visitor starts online.
    explicit Site(int visitors) : m_visitors(visitors), m_rng(42) {
        for (int i = 0; i < visitors; ++i)
            m_online.push_back(m_nextNumber++);
    }

    QByteArray arrival(qint64 number) const {
        static const QByteArray details = toGbk(
            QStringLiteral("\t%B9%E3%B6%AB%CA%A1%C9%EE%DB%DA%CA%D0\t2026-12-15 08:30:05\t2026-12-14 21:00:00\t"
                           "utf-8\t\tzh-cn\t24\t1920*1080\t"
                           "https://www.baidu.com/s?ie=utf-8&wd=%E5%9C%A8%E7%BA%BF%E5%AE%A2%E6%9C%8D\t"
                           "\t\tChrome 120\tWindows 10\t\t产品介绍 - 示例公司\thttps://www.example.com/"
                           "products.html"));
        return "02\t-2\t" + QByteArray::number(number) + "\t10." + QByteArray::number(number % 250) + '.' +
               QByteArray::number(number / 250 % 250) + ".7" + details;
    }

    // The next `count` reads; starting state: every visitor online.
    std::vector<QByteArray> reads(int count) {
        std::vector<QByteArray> out;
        out.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            const quint32 pick = m_rng.bounded(100u);
            // Drawn on every read, even when the branch does not use it, so the random sequence
            // does not depend on which branch ran.
            const size_t who = m_rng.bounded(quint32(m_online.size()));
            const qint64 number = m_online[who];
            if (pick < 5) { // a new visitor, or while the site is full a known one on another page
                // Below the site size a fresh number joins; at the site size (the starting state)
                // the read repeats a known visitor's arrival instead.
                if (int(m_online.size()) < m_visitors) {
                    const qint64 fresh = m_nextNumber++;
                    out.push_back(arrival(fresh));
                    m_online.push_back(fresh);
                } else {
                    out.push_back(arrival(number));
                }
            } else if (pick < 10) { // a visitor leaves
                out.push_back("86\t" + QByteArray::number(number));
                // Swap with the last element and pop: removal is O(1), and the order of the list
                // does not matter.
                m_online[who] = m_online.back();
                m_online.pop_back();
                // Keeps a visitor to draw from, since the next pick needs a non-empty list.
                if (m_online.empty()) m_online.push_back(m_nextNumber++);
            } else if (pick < 40) {
                // Built once; the visitor number is appended on each read.
                static const QByteArray message =
                    toGbk(QStringLiteral("03\t-1\t<font color='#000000'>你好，请问这个产品有货吗？</font>\t"));
                out.push_back(message + QByteArray::number(number));
            } else {
                static const QByteArray typing = toGbk(QStringLiteral("05\t请问这个产品\t"));
                out.push_back(typing + QByteArray::number(number));
            }
        }
        return out;
    }

    const std::vector<qint64>& online() const { return m_online; }

private:
    int m_visitors;
    QRandomGenerator m_rng;
    std::vector<qint64> m_online;
    qint64 m_nextNumber = 10000000;
};

struct Receiver {
    Settings settings;
    NoHooks noHooks;
    // Members are built in declaration order, so each reference passed below names a member that
    // already exists; moving one would hand over an object not yet built.
    VisitorHooks hooks{&noHooks, &noHooks, &noHooks, &noHooks};
    VisitorTable table;
    VisitorListModel list;
    SearchRules rules{QStringLiteral(":/data/search.xml")};
    VisitorRoster roster{table, list, settings, hooks};
    MessageDispatcher dispatcher{table, roster, rules, settings, hooks};
    ReadBinding binding{table, dispatcher};

    // What the chat windows do every 800 ms: take the waiting messages.
    void emptyMailboxes() {
        // Rows run from 1 to lastIndex. Without this, the waiting messages of 03 reads would pile
        // up from chunk to chunk.
        for (int i = 1; i <= table.lastIndex(); ++i)
            table.row(i)->pendingMessages.clear();
    }
};

void BM_Dispatch(benchmark::State& state) {
    const int visitors = int(state.range(0));
    Site site(visitors);
    Receiver receiver;
    // Every visitor arrives before timing starts, so the table begins at the site size.
    for (qint64 n : site.online())
        receiver.binding.relayRead(site.arrival(n));

    // Each chunk holds 16,384 reads, and a new chunk is made with timing paused.
    constexpr int kChunk = 1 << 14;
    std::vector<QByteArray> reads = site.reads(kChunk);
    size_t next = 0;
    qint64 frames = 0;
    for (auto _ : state) {
        receiver.binding.relayRead(reads[next]);
        ++frames;
        if (++next == reads.size()) {
            state.PauseTiming();
            reads = site.reads(kChunk);
            receiver.emptyMailboxes();
            next = 0;
            state.ResumeTiming();
        }
    }
    // Items per second here is frames per second.
    state.SetItemsProcessed(frames);
    state.counters["rows"] = receiver.table.lastIndex();
    // The model holds one row besides the visitors (the list benchmark expects n + 1 rows after n
    // adds), hence the minus one.
    state.counters["listed"] = receiver.list.rowCount() - 1;
}
// The machine's speed drifts over seconds: repeated, interleaved short runs and their medians compare
// the two sizes under the same conditions.
BENCHMARK(BM_Dispatch)->Arg(10)->Arg(10000)->MinTime(0.5)->Repetitions(8)->ReportAggregatesOnly(true)->Unit(
    benchmark::kNanosecond);

// Keeps the median time per frame of every size, to report the cost with 10,000 visitors against 10.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints as usual, then keeps the median aggregates keyed by the argument string, such as 10
    // or 10000. The times are in the benchmark's unit, nanoseconds per frame.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            realPerFrame[run.run_name.args] = run.GetAdjustedRealTime();
            cpuPerFrame[run.run_name.args] = run.GetAdjustedCPUTime();
        }
    }
    std::map<std::string, double> realPerFrame;
    std::map<std::string, double> cpuPerFrame;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Inserted after the program name so that Initialize reads it like a command-line flag.
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // CPU time is the measure on a shared machine; wall time is printed beside it.
    const std::string small = "10";
    const std::string large = "10000";
    if (reporter.cpuPerFrame.count(small) && reporter.cpuPerFrame.count(large)) {
        const double cpuSmall = reporter.cpuPerFrame[small], cpuLarge = reporter.cpuPerFrame[large];
        const double realSmall = reporter.realPerFrame[small], realLarge = reporter.realPerFrame[large];
        // Turns nanoseconds per frame into rates: 400 ns gives 1e9 / 400 = 2,500,000 frames per
        // second.
        std::printf("frames per second with 10000 visitors (median): %.0f CPU, %.0f wall (goal >= 1000000)\n",
                    1e9 / cpuLarge, 1e9 / realLarge);
        std::printf("frames per second with 10 visitors (median): %.0f CPU, %.0f wall\n", 1e9 / cpuSmall,
                    1e9 / realSmall);
        // The ratio is large over small: 600 ns against 500 ns gives 1.20, within the goal.
        std::printf("cost per frame, 10000 vs 10 visitors: %.2f CPU, %.2f wall (goal <= 1.5)\n",
                    cpuLarge / cpuSmall, realLarge / realSmall);
    }
    benchmark::Shutdown();
    return 0;
}
