#pragma once
// MD5 message digest (RFC 1321) of a byte string, given as 32 upper-case hexadecimal characters.

#include <QByteArray>
#include <array>
#include <cstdint>

struct MD5_CTX {
    std::uint32_t state[4];
    std::uint32_t count[2]; // bits hashed, low word first, modulo 2^64
    unsigned char buffer[64];
};

class TMD5 {
public:
    TMD5() = default;

    QByteArray InputString;
    QByteArray OutputString; // empty before the first digest

    void SetInputString(const QByteArray& value) { InputString = value; }
    QByteArray GetInputString() const { return InputString; }

    // Digests InputString up to its first zero byte, as MDString does.
    void HashString();
    // Digests the bytes up to the first zero byte and sets OutputString.
    void MDString(const char* text);

    // Whole digest of any bytes, zero bytes included.
    static std::array<unsigned char, 16> Digest(const QByteArray& bytes);
    static QByteArray ToHexUpper(const std::array<unsigned char, 16>& digest);

    static void MD5Init(MD5_CTX* context);
    static void MD5Update(MD5_CTX* context, const unsigned char* input, std::size_t inputLen);
    static void MD5Final(unsigned char digest[16], MD5_CTX* context);

private:
    static void MD5Transform(std::uint32_t state[4], const unsigned char block[64]);
    static void Encode(unsigned char* output, const std::uint32_t* input, std::size_t len);
    static void Decode(std::uint32_t* output, const unsigned char* input, std::size_t len);
};
