// Cuts a data file's bytes into pieces that separate XML readers can parse at once: the contents of the root's
// child elements (the sections) split between whole child elements, and the rest of the document, the skeleton.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// How deep elements may nest in a data file, the root at level 1. Real files nest four levels deep (root,
// section, item, and nothing below); the bound leaves room for what another program might add, and keeps what
// a reader holds for the open elements small whatever the file.
constexpr int kYKDepthMax = 32;

// How many attributes an element of a data file may have. A person has about 35 (its fields, the attribute list
// and a ROD_i for each marriage), a family 11 and one or two for each child (DZI_i, DZI_i_ADOP): a family of a
// few hundred children stays under a thousand. The XML reader compares each attribute of an element with all
// those before it: the bound keeps that to some 30 ms for the largest element.
constexpr int kYKAttributesMax = 4096;

// How many attributes a document type may declare in all. Data files declare none; the XML reader compares each
// declared one with those before it, and walks them all at every element it reads: 4,096 make a file of 100,000
// persons take several times as long, 256 hardly longer.
constexpr int kYKDeclaredAttributesMax = 256;

// The first place where a document gives an element more than kYKAttributesMax attributes, or its document
// type declares more than kYKDeclaredAttributesMax in all; line 0 when there is none. Found in the bytes (an
// encoding that keeps ASCII) as the XML reader will read them, before it reads them.
struct YKAttributeFlood {
    qint64 line = 0;       // of the start tag or of the declaration that passes the bound, from 1
    bool declared = false; // in the document type
};
YKAttributeFlood FindYKAttributeFlood(QByteArrayView bytes);

struct YKSplit {
    // A child element of the root; [begin, end) is its content in the document (empty for <X/>).
    struct Section {
        QByteArray name;
        qsizetype begin = 0;
        qsizetype end = 0;
    };
    // A run of whole elements (and the text between them) of one section.
    struct Piece {
        int section = 0;
        qsizetype begin = 0;
        qsizetype end = 0;
        qsizetype items = 0; // its elements named as the section's items (see SplitYKDocument)
    };

    QByteArray skeleton; // the document without the sections' contents
    std::vector<Section> sections;
    std::vector<Piece> pieces; // in document order
};

// False when the bytes are not of the plain shape the split understands (a document type declaration,
// something other than markup before the root, anything but blanks, comments and instructions after it, markup
// that does not close, elements nested deeper than kYKDepthMax or with more than kYKAttributesMax attributes):
// such a document is read whole. A true result says nothing about well-formedness; the readers of the parts
// check that.
// itemName gives the name of a section's items from the section's name (empty when it has none).
bool SplitYKDocument(const QByteArray& bytes, qsizetype pieceBytes, YKSplit& out,
                     QByteArrayView (*itemName)(QByteArrayView section) = nullptr);
