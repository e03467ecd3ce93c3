#pragma once
// The chart settings window. Its pages come later; the main window already prepares, shows and reads it.
#include <QDialog>

class TQ_TrivoletProjekt;

class TFormUstawienia : public QDialog {
    Q_OBJECT
public:
    explicit TFormUstawienia(QWidget* parent = nullptr);

    // The page set shown: 1 import, 2 general, 3 background, 4 finish, 5 title and footer, 6 preferences, 7 colours.
    void UstawTryb(int tryb) { Tryb = tryb; }
    void UstawProjekt(TQ_TrivoletProjekt* projekt) { Projekt = projekt; }
    // Fills the chart positions from the proband chosen for the import.
    void WczytajDanePrzodkow(QObject* sender);

    int Tryb = 0;
    TQ_TrivoletProjekt* Projekt = nullptr;
    // The window changed the project.
    bool Zastosowano = false;
    int ProbantID = -1;
};
