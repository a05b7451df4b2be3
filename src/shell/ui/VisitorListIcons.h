// The visitor list's pictures: the entries' image numbers shown as the client's icons.
#pragma once
#include <QIcon>
#include <QIdentityProxyModel>

namespace kovani {

class VisitorListIcons : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit VisitorListIcons(QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QIcon m_visitor;
    QIcon m_header;
};

} // namespace kovani
