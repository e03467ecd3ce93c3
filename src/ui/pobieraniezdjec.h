#pragma once
// The question before a photo that a data file names by a web address is downloaded.
#include <QString>

#include "genealogy/yk_baza.h"

class TUiPhotoQuestions : public YK_PhotoQuestions {
public:
    int AskDownloadZdjecie(const QString& address) override;
};

// The database's question text (PobieranieZdjeciaTresc: the address with spaces around its slashes, so that a
// long one can wrap), with the line ends a window here shows.
QString TekstPobieraniaZdjecia(const QString& address);

// The one answerer of the program, put in place with the database.
YK_PhotoQuestions& PhotoQuestions();
