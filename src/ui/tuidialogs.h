#pragma once
// The one way the windows ask the user something or show something outside the program: message boxes,
// questions, file dialogs and opening files or web pages. Tests put their own answers in its place.
#include <QString>
#include <QStringList>
#include <QUrl>

#include "project/pp_settings.h"

class QWidget;

enum class TAnswer { Yes, No, Cancel };

class TUiDialogs {
public:
    virtual ~TUiDialogs() = default;
    virtual void Message(const QString& text) = 0;
    // A Yes/No/Cancel question.
    virtual TAnswer Question(const QString& text, const QString& caption) = 0;
    // The chosen file, or empty text when the user cancelled.
    virtual QString OpenFile(const QString& folder, const QString& filter, const QString& title) = 0;
    virtual QString SaveFile(const QString& folder, const QString& fileName, const QString& filter,
                             const QString& defaultSuffix, const QString& title) = 0;
    // The chosen folder, or empty text when the user cancelled; dialogs that offer no folders cancel.
    virtual QString ChooseFolder(const QString& folder, const QString& title) { return {}; }
    // A file in the program meant for it, or a web page in the browser.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // The colour dialog started on colour; false, colour unchanged, when the user cancelled.
    virtual bool ChooseColour(TColor& colour) { return false; }
    // One of several options as radio buttons under OK and Cancel, the first preselected: the chosen index,
    // or -1 when the user cancelled.
    virtual int ChooseOption(const QString& title, const QString& content, const QStringList& options) = 0;
    // A question answered by one of its own buttons: the index of the button pressed, or -1 when the box was
    // closed otherwise; dialogs that offer no such boxes close it.
    virtual int ChooseButton(const QString& title, const QString& content, const QStringList& buttons) { return -1; }
};

// Message boxes, file dialogs and the desktop's default programs.
class TQtUiDialogs : public TUiDialogs {
public:
    explicit TQtUiDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    void Message(const QString& text) override;
    TAnswer Question(const QString& text, const QString& caption) override;
    QString OpenFile(const QString& folder, const QString& filter, const QString& title) override;
    QString SaveFile(const QString& folder, const QString& fileName, const QString& filter,
                     const QString& defaultSuffix, const QString& title) override;
    QString ChooseFolder(const QString& folder, const QString& title) override;
    bool OpenUrl(const QUrl& url) override;
    bool ChooseColour(TColor& colour) override;
    int ChooseOption(const QString& title, const QString& content, const QStringList& options) override;
    int ChooseButton(const QString& title, const QString& content, const QStringList& buttons) override;

private:
    QWidget* m_parent;
};

// The dialogs in use; the Qt ones unless a test set others.
TUiDialogs& UiDialogs();
// Puts dialogs in place (not owned); null goes back to the Qt ones.
void SetUiDialogs(TUiDialogs* dialogs);
// Opens a web page in the browser; when none opens it, a message gives the address to type by hand.
void OpenWebPage(const QUrl& url);
