/*
 * Puts the placement's two questions to the user through whichever dialogs UiDialogs() returns.
 */
#include "ui/przodkowiepytania.h"

#include "ui/tuidialogs.h"

bool TUiPrzodkowiePytania::UkrytyProbantBezZwiazku(const QString& text, const QString& caption)
{
    // No and Cancel both answer false.
    return UiDialogs().Question(text, caption) == TAnswer::Yes;
}

int TUiPrzodkowiePytania::WybierzZwiazek(const QString& title, const QString& content, const QStringList& partners)
{
    return UiDialogs().ChooseOption(title, content, partners);
}
