#include "services/tmd5.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {

QByteArray UpperHex(const QByteArray& bytes)
{
    TMD5 md5;
    md5.SetInputString(bytes);
    md5.HashString();
    return md5.OutputString;
}

TEST(TMD5, GivesRfc1321TestSuiteDigestsInUpperCase)
{
    struct Case {
        const char* input;
        const char* digest;
    };
    static constexpr Case kCases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(UpperHex(c.input), QByteArray(c.digest)) << "input: " << c.input;
}

TEST(TMD5, MatchesAtTheBoundariesOfTheLastBlock)
{
    for (int length : {55, 56, 57, 63, 64, 65, 119, 120, 128, 1000}) {
        QByteArray input;
        for (int i = 0; i < length; ++i)
            input.append(char('A' + i % 26));
        const QByteArray expected = QCryptographicHash::hash(input, QCryptographicHash::Md5).toHex().toUpper();
        EXPECT_EQ(UpperHex(input), expected) << "length " << length;
    }
}

TEST(TMD5, IncrementalUpdatesGiveTheDigestOfTheWhole)
{
    QByteArray input(100000, '\0');
    for (int i = 0; i < input.size(); ++i)
        input[i] = char((i * 7919) & 0xff);
    MD5_CTX context;
    TMD5::MD5Init(&context);
    // Uneven pieces cross block borders in every way.
    for (qsizetype at = 0, step = 1; at < input.size(); at += step, step = step * 3 % 97 + 1)
        TMD5::MD5Update(&context, reinterpret_cast<const unsigned char*>(input.constData()) + at,
                        std::size_t(std::min(step, input.size() - at)));
    unsigned char digest[16];
    TMD5::MD5Final(digest, &context);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(digest), 16),
              QCryptographicHash::hash(input, QCryptographicHash::Md5));
    for (unsigned char byte : context.buffer)
        EXPECT_EQ(byte, 0) << "context is wiped after the final step";
}

TEST(TMD5, HashStringStopsAtTheFirstZeroByte)
{
    EXPECT_EQ(UpperHex(QByteArray("abc\0def", 7)), UpperHex("abc"));
}

TEST(TMD5, OutputIsEmptyBeforeTheFirstDigest)
{
    TMD5 md5;
    EXPECT_TRUE(md5.OutputString.isEmpty());
    md5.MDString("abc");
    EXPECT_EQ(md5.OutputString, QByteArray("900150983CD24FB0D6963F7D28E17F72"));
}

} // namespace
