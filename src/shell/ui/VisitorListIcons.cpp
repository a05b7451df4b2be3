/*
 * Passes every role through from the visitor list model except the decoration role, which it
 * answers from the model's ImageRole with two icons built once in the constructor.
 */
#include "shell/ui/VisitorListIcons.h"

#include "shell/ui/ShellIcons.h"
#include "visitors/VisitorListModel.h"

namespace kovani {

VisitorListIcons::VisitorListIcons(QObject* parent)
    : QIdentityProxyModel(parent), m_visitor(ShellIcons::visitor()), m_header(ShellIcons::header()) {}

QVariant VisitorListIcons::data(const QModelIndex& index, int role) const {
    if (role != Qt::DecorationRole) return QIdentityProxyModel::data(index, role);
    const int image = QIdentityProxyModel::data(index, VisitorListModel::ImageRole).toInt();
    if (image == VisitorListModel::kHeaderImage) return m_header;
    if (image == VisitorListModel::kVisitorImage) return m_visitor;
    // Any other image number gets no icon.
    return {};
}

} // namespace kovani
