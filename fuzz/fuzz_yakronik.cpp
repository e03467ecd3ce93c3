// libFuzzer target: any bytes as a Yakronik data file, through the single XML reader and the reader
// that cuts the file into pieces read on several threads. What the pieces read must be what the
// whole read gives.
#include "genealogy/yk_baza.h"
#include "genealogy/yk_import.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    YK_Baza whole;
    QString error;
    const bool wholeOk = ReadYKWhole(bytes, whole, true, error);

    // Small pieces, so that even a small input is cut.
    YK_Baza pieces;
    if (ReadYKInPieces(bytes, pieces, true, 48, 2)) {
        if (!wholeOk || pieces.GetOsobaCount() != whole.GetOsobaCount()
            || pieces.GetRodzinaCount() != whole.GetRodzinaCount()
            || pieces.GetMultimediaCount() != whole.GetMultimediaCount()) {
            std::fprintf(stderr, "pieces read %d/%d/%d, whole read %s %d/%d/%d\n", pieces.GetOsobaCount(),
                         pieces.GetRodzinaCount(), pieces.GetMultimediaCount(), wholeOk ? "ok" : "failed",
                         whole.GetOsobaCount(), whole.GetRodzinaCount(), whole.GetMultimediaCount());
            std::abort();
        }
    }
    return 0;
}
