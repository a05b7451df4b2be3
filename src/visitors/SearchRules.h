// The search engines known from Plugins/search.xml, and the keyword a referrer address carries for them.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace kovani {

class SearchRules {
public:
    struct Rule {
        QString label;
        QString domain;
        QStringList keyNames; // each as the address has it before the value, e.g. "wd="
    };

    // `path` is read the first time the rules are needed; when no file is there, `fallback` (the copy the
    // client carries) is read instead. A file that fails to load yields no rules and is not read again.
    SearchRules(const QString& path, const QString& fallback = QString());

    // False when the file failed to load.
    bool ensureLoaded();
    const QList<Rule>& rules() const { return m_rules; }

    // Parses a rules document; false when it is not one.
    bool loadFrom(const QByteArray& document);

    // The keyword text of an address: percent-decoded, as UTF-8 when the bytes are valid multi-byte
    // UTF-8 (as most engines send it), else as GBK.
    static QString decodeKeyword(const QString& encoded);

private:
    QString m_path;
    QString m_fallback;
    bool m_tried = false;
    bool m_loaded = false;
    QList<Rule> m_rules;
};

} // namespace kovani
