// The key/value store behind project and template files: "Section_Key=Value" lines,
// one Sync call per value that either reads it (load) or appends it (save).
#pragma once

#include <QString>
#include <QStringList>

using TColor = int;  // 0x00BBGGRR, red in the lowest byte

class PP_Settings
{
public:
    QStringList Lines;         // every line of the file, in file order
    QStringList SectionCache;  // lines of the section being read; empty outside a section
    int BladOdczytu = 0;       // the system's error number when LoadFromFile could not read the file, else 0

    // Replaces Lines with the file's lines; false (nothing changed) when it cannot be read. utf16Text, when
    // given, tells whether the file is UTF-16 LE text, as SaveToFile writes it, with or without the mark FF FE.
    bool LoadFromFile(const QString& path, bool* utf16Text = nullptr);
    // Writes Lines as UTF-16 LE with BOM and CR LF, whole or not at all (AtomicFile); never a file over the size
    // LoadFromFile reads (the file is then left as it was). error, when given, receives the reason as a Polish
    // sentence.
    bool SaveToFile(const QString& path, QString* error = nullptr) const;
    void Clear();

    // Lookups then see only lines starting exactly with prefix (all lines when none does).
    void BeginSection(const QString& prefix);
    void EndSection();

    QString GetString(const QString& section, const QString& key, const QString& def) const;
    int GetInt(const QString& section, const QString& key, int def) const;
    bool GetBool(const QString& section, const QString& key, bool def) const;
    double GetDouble(const QString& section, const QString& key, double def) const;
    bool KeyExists(const QString& section, const QString& key) const;

    void SyncString(bool load, const QString& section, const QString& key, const QString& def, QString& value);
    void SyncInt(bool load, const QString& section, const QString& key, int def, int& value);
    void SyncColor(bool load, const QString& section, const QString& key, TColor def, TColor& value);
    void SyncBool(bool load, const QString& section, const QString& key, bool def, bool& value);
    void SyncDouble(bool load, const QString& section, const QString& key, double def, double& value);

    // The text a double is stored as: shortest general form, "#" as decimal mark.
    static QString FormatDouble(double value);

private:
    static QString MakeName(const QString& section, const QString& key);
    // The value of the first line named name (case ignored); false when there is none.
    bool Find(const QString& name, QString* value) const;
    void Append(const QString& section, const QString& key, const QString& value);
};
