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
// something other than markup before the root, markup that does not close, elements nested deeper than
// kYKDepthMax): such a document is read
// whole. A true result says nothing about well-formedness; the readers of the parts check that.
// itemName gives the name of a section's items from the section's name (empty when it has none).
bool SplitYKDocument(const QByteArray& bytes, qsizetype pieceBytes, YKSplit& out,
                     QByteArrayView (*itemName)(QByteArrayView section) = nullptr);
