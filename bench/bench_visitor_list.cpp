// The visitor list on the main window with 10,000 visitors coming and going (goal: 10,000 adds < 1 s).
#include "common/MessageBoxes.h"
#include "shell/ui/frmMain.h"
#include "startup/Client.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

using namespace kovani;

namespace {

class SilentBoxes : public MessageBoxes {
public:
    void message(const QString&, const QString&, Icon) override {}
    bool okCancel(const QString&, const QString&, Icon) override { return true; }
    bool yesNo(const QString&, const QString&, Icon) override { return true; }
};

// Six places, cycled by visitor index.
const QStringList kPlaces = {QStringLiteral("北京"),     QStringLiteral("上海"),
                             QStringLiteral("广东广州"), QStringLiteral("浙江杭州"),
                             QStringLiteral("四川成都"), QStringLiteral("美国")};

struct ShownList {
    QTemporaryDir dir;
    SilentBoxes boxes;
    Client client{dir.path(), boxes};
    frmMain window{client};

    // The settings are set before create, so the window is built without sound or tips and on a
    // system-chosen port; rows are then appended with numbers starting at 100000.
    explicit ShownList(int visitors) {
        client.settings.PlaySound = 0;
        client.settings.Port = 0;
        client.settings.AutoTip = 0;
        window.create();
        for (int i = 0; i < visitors; ++i) {
            const qint16 row = client.visitorTable.append(QString::number(100000 + i));
            VisitorRow* r = client.visitorTable.row(row);
            r->location = kPlaces.at(i % kPlaces.size());
            // Names repeat every 97 visitors within a place.
            r->displayName = r->location + QStringLiteral("访客") + QString::number(i % 97);
        }
    }
    void addAll() {
        // Rows run from 1 to lastIndex. The final processEvents keeps queued view updates inside
        // the timed part.
        for (int i = 1; i <= client.visitorTable.lastIndex(); ++i)
            client.visitorRoster.AddVisitorNode(qint16(i));
        QCoreApplication::processEvents();
    }
    void removeAll() {
        for (int i = 1; i <= client.visitorTable.lastIndex(); ++i)
            client.visitorRoster.RemoveVisitorNode(qint16(i));
        QCoreApplication::processEvents();
    }
};

void BM_AddVisitors(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Building the window and the table is paused, so only adding is timed.
        auto list = std::make_unique<ShownList>(n);
        state.ResumeTiming();
        list->addAll();
        state.PauseTiming();
        // The model holds one row besides the n visitors.
        if (list->window.UserList->model()->rowCount() != n + 1) state.SkipWithError("entries missing");
        list.reset();
        state.ResumeTiming();
    }
    // Each iteration adds n entries.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddVisitors)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AddAndRemoveVisitors(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<ShownList>(n);
        state.ResumeTiming();
        list->addAll();
        list->removeAll();
        state.PauseTiming();
        // Only the row that is not a visitor should remain.
        if (list->window.UserList->model()->rowCount() != 1) state.SkipWithError("entries left");
        list.reset();
        state.ResumeTiming();
    }
    // Each iteration makes n adds and n removals.
    state.SetItemsProcessed(state.iterations() * n * 2);
}
BENCHMARK(BM_AddAndRemoveVisitors)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
