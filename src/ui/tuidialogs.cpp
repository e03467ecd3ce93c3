#include "ui/tuidialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMessageFrameWidth = 120;  // the box's icon, margins and frame beside its text
// Below this the message box lays its text out unbroken; wider, it breaks lines at their blanks.
constexpr int kMessageWrapWidth = 500;

TUiDialogs* gDialogs = nullptr;

// Every line shows whole. A line without blanks (an address, a file name) stays on one line as far as the screen
// allows: broken at one of its hyphens, it would read as two lines to be typed. A line with blanks is given its
// whole width up to the width where the box starts breaking lines: a box that does not break them is never
// narrower than such a line, and a wider one breaks it at its blanks.
void ShowEveryLineWhole(QMessageBox& box, const QString& text)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    label->ensurePolished();
    const QFontMetricsF metrics(label->font());
    qreal widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qreal width = metrics.horizontalAdvance(line);
        widest = std::max(widest, line.contains(QLatin1Char(' ')) ? std::min(width, qreal(kMessageWrapWidth)) : width);
    }
    // Room for the selection cursor and rounding, which the label's text layout takes from its width.
    const int needed = widest > 0 ? int(std::ceil(widest + metrics.averageCharWidth())) : 0;
    const QScreen* screen = box.screen();
    const int room = screen ? screen->availableGeometry().width() - kMessageFrameWidth : needed;
    label->setMinimumWidth(std::min(needed, room));
}

} // namespace

TUiDialogs& UiDialogs()
{
    static TQtUiDialogs qtDialogs;
    return gDialogs ? *gDialogs : qtDialogs;
}

void SetUiDialogs(TUiDialogs* dialogs)
{
    gDialogs = dialogs;
}

void OpenWebPage(const QUrl& url)
{
    if (!UiDialogs().OpenUrl(url))
        UiDialogs().Message(QStringLiteral("Nie można otworzyć strony w przeglądarce internetowej.\n\n"
                                           "Aby ją wyświetlić, wpisz w przeglądarce adres:\n") +
                            url.toString());
}

void TQtUiDialogs::Message(const QString& text)
{
    // Plain text: a message may carry a server's text, which must never be read as markup.
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), text, QMessageBox::Ok,
                    m_parent ? m_parent : QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // An address or a file name in a message can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    ShowEveryLineWhole(box, text);
    box.exec();
}

TAnswer TQtUiDialogs::Question(const QString& text, const QString& caption)
{
    const auto button =
        QMessageBox::question(m_parent ? m_parent : QApplication::activeWindow(), caption, text,
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (button == QMessageBox::Yes)
        return TAnswer::Yes;
    return button == QMessageBox::No ? TAnswer::No : TAnswer::Cancel;
}

QString TQtUiDialogs::OpenFile(const QString& folder, const QString& filter, const QString& title)
{
    return QFileDialog::getOpenFileName(m_parent ? m_parent : QApplication::activeWindow(), title, folder, filter);
}

QString TQtUiDialogs::SaveFile(const QString& folder, const QString& fileName, const QString& filter,
                               const QString& defaultSuffix, const QString& title)
{
    QFileDialog dialog(m_parent ? m_parent : QApplication::activeWindow(), title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!fileName.isEmpty())
        dialog.selectFile(QDir(folder).filePath(fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString TQtUiDialogs::ChooseFolder(const QString& folder, const QString& title)
{
    return QFileDialog::getExistingDirectory(m_parent ? m_parent : QApplication::activeWindow(), title, folder);
}

bool TQtUiDialogs::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool TQtUiDialogs::ChooseColour(TColor& colour)
{
    const QColor start(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(start, m_parent ? m_parent : QApplication::activeWindow());
    if (!chosen.isValid())
        return false;
    colour = chosen.red() + 256 * chosen.green() + 65536 * chosen.blue();
    return true;
}

int TQtUiDialogs::ChooseButton(const QString& title, const QString& content, const QStringList& buttons)
{
    QMessageBox box(QMessageBox::Question, title, content, QMessageBox::NoButton,
                    m_parent ? m_parent : QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> added;
    for (const QString& caption : buttons)
        added.append(box.addButton(caption, QMessageBox::ActionRole));
    box.exec();
    return int(added.indexOf(box.clickedButton()));
}

int TQtUiDialogs::ChooseOption(const QString& title, const QString& content, const QStringList& options)
{
    QDialog dialog(QApplication::activeWindow() ? QApplication::activeWindow() : m_parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(content, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    QButtonGroup group(&dialog);
    for (int i = 0; i < options.size(); ++i) {
        auto* radio = new QRadioButton(options.at(i), &dialog);
        radio->setChecked(i == 0);
        group.addButton(radio, i);
        layout->addWidget(radio);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return group.checkedId();
}
