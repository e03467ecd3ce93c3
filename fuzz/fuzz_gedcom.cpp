// libFuzzer target: any bytes through the GEDCOM loader, the record parsers and the dates.
#include "gedcom/gedcom.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    _Gedcom doc;
    doc.messageCallback = [](const QString&) {};
    doc.LoadBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    doc.ParseRecords();
    for (const _Osoba& o : doc.persons) {
        _Osoba copy = o;
        copy.SplitName(doc.agelongTree);
        for (const _event& e : o.events)
            _Gedcom::ConvertDate(e.date);
        doc.FindPersonIndex(o.xref);
        doc.FindPicture(o.primaryPicture);
    }
    return 0;
}
