// The cipher of the built-in template pictures: plain RC4 over the whole file, keyed with the 16-byte MD5
// digest of a passphrase (its bytes in the Windows-1250 code page, without a terminator).
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class QIODevice;

// Passphrase of the shipped template pictures; the program settings may name another.
inline constexpr char kDefaultTemplatePassphrase[] = "@!~+&^QZ50731_86#=";

class Rc4 {
public:
    explicit Rc4(const QByteArray& key);
    // Enciphers or deciphers in place, continuing the key stream.
    void Apply(char* data, qsizetype length);

private:
    uint8_t s_[256];
    uint8_t i_ = 0, j_ = 0;
};

QByteArray TemplateCipherKey(const QString& passphrase);

// Deciphers the whole file and appends the plain bytes to stream; false for an empty path or passphrase, a
// missing stream or a file that cannot be read.
bool DecryptFileToStream(const QString& path, const QString& passphrase, QIODevice* stream);
// Enciphers source into target, replacing target only once the whole file is written.
bool EncryptFile(const QString& source, const QString& target, const QString& passphrase);
