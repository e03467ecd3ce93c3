// Qt's own dialogs speak Polish once the start-up has installed Qt's translation.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "ui/programstart.h"
#include "ui/tuidialogs.h"
#include "ui_test_support.h"

namespace {

// Button texts without the mnemonic's ampersand.
QStringList ButtonTexts(const QWidget* dialog)
{
    QStringList texts;
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (!button->text().isEmpty())
            texts << QString(button->text()).remove(QLatin1Char('&'));
    return texts;
}

TEST(QtTranslation, StandardButtonsAndFileDialogArePolish)
{
    // Kept so that the check below proves installing Qt's translation changes only the texts, not
    // the default locale and with it number and date formats.
    const QString localeBefore = QLocale().name();
    ASSERT_TRUE(InstallQtTranslation());
    // A repeated call must still report success.
    EXPECT_TRUE(InstallQtTranslation()) << "a second call keeps the one translator";
    EXPECT_EQ(QLocale().name(), localeBefore) << "formats stay the system's";

    QMessageBox plain(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    const QString yes = plain.button(QMessageBox::Yes)->text();
    // Either form passes, with or without the mnemonic ampersand.
    EXPECT_TRUE(yes == QLatin1String("&Tak") || yes == QLatin1String("Tak")) << yes.toStdString();

    // The program's own question, as the user meets it.
    QStringList questionButtons;
    // The lambda finds the message box through the active modal widget and clicks Cancel, which
    // closes it so that Question below returns Cancel.
    InModal(nullptr, [&questionButtons] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        questionButtons = ButtonTexts(box);
        static_cast<QMessageBox*>(box)->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(TQtUiDialogs().Question("Zapisać zmiany?", "Veltrana"), TAnswer::Cancel);
    // Sorted so that the comparison does not depend on the order findChildren yields the buttons.
    questionButtons.sort();
    EXPECT_EQ(questionButtons, (QStringList{"Anuluj", "Nie", "Tak"}));

    QStringList optionButtons;
    InModal(nullptr, [&optionButtons] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        // This dialog is not a QMessageBox, so its Cancel button is reached through the
        // QDialogButtonBox inside it.
        auto* box = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        optionButtons = ButtonTexts(box);
        box->button(QDialogButtonBox::Cancel)->click();
    });
    // Cancel makes ChooseOption return -1.
    EXPECT_EQ(TQtUiDialogs().ChooseOption("Wybór", "Który?", {"pierwszy", "drugi"}), -1);
    EXPECT_TRUE(optionButtons.contains("Anuluj")) << optionButtons.join(", ").toStdString();

    QFileDialog files(nullptr, QString(), QDir::homePath());
    // Only Qt's own widget dialog has QLabel children whose translated texts can be read here.
    files.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel* label : files.findChildren<QLabel*>())
        labels << label->text();
    // Both checks are needed: the English label is gone and the Polish one is there.
    EXPECT_FALSE(labels.contains("Look in:")) << labels.join(", ").toStdString();
    EXPECT_TRUE(labels.contains("Szukaj w:")) << labels.join(", ").toStdString();
}

} // namespace
