/*
 * RC4 key scheduling and key stream, the MD5 key made from a passphrase, and chunked deciphering
 * of a file into a stream or enciphering into another file.
 */
#include "project/cryptograph.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringEncoder>

#include <utility>

#include "services/atomic_file.h"

namespace {
constexpr qsizetype kChunkBytes = 1000;
}

Rc4::Rc4(const QByteArray& key)
{
    for (int k = 0; k < 256; ++k)
        s_[k] = uint8_t(k);
    if (key.isEmpty())
        return;
    // RC4 key scheduling: the key bytes repeat cyclically over all 256 steps, and j wraps modulo
    // 256 through uint8_t.
    uint8_t j = 0;
    for (int k = 0; k < 256; ++k) {
        j = uint8_t(j + s_[k] + uint8_t(key[k % key.size()]));
        std::swap(s_[k], s_[j]);
    }
}

// i_ and j_ persist between calls, so applying chunk after chunk gives the same bytes as one call
// over the whole file. The same Rc4 object must see the chunks in file order.
void Rc4::Apply(char* data, qsizetype length)
{
    for (qsizetype n = 0; n < length; ++n) {
        i_ = uint8_t(i_ + 1);
        j_ = uint8_t(j_ + s_[i_]);
        std::swap(s_[i_], s_[j_]);
        data[n] = char(uint8_t(data[n]) ^ s_[uint8_t(s_[i_] + s_[j_])]);
    }
}

QByteArray TemplateCipherKey(const QString& passphrase)
{
    // The pictures were enciphered on Polish Windows, where the ANSI code page is Windows-1250.
    QStringEncoder encoder("windows-1250");
    // Without a Windows-1250 codec, the passphrase's Latin-1 bytes are used instead.
    QByteArray bytes = encoder.isValid() ? QByteArray(encoder.encode(passphrase)) : passphrase.toLatin1();
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

bool DecryptFileToStream(const QString& path, const QString& passphrase, QIODevice* stream)
{
    if (path.isEmpty() || passphrase.isEmpty() || !stream)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Rc4 cipher(TemplateCipherKey(passphrase));
    QByteArray chunk;
    do {
        // The loop ends after a chunk shorter than kChunkBytes. A file whose size is a multiple of
        // 1000 ends with one empty read.
        chunk = file.read(kChunkBytes);
        cipher.Apply(chunk.data(), chunk.size());
        // Chunks already written stay in stream when a later write fails.
        if (stream->write(chunk) != chunk.size())
            return false;
    } while (chunk.size() == kChunkBytes);
    return file.error() == QFileDevice::NoError;
}

bool EncryptFile(const QString& source, const QString& target, const QString& passphrase)
{
    if (source.isEmpty() || target.isEmpty() || passphrase.isEmpty())
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    AtomicFile out(target);
    if (!out.Open())
        return false;
    Rc4 cipher(TemplateCipherKey(passphrase));
    QByteArray chunk;
    do {
        chunk = in.read(kChunkBytes);
        cipher.Apply(chunk.data(), chunk.size());
        if (!out.Write(chunk))
            return false;
    } while (chunk.size() == kChunkBytes);
    // Commit comes only after the last chunk and a clean read, so a failed read or write returns
    // without committing.
    return in.error() == QFileDevice::NoError && out.Commit();
}
