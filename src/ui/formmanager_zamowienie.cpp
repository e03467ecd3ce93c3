// The main window's print-order command: the plotter PDF of the saved project, then the order window.
#include "ui/formmanager.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

#include "project/tq_trivoletprojekt.h"
#include "render/tq_trivoletdraw.h"
#include "services/globalneunit.h"
#include "services/waitcursor.h"
#include "services/zleceniewydruku.h"
#include "ui/chartrenderer.h"
#include "ui/formzleceniewydruku.h"
#include "ui/programstart.h"
#include "ui/tuidialogs.h"

namespace {

// The popup's items: whichever is chosen, the print is of the project's own sheet.
constexpr const char* kOrderPopupItems[] = {"Format A3", "Format A2", "Format A1"};

} // namespace

void TFormManager::BuildOrderButton(QAction* action)
{
    connect(action, &QAction::triggered, this, &TFormManager::SpeedButtonZamowwydrukClick);
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenuFormat"));
    for (const char* item : kOrderPopupItems)
        connect(popup->addAction(QString::fromUtf8(item)), &QAction::triggered, this, &TFormManager::FormatA31Click);
    action->setMenu(popup);
    // The button itself orders; its arrow opens the popup.
    if (auto* button = qobject_cast<QToolButton*>(AdvPanel1->widgetForAction(action)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
}

void TFormManager::SpeedButtonZamowwydrukClick()
{
    FormatA31Click();
}

void TFormManager::FormatA31Click()
{
    if (AktualnyPlik.isEmpty()) {
        UiDialogs().Message(QStringLiteral("Aby skorzystać z tej funkcji, należy zapisać projekt do pliku!"));
        Zapisz1Click();
        if (AktualnyPlik.isEmpty())
            return;
    }
    const QString pdf = QDir(gDokumentyPathE).filePath(QFileInfo(AktualnyPlik).completeBaseName() + QStringLiteral(".pdf"));
    bool ok = false;
    {
        TWaitCursor wait;
        QDir().mkpath(gDokumentyPathE);
        ok = ChartRenderer::GeneratePlotter(Projekt, pdf, TempPath);
    }
    if (!ok) {
        // A sheet that no roll takes has been reported by the renderer already; a failed write names its file.
        if (ChartRenderer::LastFailureWasWriting())
            UiDialogs().Message(ChartRenderer::LastError());
        else if (ChartRenderer::LastError() != PlotterRollFailureText())
            UiDialogs().Message(QStringLiteral("Nie można zapisać pliku [") + pdf + QStringLiteral("]!\n\n")
                                + ChartRenderer::LastError());
        return;
    }
    const TQ_Parametry& p = Projekt->Parametry;
    const QString size = RozmiarWydruku(p.KartkaWidth, p.KartkaHeight);
    const int lengthCm = int(std::trunc(ChartRenderer::PrintedLength()));
    if (!FormZlecenieWydruku)
        return;
    FormZlecenieWydruku->Przygotuj(pdf, lengthCm, size);
    FormZlecenieWydruku->exec();
}
