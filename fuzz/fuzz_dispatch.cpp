// Arbitrary reads from every carrier through the read binding and CheckData, with a listener stand-in
// that blanks rows and cuts the table when sockets close. Checks that the number index stays exact.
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

#include <cstdint>
#include <cstdlib>

using namespace kovani;

namespace {

struct Receiver : Notifier, ChatWindows, PeerLink, ProfileImages {
    Settings settings;
    VisitorHooks hooks{this, this, this, this};
    VisitorTable table;
    VisitorListModel list;
    SearchRules rules{QStringLiteral(":/data/search.xml")};
    VisitorRoster roster{table, list, settings, hooks};
    MessageDispatcher dispatcher{table, roster, rules, settings, hooks};
    ReadBinding binding{table, dispatcher};

    void PlayWav(const QString&) override {}
    // A visitor's notice is text, one TAB, and the visitor's entry: page text must not add a TAB.
    void OpenTip(const QString& text) override {
        if (text.startsWith(QStringLiteral("来自")) && text.count(QLatin1Char('\t')) != 1) std::abort();
    }
    void StartMsgCount() override {}
    void ShowDialog(const QString& key, qint16 row) override {
        if (!key.startsWith(QLatin1Char('V')) || !table.holds(row)) std::abort();
    }
    void SendToVisitor(const QString&, const QString&) override {}
    void SendOnPeer(qint16, const QString&) override {}
    // As the listener does when a peer socket closes: remove the visitor, blank the row, and drop the
    // highest socket together with its row.
    void ClosePeer(qint16 index) override {
        if (!table.holds(index)) return;
        roster.RemoveVisitorNode(index);
        table.reset(index);
        if (index == table.lastIndex()) table.resize(index - 1);
    }
    void LoadIcon() override {}
    void LoadFace() override {}

    void check() const {
        for (int i = 1; i <= table.lastIndex(); ++i) {
            const QString& number = table.row(i)->number();
            const qint16 first = table.findByNumber(number);
            if (first < 1 || first > i || table.row(first)->number() != number) std::abort();
        }
        if (table.findByNumber(u"\x01never") != 0) std::abort();
        for (int i = 0; i < list.rowCount(); ++i) {
            if (list.rowOf(list.keyAt(i)) != i) std::abort();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

// The input is a series of operations: one byte that chooses the carrier (and a row), one byte of length,
// then that many bytes of read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Receiver receiver;
    receiver.settings.AutoDialogMsg = 1;
    receiver.settings.AutoDialogAgree = 1;
    size_t pos = 0;
    while (pos + 2 <= size) {
        const uint8_t op = data[pos];
        const size_t len = std::min<size_t>(data[pos + 1], size - pos - 2);
        const QByteArrayView read(reinterpret_cast<const char*>(data + pos + 2), qsizetype(len));
        pos += 2 + len;
        switch (op % 4) {
        case 0:
            receiver.binding.relayRead(read);
            break;
        case 1:
            receiver.binding.directRead(qint16(op >> 2), read);
            break;
        case 2:
            receiver.binding.bindRead(QString::fromUtf8(read));
            break;
        case 3:
            receiver.table.resize(op >> 2);
            break;
        }
        receiver.check();
    }
    return 0;
}
