// Turning a photo entry into a usable file: paths relative to the data file, and photos named by
// an internet address, downloaded into the cache folder after the user agrees.
#pragma once

#include "genealogy/yk_baza.h"

#include <QString>

extern const QString kPobieranieTytul;       // "Pobieranie zdjęć z internetu", title of the question
extern const qint64 kZdjecieMaxBytes;        // a larger download is no photo
// The question's content for an address, with blanks around its "/" so that long addresses can wrap.
QString PobieranieZdjeciaTresc(const QString& address);

// "[#]\a\b.jpg" becomes <folder of the imported file>/multimedia/a/b.jpg; another relative path is the file of that
// path beside the imported file when there is one, and as written otherwise; anything else is unchanged.
QString ResolveMultimediaPath(const YK_Baza& baza, const QString& path);

// The cache file's extension: ".jpg", ".jpeg", ".png", ".gif" or ".bmp" from the end of the address's
// path (lower case); empty when the address is no http/https address or names no picture that way.
QString PhotoAddressExtension(const QString& address);
