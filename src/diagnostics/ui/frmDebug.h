// The run-state window "软件调试": the tree of sockets, queues and windows, and the repair.
#pragma once
#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace kovani {

class MessageBoxes;
class RunStateSource;

class frmDebug : public QDialog {
    Q_OBJECT
public:
    frmDebug(RunStateSource& source, MessageBoxes& boxes, QWidget* parent = nullptr);

    // "刷新列表"
    void refreshList();
    // "自动修复"
    void repair();

    QTreeWidget* tree = nullptr;
    QPushButton* refreshButton = nullptr;
    QPushButton* repairButton = nullptr;
    QPushButton* closeButton = nullptr;

private:
    RunStateSource& m_source;
    MessageBoxes& m_boxes;
};

} // namespace kovani
