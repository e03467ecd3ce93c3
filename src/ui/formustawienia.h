#pragma once
// The chart settings window: the project's look and the program's preferences, one page per subject. The
// mode given by the main window picks the pages shown; the control table of each page copies the project
// into the controls at each showing and back on "OK" or "Zastosuj".
#include <QDialog>
#include <vector>

class QPushButton;
class QTabWidget;
class TQ_TrivoletProjekt;
class TUstawieniaPage;

class TFormUstawienia : public QDialog {
    Q_OBJECT
public:
    explicit TFormUstawienia(QWidget* parent = nullptr);

    // The page set shown: 1 import, 2 general, 3 background, 4 finish, 5 title and footer, 6 preferences, 7 colours.
    void UstawTryb(int tryb) { Tryb = tryb; }
    void UstawProjekt(TQ_TrivoletProjekt* projekt) { Projekt = projekt; }

    // Project and preferences into the controls.
    void WczytajUstawienia();
    // Preferences first (every mode), then the checks and the project; true when stored.
    bool ZapiszUstawienia();
    // Fills the chart positions from the proband chosen for the import; a null sender is the command line's.
    void WczytajDanePrzodkow(QObject* sender);

    // Handlers.
    void FormActivate();
    void FormClose();
    void AdvGlowButtonOKClick();
    void AdvGlowButtonZastosujClick();
    void AdvGlowButtonAnulujClick();

    // The pages in tab order, and one of them by its class.
    const std::vector<TUstawieniaPage*>& Strony() const { return m_strony; }
    template <class Page>
    Page* Strona() const
    {
        for (TUstawieniaPage* page : m_strony) {
            if (auto* found = dynamic_cast<Page*>(page))
                return found;
        }
        return nullptr;
    }
    // The pages shown in the current mode, in tab order.
    std::vector<TUstawieniaPage*> WidoczneStrony() const;
    TUstawieniaPage* AktywnaStrona() const;

    int Tryb = 0;
    TQ_TrivoletProjekt* Projekt = nullptr;
    // The window changed the project.
    bool Zastosowano = false;
    // The proband chosen on the import page: the id in the database as loaded at the choice, and the
    // cross-reference by which a GEDCOM person is found again after the file changed.
    int ProbantID = -1;
    QString ProbantXref;

    QTabWidget* AdvPageControlTabs = nullptr;
    QPushButton* AdvGlowButtonOK = nullptr;
    QPushButton* AdvGlowButtonZastosuj = nullptr;
    QPushButton* AdvGlowButtonAnuluj = nullptr;

    // Asks the main window to regenerate the chart when the window changed the project.
    void ZastosujWOknieGlownym();

protected:
    void showEvent(QShowEvent* event) override;

public:
    void done(int result) override;

private:
    // The size the mode's pages need, the window centred again as when it was shown.
    void DopasujRozmiar();

    std::vector<TUstawieniaPage*> m_strony;
    bool m_aktywowano = false;
};
