#include "genealogy/yk_import_split.h"

#include <cstring>
#include <string_view>

namespace {

// Finds markup in bytes of an ASCII-compatible encoding. Positions are byte offsets; -1 means "not found".
class Scanner {
public:
    explicit Scanner(QByteArrayView bytes)
        : data_(bytes.constData())
        , size_(bytes.size())
    {
    }

    qsizetype Size() const { return size_; }
    char At(qsizetype pos) const { return data_[pos]; }

    bool StartsWith(qsizetype pos, std::string_view text) const
    {
        return pos + qsizetype(text.size()) <= size_ && std::memcmp(data_ + pos, text.data(), text.size()) == 0;
    }

    qsizetype NextTagOpen(qsizetype pos) const
    {
        const void* hit = std::memchr(data_ + pos, '<', size_t(size_ - pos));
        return hit ? static_cast<const char*>(hit) - data_ : -1;
    }

    // One past the end of the first occurrence of text at or after pos.
    qsizetype After(qsizetype pos, std::string_view text) const
    {
        const size_t hit = std::string_view(data_, size_t(size_)).find(text, size_t(pos));
        return hit == std::string_view::npos ? -1 : qsizetype(hit + text.size());
    }

    // From just after "<" or "</" to one past the closing ">", stepping over quoted values (which may hold ">").
    // Each quoted value is an attribute's: values counts them, also in a tag that does not close.
    qsizetype TagEnd(qsizetype pos, bool& selfClosing, qsizetype& values) const
    {
        while (pos < size_) {
            const char c = data_[pos];
            if (c == '"' || c == '\'') {
                ++values;
                pos = LiteralEnd(pos);
                if (pos < 0)
                    return -1;
            } else if (c == '>') {
                selfClosing = data_[pos - 1] == '/';
                return pos + 1;
            } else if (c == '<') {
                return -1;
            } else {
                ++pos;
            }
        }
        return -1;
    }

    // One past the quote that closes the one at pos, or -1.
    qsizetype LiteralEnd(qsizetype pos) const
    {
        const void* quote = std::memchr(data_ + pos + 1, data_[pos], size_t(size_ - pos - 1));
        return quote ? static_cast<const char*>(quote) - data_ + 1 : -1;
    }

    // From just after "<!DOCTYPE" to one past its end, or -1. declared counts the attributes that its
    // declarations of attribute lists declare; floodAt becomes the declaration where they pass the bound.
    qsizetype DoctypeEnd(qsizetype pos, qsizetype& declared, qsizetype& floodAt) const
    {
        bool subset = false;
        while (pos >= 0 && pos < size_) {
            const char c = data_[pos];
            if (c == '"' || c == '\'') {
                pos = LiteralEnd(pos);
            } else if (!subset) {
                if (c == '>')
                    return pos + 1;
                subset = c == '[';
                ++pos;
            } else if (const qsizetype other = SkipOther(pos); other != 0) {
                pos = other;
            } else if (StartsWith(pos, "<!ATTLIST")) {
                const qsizetype at = pos;
                pos = AttlistEnd(pos + 9, declared);
                if (declared > kYKDeclaredAttributesMax && floodAt < 0)
                    floodAt = at;
            } else {
                subset = c != ']';
                ++pos;
            }
        }
        return -1;
    }

    // Each declared attribute ends in its default: #REQUIRED, #IMPLIED or a quoted value (after #FIXED or not).
    qsizetype AttlistEnd(qsizetype pos, qsizetype& declared) const
    {
        while (pos >= 0 && pos < size_) {
            const char c = data_[pos];
            if (c == '"' || c == '\'') {
                ++declared;
                pos = LiteralEnd(pos);
            } else if (c == '>') {
                return pos + 1;
            } else {
                if (StartsWith(pos, "#REQUIRED") || StartsWith(pos, "#IMPLIED"))
                    ++declared;
                ++pos;
            }
        }
        return -1;
    }

    // The line of pos, from 1, as the XML reader counts lines: CR LF, CR and LF each end one.
    qint64 LineOf(qsizetype pos) const
    {
        qint64 line = 1;
        for (qsizetype i = 0; i < pos; ++i) {
            if (data_[i] == '\n' || (data_[i] == '\r' && (i + 1 >= size_ || data_[i + 1] != '\n')))
                ++line;
        }
        return line;
    }

    QByteArrayView NameAt(qsizetype pos) const
    {
        qsizetype end = pos;
        while (end < size_ && data_[end] != '/' && data_[end] != '>' && data_[end] != ' ' && data_[end] != '\t'
               && data_[end] != '\r' && data_[end] != '\n')
            ++end;
        return QByteArrayView(data_ + pos, end - pos);
    }

    // Comments, CDATA and processing instructions: one past their end; 0 when the markup is none of these,
    // -1 when it does not end.
    qsizetype SkipOther(qsizetype lt) const
    {
        if (StartsWith(lt, "<!--"))
            return After(lt + 4, "-->");
        if (StartsWith(lt, "<![CDATA["))
            return After(lt + 9, "]]>");
        if (StartsWith(lt, "<?"))
            return After(lt + 2, "?>");
        return 0;
    }

private:
    const char* data_;
    qsizetype size_;
};

constexpr qsizetype kNone = -1;

// Open elements within a section's content: below the root and the section.
constexpr int kSectionDepthMax = kYKDepthMax - 2;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads the content of a section from its start, cutting it into pieces of about pieceBytes after whole
// elements; returns the position of the section's end tag (after: one past that tag), or kNone.
qsizetype ScanSection(const Scanner& s, qsizetype begin, qsizetype pieceBytes, int section, QByteArrayView itemName,
                      std::vector<YKSplit::Piece>& pieces, qsizetype& after)
{
    int depth = 0;
    qsizetype items = 0;
    qsizetype pieceBegin = begin;
    qsizetype pos = begin;
    for (;;) {
        const qsizetype lt = s.NextTagOpen(pos);
        if (lt < 0)
            return kNone;
        qsizetype end = s.SkipOther(lt);
        bool itemEnds = depth == 0;
        if (end == 0) {
            bool selfClosing = false;
            qsizetype attributes = 0;
            if (s.StartsWith(lt, "<!"))
                return kNone; // a document type declaration or other markup that the split does not know
            if (s.StartsWith(lt, "</")) {
                end = s.TagEnd(lt + 2, selfClosing, attributes);
                if (end < 0)
                    return kNone;
                if (depth == 0) {
                    after = end;
                    if (lt > pieceBegin)
                        pieces.push_back({section, pieceBegin, lt, items});
                    return lt;
                }
                itemEnds = --depth == 0;
            } else {
                end = s.TagEnd(lt + 1, selfClosing, attributes);
                if (end < 0 || attributes > kYKAttributesMax)
                    return kNone;
                if (depth == 0 && !itemName.isEmpty() && s.NameAt(lt + 1) == itemName)
                    ++items;
                if (!selfClosing && ++depth > kSectionDepthMax)
                    return kNone;
            }
        }
        if (end < 0)
            return kNone;
        pos = end;
        if (itemEnds && depth == 0 && pos - pieceBegin >= pieceBytes) {
            pieces.push_back({section, pieceBegin, pos, items});
            pieceBegin = pos;
            items = 0;
        }
    }
}

// The root's start tag: one past its end, or kNone; rootEmpty for <Root/>.
qsizetype SkipProlog(const Scanner& s, bool& rootEmpty)
{
    qsizetype pos = s.StartsWith(0, "\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (pos < s.Size() && IsBlank(s.At(pos)))
            ++pos;
        if (pos >= s.Size() || s.At(pos) != '<')
            return kNone;
        const qsizetype end = s.SkipOther(pos);
        if (end < 0 || s.StartsWith(pos, "<![CDATA["))
            return kNone;
        if (end > 0) {
            pos = end;
            continue;
        }
        if (s.StartsWith(pos, "<!") || s.StartsWith(pos, "</"))
            return kNone;
        qsizetype attributes = 0;
        const qsizetype rootEnd = s.TagEnd(pos + 1, rootEmpty, attributes);
        return attributes > kYKAttributesMax ? kNone : rootEnd;
    }
}

// After the root: nothing but blanks, comments and instructions, which the XML reader of the skeleton reads
// without a split having looked at them. Anything else breaks the document, and the whole read says where.
bool OnlyMiscFollows(const Scanner& s, qsizetype pos)
{
    for (;;) {
        while (pos < s.Size() && IsBlank(s.At(pos)))
            ++pos;
        if (pos >= s.Size())
            return true;
        if (!s.StartsWith(pos, "<!--") && !s.StartsWith(pos, "<?"))
            return false;
        pos = s.SkipOther(pos);
        if (pos < 0)
            return false;
    }
}

} // namespace

bool SplitYKDocument(const QByteArray& bytes, qsizetype pieceBytes, YKSplit& out,
                     QByteArrayView (*itemName)(QByteArrayView section))
{
    out = YKSplit();
    const Scanner s(bytes);
    bool rootEmpty = false;
    qsizetype pos = SkipProlog(s, rootEmpty);
    if (pos < 0)
        return false;
    qsizetype copied = 0; // the skeleton holds the bytes before this, less the sections' contents
    while (!rootEmpty) {
        const qsizetype lt = s.NextTagOpen(pos);
        if (lt < 0)
            return false;
        qsizetype end = s.SkipOther(lt);
        if (end < 0)
            return false;
        if (end > 0) {
            pos = end;
            continue;
        }
        if (s.StartsWith(lt, "<!"))
            return false;
        bool selfClosing = false;
        qsizetype attributes = 0;
        if (s.StartsWith(lt, "</")) { // the root's end tag
            const qsizetype after = s.TagEnd(lt + 2, selfClosing, attributes);
            if (after < 0 || !OnlyMiscFollows(s, after))
                return false;
            break;
        }
        end = s.TagEnd(lt + 1, selfClosing, attributes);
        if (end < 0 || attributes > kYKAttributesMax)
            return false;
        YKSplit::Section section{s.NameAt(lt + 1).toByteArray(), end, end};
        if (!selfClosing) {
            const QByteArrayView items = itemName ? itemName(section.name) : QByteArrayView();
            section.end = ScanSection(s, end, pieceBytes, int(out.sections.size()), items, out.pieces, end);
            if (section.end < 0)
                return false;
            out.skeleton.append(bytes.constData() + copied, section.begin - copied);
            copied = section.end;
        }
        out.sections.push_back(std::move(section));
        pos = end;
    }
    out.skeleton.append(bytes.constData() + copied, bytes.size() - copied);
    return true;
}

YKAttributeFlood FindYKAttributeFlood(QByteArrayView bytes)
{
    const Scanner s(bytes);
    qsizetype declared = 0;
    for (qsizetype pos = 0; pos >= 0;) {
        const qsizetype lt = s.NextTagOpen(pos);
        if (lt < 0)
            return {};
        pos = s.SkipOther(lt);
        if (pos != 0)
            continue;
        if (s.StartsWith(lt, "<!DOCTYPE")) {
            qsizetype floodAt = -1;
            pos = s.DoctypeEnd(lt + 9, declared, floodAt);
            if (floodAt >= 0)
                return {s.LineOf(floodAt), true};
        } else if (s.StartsWith(lt, "<!") || s.StartsWith(lt, "</")) {
            pos = lt + 2; // no attributes: the XML reader refuses what is not an end tag
        } else {
            bool selfClosing = false;
            qsizetype attributes = 0;
            pos = s.TagEnd(lt + 1, selfClosing, attributes);
            if (attributes > kYKAttributesMax)
                return {s.LineOf(lt), false};
        }
    }
    return {}; // markup that never ends: the XML reader stops there
}
