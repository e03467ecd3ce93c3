#pragma once
// An ordered text-to-text map with a cursor: form fields of an HTTP post and the reply keys a caller
// wants. Keys are unique and ordered by their UTF-16 code units, case-sensitive.

#include <QString>
#include <map>

class UTILStrStrList {
public:
    UTILStrStrList();

    // Inserts the pair when the key is absent; an existing key keeps its value.
    void Add(const QString& key, const QString& value);
    // Leaves the cursor on the key when it is present.
    bool Contains(const QString& key);
    QString ValueOf(const QString& key) const;
    int Count() const;
    // Key and value of the index-th pair in key order; empty when out of range.
    QString KeyAt(int index) const;
    QString ValueAt(int index) const;
    void SetValueAt(int index, const QString& value);

private:
    struct Ordinal {
        bool operator()(const QString& a, const QString& b) const
        {
            return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) < 0;
        }
    };
    using Map = std::map<QString, QString, Ordinal>;

    Map::const_iterator At(int index) const;

    Map map_;
    Map::iterator cursor_;
};
