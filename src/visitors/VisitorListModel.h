// The content of the visitor list: the header entry and one entry per visitor, kept sorted by text.
#pragma once
#include <QAbstractListModel>
#include <QCollator>
#include <QHash>

#include <memory>
#include <vector>

namespace kovani {

class VisitorListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KeyRole = Qt::UserRole, // "Kefu" for the header, "V" + visitor number for a visitor
        ImageRole,              // index into the list's image list
        SelectedImageRole,
    };

    static const QString kHeaderKey;  // "Kefu"
    static const QString kHeaderText; // "网站访客列表"
    static constexpr int kHeaderImage = 3;
    static constexpr int kVisitorImage = 1;

    explicit VisitorListModel(QObject* parent = nullptr);
    ~VisitorListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Empties the list and adds the header entry.
    void reset();
    bool contains(const QString& key) const { return m_keys.contains(key); }
    // Adds an entry at its place in the text order; false when the key is already there.
    bool add(const QString& key, const QString& text, int image, int selectedImage);
    // False when no entry has the key.
    bool remove(const QString& key);
    // Position of the entry with this key, or -1.
    int rowOf(const QString& key) const;
    QString keyAt(int row) const;
    QString textAt(int row) const;

private:
    // One distinct entry text, shared by every entry that shows it. Visitors' texts are few (a place and
    // "访客"), so entries are ordered by comparing two numbers instead of collation keys.
    struct Text {
        QString text;
        QCollatorSortKey sortKey;
        quint64 rank; // ascending in text order, with gaps for texts that come later
        int uses;
    };
    struct Entry {
        Text* text;
        quint64 tie; // orders entries of equal text, from the key
        QString key;
        int image;
        int selectedImage;
    };
    struct Position {
        size_t block;
        size_t offset;
        int row;
    };
    struct Block {
        std::vector<Entry> entries;
        // Copied from the last entry, so that finding the block of an entry reads only the block array.
        const Text* lastText = nullptr;
        quint64 lastTie = 0;
        void refresh() {
            lastText = entries.back().text;
            lastTie = entries.back().tie;
        }
    };

    Block& newBlock(size_t at);
    Text* internText(const QString& text);
    void releaseText(Text* text);
    void renumberTexts();
    static quint64 tieOf(const QString& key);
    // Where an entry with this text, tie and key stands or would stand.
    Position positionOf(const Text* text, quint64 tie, const QString& key) const;
    const Entry* entryAt(int row) const;

    // Rows before the block: a Fenwick tree over the blocks' sizes, so that finding a row does not walk
    // every block before it.
    int rowsBefore(size_t block) const;
    void countRows(size_t block, int delta);
    void recountRows();

    // Entries in text order, cut into short blocks so that adding or removing one among thousands moves
    // only a few entries.
    static constexpr size_t kBlockSize = 16;
    QCollator m_collator;
    std::vector<Block> m_blocks;
    std::vector<int> m_rowTree; // 1-based
    int m_count = 0;
    QHash<QString, Text*> m_keys;                // key -> text of its entry
    QHash<QString, Text*> m_texts;               // text -> its record
    std::vector<std::unique_ptr<Text>> m_byRank; // texts in text order
};

} // namespace kovani
