#pragma once
// How a failed comparison shows our text types: as quoted text, never as the bytes of the object. Every test
// target includes this header first (see tests/CMakeLists.txt), so that no test can miss it.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QStringView>
#include <cstdio>
#include <ostream>

namespace text_printers {

// UTF-8 as it stands; control characters, DEL and the quote escaped, so that blanks and line breaks show.
inline void PrintQuoted(QStringView text, std::ostream* os)
{
    *os << '"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'"': *os << "\\\""; break;
        case u'\\': *os << "\\\\"; break;
        case u'\n': *os << "\\n"; break;
        case u'\r': *os << "\\r"; break;
        case u'\t': *os << "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char code[8];
                std::snprintf(code, sizeof code, "\\x%02X", unsigned(c));
                *os << code;
            } else {
                // A whole surrogate pair goes out as one character.
                const qsizetype n = QChar::isHighSurrogate(c) && i + 1 < text.size() ? 2 : 1;
                *os << text.mid(i, n).toUtf8().constData();
                i += n - 1;
            }
        }
    }
    *os << '"';
}

} // namespace text_printers

inline void PrintTo(QStringView text, std::ostream* os)
{
    text_printers::PrintQuoted(text, os);
}

inline void PrintTo(const QString& text, std::ostream* os)
{
    text_printers::PrintQuoted(text, os);
}

inline void PrintTo(QChar c, std::ostream* os)
{
    char code[16];
    std::snprintf(code, sizeof code, " (U+%04X)", unsigned(c.unicode()));
    text_printers::PrintQuoted(QStringView(&c, 1), os);
    *os << code;
}

// Bytes that are UTF-8 print as their text; others with every byte outside printable ASCII as \xNN.
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) {
        text_printers::PrintQuoted(text, os);
        return;
    }
    *os << "bytes \"";
    for (const char b : bytes) {
        const unsigned char u = static_cast<unsigned char>(b);
        if (u >= 0x20 && u < 0x7F && u != '"' && u != '\\') {
            *os << b;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", unsigned(u));
            *os << code;
        }
    }
    *os << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *os << (i == 0 ? " " : ", ");
        text_printers::PrintQuoted(list[i], os);
    }
    *os << (list.isEmpty() ? "}" : " }");
}
