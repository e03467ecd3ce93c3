#pragma once
// The quick-start window: a short help page shown at start until the user turns it off.
#include <QDialog>

class QCheckBox;
class QLabel;

class TFormStartProgram : public QDialog {
    Q_OBJECT
public:
    explicit TFormStartProgram(QWidget* parent = nullptr);

    QCheckBox* AdvOfficeCheckBoxPokaz = nullptr;
    QLabel* HelpLabel = nullptr;

    // The help text as rich text.
    static QString HelpText();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};
