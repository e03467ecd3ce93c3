// The store of the built-in template pictures (backgrounds "tlo_<n>.shp", corners "naroznik_<n>.shp"):
// enciphered files in the templates folder, deciphered into memory when first asked for and kept for the run.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

struct TQ_FileTemplate {
    QByteArray Data;
    int Size = 0;  // 0: the picture could not be read
    QString Name;
};

class TQ_FileTemplates {
public:
    QString Folder;  // ends in "/"
    std::vector<std::unique_ptr<TQ_FileTemplate>> Cache;
    QString Passphrase;

    void SetFolder(const QString& folder);
    void SetPassphrase(const QString& passphrase) { Passphrase = passphrase; }
    // Sets the passphrase and enciphers the plain pictures lying in the folder into their ".shp" files; false
    // when one of them could not be enciphered. The build does this; the program only reads the store.
    bool EncryptPlainPictures(const QString& passphrase);
    // The cached picture of that name (exact match), deciphering it first when load is set; null when it is
    // not cached and load is not set. A picture that cannot be read is cached with Size 0 and not tried again.
    // When Passphrase gives no PNG or JPEG, the built-in passphrase is tried.
    TQ_FileTemplate* GetTemplate(const QString& name, bool load);
    int Count() const { return int(Cache.size()); }
    TQ_FileTemplate* Item(int index) const { return Cache.at(size_t(index)).get(); }

private:
    QString PathOf(const QString& name) const;
};
