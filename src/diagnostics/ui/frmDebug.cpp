/*
 * The run-state dialog asks its source for a snapshot, turns it into lines with RunStateTree and
 * mirrors those lines into a one-column tree widget. The repair button runs RunStateRepair on the
 * same source and then rebuilds the tree so the result is visible.
 */
#include "diagnostics/ui/frmDebug.h"

#include "diagnostics/RunStateRepair.h"
#include "diagnostics/RunStateSource.h"
#include "diagnostics/RunStateTree.h"
#include "shell/ui/ShellIcons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kovani {

namespace {

// Recurses through the children; top-level lines go straight into the widget, and NoImage lines
// get no icon.
void addLines(QTreeWidgetItem* parent, QTreeWidget* tree, const QList<RunStateLine>& lines) {
    for (const RunStateLine& line : lines) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, line.text);
        if (line.image == RunStateLine::Entry) item->setIcon(0, ShellIcons::visitor());
        if (line.image == RunStateLine::Heading) item->setIcon(0, ShellIcons::heading());
        addLines(item, tree, line.children);
    }
}

} // namespace

// These window flags give a title bar with only a close button.
frmDebug::frmDebug(RunStateSource& source, MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_source(source), m_boxes(boxes) {
    setObjectName(QStringLiteral("frmDebug"));
    setWindowTitle(QStringLiteral("软件调试"));
    setWindowIcon(ShellIcons::application());

    tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("TreeView1"));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    refreshButton = new QPushButton(QStringLiteral("刷新列表"), this);
    repairButton = new QPushButton(QStringLiteral("自动修复"), this);
    closeButton = new QPushButton(QStringLiteral("关闭退出"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refreshButton);
    buttons->addWidget(repairButton);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree, 1);
    layout->addLayout(buttons);

    connect(refreshButton, &QPushButton::clicked, this, &frmDebug::refreshList);
    connect(repairButton, &QPushButton::clicked, this, &frmDebug::repair);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    // The size follows the font: a 16-pixel line height gives 352 by 384, enlarged to the layout's
    // size hint when that is bigger, and then fixed.
    const QSize hint = fontMetrics().height() * QSize(22, 24);
    setFixedSize(hint.expandedTo(sizeHint()));
    // Filled once here so the dialog opens with content.
    refreshList();
}

void frmDebug::refreshList() {
    // Cleared first, so a refresh replaces the tree rather than adding to it.
    tree->clear();
    addLines(nullptr, tree, RunStateTree::build(m_source.snapshot()));
    tree->expandAll();
    tree->setFocus();
}

void frmDebug::repair() {
    RunStateRepair::run(m_source, m_boxes);
    refreshList();
}

} // namespace kovani
