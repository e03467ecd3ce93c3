// Stands in for the GEDCOM conversion until it is built: delete this file when YK_Baza::ConvertGedcom is
// defined in src/gedcom/.
#include "genealogy/yk_baza.h"

bool YK_Baza::ConvertGedcom(const QString& fileName, bool loadPhotos)
{
    Q_UNUSED(loadPhotos);
    LastError = QStringLiteral("Wczytywanie plików GEDCOM nie jest jeszcze dostępne: %1").arg(fileName);
    return false;
}
