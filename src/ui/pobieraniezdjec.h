#pragma once
// The question before a photo that a data file names by a web address is downloaded, and the window shown
// while a download takes long.
#include <QDialog>
#include <QString>

#include "genealogy/yk_baza.h"

class QLabel;
class QNetworkReply;
class QPushButton;

class TUiPhotoQuestions : public YK_PhotoQuestions {
public:
    int AskDownloadZdjecie(const QString& address) override;
};

// The database's question text (PobieranieZdjeciaTresc: the address with spaces around its slashes, so that a
// long one can wrap), with the line ends a window here shows.
QString TekstPobieraniaZdjecia(const QString& address);

// The one answerer of the program, put in place with the database.
YK_PhotoQuestions& PhotoQuestions();

// "Pobieranie zdjęcia z internetu..." with "Przerwij"; modal, so nothing else is done meanwhile, but the user
// always has a way out.
class TFormPobieranieZdjecia : public QDialog {
public:
    explicit TFormPobieranieZdjecia(QWidget* parent = nullptr);

    QLabel* Label;
    QPushButton* ButtonPrzerwij;
};

// Shows the window until the reply finishes (true) or the user stops the download (false); the program's
// gHttpSlowDownload.
bool CzekajNaPobranieZdjecia(QNetworkReply& reply);
