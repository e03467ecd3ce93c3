#pragma once
// The placement's questions asked through the program's dialogs.
#include "genealogy/przodkowie.h"

class TUiPrzodkowiePytania : public TQ_PrzodkowiePytania {
public:
    bool UkrytyProbantBezZwiazku(const QString& text, const QString& caption) override;
    int WybierzZwiazek(const QString& title, const QString& content, const QStringList& partners) override;
};
