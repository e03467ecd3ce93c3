#pragma once
// The person edit dialog; its fields come later.
#include <QDialog>

class TQ_TrivoletProjekt;

class TFormEdycjaDanychSingle : public QDialog {
    Q_OBJECT
public:
    explicit TFormEdycjaDanychSingle(QWidget* parent = nullptr);

    void SetPerson(int number, int generation, TQ_TrivoletProjekt* projekt)
    {
        Numer = number;
        Pokolenie = generation;
        Projekt = projekt;
        Zapisano = false;
    }

    int Numer = -1;
    int Pokolenie = -1;
    TQ_TrivoletProjekt* Projekt = nullptr;
    bool Zapisano = false;
};
