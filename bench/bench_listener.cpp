// The local listener under load: a 256 MB shared file to 8 concurrent downloads (against nginx on the
// same file), and 1,000 visitors connected directly, each typing once a second.
#include "common/MessageBoxes.h"
#include "connection/DiskIdentifier.h"
#include "startup/Client.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace kovani;

namespace {

// Prompts return at once and confirmations answer yes, so nothing waits for a click.
class SilentBoxes : public MessageBoxes {
public:
    void message(const QString&, const QString&, Icon) override {}
    bool okCancel(const QString&, const QString&, Icon) override { return true; }
    bool yesNo(const QString&, const QString&, Icon) override { return true; }
};

// Gives the resident set of this process only, in kB, from the VmRSS line; it returns 0 if the
// file or the line is missing.
qint64 residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

int connectTo(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Returns -1 when the connect fails, after closing the socket.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// One download: the GET, then everything until the server closes; the bytes received.
qint64 download(quint16 port, const char* path) {
    const int fd = connectTo(port);
    if (fd < 0) return 0;
    // HTTP/1.0 has the server close after the reply, which is what ends the read loop.
    const std::string request = std::string("GET ") + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    ::send(fd, request.data(), request.size(), 0);
    std::vector<char> buffer(256 * 1024);
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        // 0 means the server closed, and a negative value means an error; either one ends the
        // download.
        if (n <= 0) break;
        total += n;
    }
    ::close(fd);
    // The count includes any response headers.
    return total;
}

// Runs `downloads` parallel downloads in threads while `pump` keeps the server going; seconds taken.
double parallelDownloads(quint16 port, const char* path, int downloads, qint64 expectedEach,
                         const std::function<void()>& pump, qint64* peakRssKb) {
    std::atomic<int> done{0};
    std::atomic<qint64> bytes{0};
    std::vector<std::thread> threads;
    QElapsedTimer clock;
    clock.start();
    // The threads do blocking I/O while this thread pumps events, since the server side runs on
    // this thread's event loop.
    for (int i = 0; i < downloads; ++i)
        threads.emplace_back([&] {
            bytes += download(port, path);
            ++done;
        });
    while (done < downloads) {
        pump();
        // Memory is sampled after every pump, so the peak is the highest value seen during the
        // downloads.
        if (peakRssKb) *peakRssKb = std::max(*peakRssKb, residentKb());
    }
    for (std::thread& t : threads)
        t.join();
    // Read after the joins, so it covers the slowest download.
    const double seconds = clock.nsecsElapsed() / 1e9;
    // nginx adds its headers; the listener sends the bare file.
    if (bytes < expectedEach * downloads)
        qWarning("incomplete downloads: %lld of %lld bytes", qint64(bytes), expectedEach * downloads);
    return seconds;
}

struct BenchClient {
    QTemporaryDir dir;
    SilentBoxes boxes;
    Client client{dir.path(), boxes};
    BenchClient() {
        // Port 0 lets the system choose a free port; the chosen port is then written back into the
        // settings.
        client.settings.Port = 0;
        client.OpenListener();
        client.settings.Port = client.listener.serverPort();
    }
    quint16 port() const { return client.listener.serverPort(); }
};

void pumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_SharedFileToEightDownloads(benchmark::State& state) {
    constexpr qint64 kSize = 256LL * 1024 * 1024;
    constexpr int kDownloads = 8;
    BenchClient bench;
    QDir().mkpath(bench.dir.filePath("share"));
    {
        QFile file(bench.dir.filePath("share/big.bin"));
        // 256 blocks of 1 MiB make up the 256 MiB file.
        file.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, 'k');
        for (qint64 written = 0; written < kSize; written += block.size())
            file.write(block);
    }

    double clientSeconds = 0, nginxSeconds = 0;
    qint64 growthKb = 0;
    for (auto _ : state) {
        const qint64 baseline = residentKb();
        qint64 peak = baseline;
        clientSeconds = parallelDownloads(bench.port(), "/big.bin", kDownloads, kSize, pumpEvents, &peak);
        growthKb = peak - baseline;
        // Manual time reports only the download seconds, not the time spent writing the file.
        state.SetIterationTime(clientSeconds);
    }
    // 8 × 256 MiB is 2048 MiB, so finishing in 2 s gives 1024 MB/s.
    const double clientMBs = kDownloads * kSize / 1048576.0 / clientSeconds;
    state.counters["client_MB_per_s"] = clientMBs;
    // Growth is the peak minus the memory held before the downloads.
    state.counters["client_rss_growth_MB"] = growthKb / 1024.0;

    // nginx on the same file, on loopback, in the same run.
    const QString nginx = QStandardPaths::findExecutable(QStringLiteral("nginx"), {"/usr/sbin", "/usr/bin"});
    if (nginx.isEmpty()) {
        state.SetLabel("nginx not installed: no comparison");
        return;
    }
    QTcpServer probe;
    // Binding port 0 and then closing gives nginx a port that was free a moment earlier.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 nginxPort = probe.serverPort();
    probe.close();
    const QString conf = bench.dir.filePath("nginx.conf");
    {
        QFile file(conf);
        file.open(QIODevice::WriteOnly);
        // daemon off keeps nginx in the foreground as the child of QProcess, so terminate stops
        // it; the pid, the logs and every temp path go into the temporary dir.
        file.write(QStringLiteral(
                       "daemon off; worker_processes 1; pid %1/nginx.pid; error_log %1/nginx-error.log;\n"
                       "events { worker_connections 64; }\n"
                       "http { access_log off; sendfile on; client_body_temp_path %1; proxy_temp_path %1;\n"
                       "fastcgi_temp_path %1; uwsgi_temp_path %1; scgi_temp_path %1;\n"
                       "server { listen 127.0.0.1:%2; root %1/share; } }\n")
                       .arg(bench.dir.path())
                       .arg(nginxPort)
                       .toUtf8());
    }
    QProcess server;
    server.start(nginx, {"-c", conf, "-p", bench.dir.path()});
    server.waitForStarted();
    QElapsedTimer wait;
    wait.start();
    int probeFd = -1;
    // Polls every 20 ms, for up to 5 s, until nginx accepts a connection.
    while (wait.elapsed() < 5000 && (probeFd = connectTo(nginxPort)) < 0)
        QThread::msleep(20);
    if (probeFd >= 0) ::close(probeFd);
    nginxSeconds = parallelDownloads(
        nginxPort, "/big.bin", kDownloads, kSize, [] { QThread::msleep(5); }, nullptr);
    server.terminate();
    server.waitForFinished(3000);
    const double nginxMBs = kDownloads * kSize / 1048576.0 / nginxSeconds;
    state.counters["nginx_MB_per_s"] = nginxMBs;
    state.counters["client_vs_nginx"] = clientMBs / nginxMBs;
}

void BM_ThousandDirectVisitors(benchmark::State& state) {
    constexpr int kVisitors = 1000;
    constexpr int kRounds = 6;
    BenchClient bench;
    const quint16 port = bench.port();

    const qint64 before = residentKb();
    std::vector<int> visitors;
    for (int i = 0; i < kVisitors; ++i) {
        visitors.push_back(connectTo(port));
        // Pumping every 50 connects lets the listener accept while the rest of the connections
        // wait in the queue.
        if (i % 50 == 0) pumpEvents();
    }
    QElapsedTimer settle;
    settle.start();
    // socketCount counts slot 0 as well (the backlog scan starts at 1), hence kVisitors + 1; the
    // wait lasts at most 10 s.
    while (bench.client.listener.socketCount() < kVisitors + 1 && settle.elapsed() < 10000)
        pumpEvents();
    // The memory the 1,000 connections added, which is divided per visitor below.
    const qint64 connectedKb = residentKb() - before;

    std::vector<double> policyMs;
    qint64 backlogMax = 0;
    int upToDate = 0;
    for (auto _ : state) {
        std::atomic<bool> finished{false};
        std::thread typists([&] {
            for (int round = 0; round < kRounds; ++round) {
                QElapsedTimer second;
                second.start();
                // Each frame is 05, a TAB and the round's text, ending with a NUL.
                const std::string frame = "05\tround " + std::to_string(round) + std::string(1, '\0');
                for (int fd : visitors)
                    ::send(fd, frame.data(), frame.size(), MSG_DONTWAIT);
                // Drain what the client sent (keep-alives), so no visitor's window fills.
                char sink[256];
                for (int fd : visitors)
                    while (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
                    }
                // Sleeps out the rest of the second, so six rounds take about six seconds.
                while (second.elapsed() < 1000)
                    QThread::msleep(5);
            }
            finished = true;
        });
        std::thread prober([&] {
            const int fd = connectTo(port);
            // sizeof includes the closing NUL: 22 characters plus the NUL, so 23 bytes are sent.
            const char request[] = "<policy-file-request/>";
            char answer[512];
            while (!finished) {
                QElapsedTimer one;
                one.start();
                ::send(fd, request, sizeof request, 0);
                size_t got = 0;
                while (true) {
                    const ssize_t n = ::recv(fd, answer + got, sizeof answer - got, 0);
                    if (n <= 0) break;
                    got += size_t(n);
                    if (memchr(answer, '\0', got)) break; // answers end with NUL; keep-alives are lone NULs
                }
                // The round-trip time in ms for each request; a new request goes out about every
                // 20 ms after each answer.
                policyMs.push_back(one.nsecsElapsed() / 1e6);
                QThread::msleep(20);
            }
            ::close(fd);
        });
        QElapsedTimer sinceScan;
        sinceScan.start();
        while (!finished) {
            pumpEvents();
            // Pumps events on every pass but scans the sockets only every 100 ms.
            if (sinceScan.elapsed() < 100) continue;
            sinceScan.restart();
            qint64 backlog = 0;
            for (int i = 1; i < bench.client.listener.socketCount(); ++i)
                if (QTcpSocket* s = bench.client.listener.socket(i)) backlog += s->bytesAvailable();
            backlogMax = std::max(backlogMax, backlog);
        }
        typists.join();
        prober.join();
        // Fifty more passes let the last round's frames be handled before counting.
        for (int i = 0; i < 50; ++i)
            pumpEvents();
        const QString last = QStringLiteral("round %1").arg(kRounds - 1);
        // A row counts when its typing text is from the last round, round 5.
        for (int i = 1; i <= bench.client.visitorTable.lastIndex(); ++i)
            if (const VisitorRow* row = bench.client.visitorTable.row(i); row && row->typingText == last)
                ++upToDate;
    }
    std::sort(policyMs.begin(), policyMs.end());
    const double p99 =
        policyMs.empty() ? -1 : policyMs[std::min(policyMs.size() - 1, size_t(policyMs.size() * 0.99))];
    state.counters["visitors_up_to_date"] = upToDate;
    state.counters["policy_p99_ms"] = p99;
    state.counters["policy_samples"] = double(policyMs.size());
    state.counters["max_unread_bytes"] = double(backlogMax);
    state.counters["rss_per_visitor_KB"] = double(connectedKb) / kVisitors;
    for (int fd : visitors)
        ::close(fd);
}

} // namespace

BENCHMARK(BM_SharedFileToEightDownloads)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandDirectVisitors)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
