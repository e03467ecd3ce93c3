#pragma once
// The main window: caption, menus, toolbar, the chart preview and the commands on the one project.
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QHash>
#include <QWidget>
#include <array>

#include "project/tqpictureinfo.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TFormManager;
class TQ_TrivoletProjekt;
class TVersionCheck;

// The preview's paint box: keeps the painted picture of its whole area and hands mouse and keys to the window.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    TPaintBox(TFormManager* manager, QWidget* parent);
    // The picture the preview view paints into.
    QImage Canvas;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TFormManager* m_manager;
};

class TFormManager : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormManager(QWidget* parent = nullptr);
    ~TFormManager() override;

    // Working folder handed to the renderer.
    QString TempPath;
    Qt::CursorShape DragCursor = Qt::SizeAllCursor;
    TQ_TrivoletProjekt* Projekt = nullptr;
    // The current project file; empty for a project never saved.
    QString AktualnyPlik;
    QString LastProject;
    bool PierwszyStart = true;
    bool PierwszyResize = false;
    bool Zmodyfikowany = false;
    QString SzablonDomyslny;
    // Command-line words 1 to 5 (index 0 unused), taken from CommandLine at the first activation.
    std::array<QString, 6> Argumenty;
    QStringList CommandLine;
    bool PanelZmieniony = false;
    int PanelNumer = -1;
    TQPictureInfo PanelKopia;
    bool PierwszyRuch = false;

    // Controls.
    QToolBar* AdvPanel1 = nullptr;
    QWidget* PanelBack = nullptr;
    TPaintBox* PaintBoxDraw = nullptr;
    QWidget* AdvPanelFunction = nullptr;
    QMenu* Plik1 = nullptr;
    QMenu* Edycja1 = nullptr;
    QAction* Wczytajustawieniazszablonudomylnego1 = nullptr;
    QAction* Ususzablondomylny1 = nullptr;
    QAction* Konert1 = nullptr;
    QAction* Dopasujzdjciedoramki1 = nullptr;
    QAction* Edytujdane1 = nullptr;
    // The photo switches for the selected generation (Tags 3 and 4).
    QAction* Wczwywietlaniezdjdlawszystkichosbdlawybranegopokolenia1 = nullptr;
    QAction* Wyczwywietlaniezdjdlawszystkichosbdlawybranegopokolenia1 = nullptr;
    // The photo panel's caption and its buttons by Tag.
    QLabel* PanelFunctionCaption = nullptr;
    QHash<int, QToolButton*> PanelButtons;

    // Start-up: date settings, folders and the program settings file.
    void UstawFoldery();
    // The program settings file: read at start, written at close.
    void UstawieniaIni(bool read);
    void FormActivate();
    void FormResize();
    void UstawTytul();
    void Zakoncz();

    // Preview.
    void GenerujTrivolet(bool keepView);
    void PaintBoxDrawPaint();
    void PaintBoxDrawMouseDown(const QPointF& pos, bool doubleClick);
    void PaintBoxDrawMouseMove(const QPointF& pos);
    void PaintBoxDrawMouseUp();
    bool FormMouseWheel(const QPointF& pos, int wheelDelta);
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void Powieksz();
    void Pomiejsz();
    void PowiekszDoStrony();
    void ZastosujUstawienia();
    // The paint box point as a view point; false when it lies outside the viewport.
    bool ViewPoint(const QPointF& pos, double& x, double& y) const;

    // Project, template and export commands.
    bool OtworzPlik(bool szablon, bool reset, const QString& path, bool regenerate);
    bool ZapiszPlik(bool asTemplate, const QString& path);
    bool CzyZapisacZmiany();
    void Eksportuj(int kind);
    void Nowy1Click();
    void Nowyzszablonu1Click();
    void Otwrz1Click();
    void Zapisz1Click();
    void Zapiszjako1Click();
    void Zapiszjakoszablon1Click();
    void Wczytajustawieniazszablonu1Click();
    void Zapiszjakoszablondomylny1Click();
    void Wczytajustawieniazszablonudomylnego1Click();
    void Ususzablondomylny1Click();
    void Wczytajustawieniasystemowe1Click();
    void Plik1Click();
    void Usudanezprojektu1Click();
    void Ustawienia(int tag);

    // Cell commands and the photo panel.
    void EdytujDane();
    void showPanelFunction();
    // Opens the photo panel when the selected cell shows a photo, as a click on it does.
    bool OtworzPanelZdjecia();
    // Closes the photo panel, dropping changes not applied; false when it was not shown.
    bool closePanelFunction();
    // The same, and the preview shows the cell's photo as it was.
    void ZamknijPanel();
    void SpeedButtonLeftClick(int tag);
    void Edytujdane1Click();
    void Edycja1Click();
    void Dopasujzdjciedoramki1Click();
    // Tags 1 and 2 switch the photos of all cells on and off, 3 and 4 those of the selected generation.
    void Wyczwywietlaniezdjdlawszystkichosbdlawybranegopokolenia1Click(int tag);
    void AktualizujpoleNazwiskodlakobiet1Click();
    // The edit and fit dialogs prepared on the selected cell as the commands show them; false without one.
    bool PrepareEdit();
    bool PrepareFit();

    // The print order: the plotter PDF of the saved project, then the order window.
    void FormatA31Click();
    void SpeedButtonZamowwydrukClick();

    // Version check and help.
    void Sprawdczyjestnowawersjaprogramu1Click(bool automatic);
    void Sprawdz();
    void Wywietlpomoc1Click();
    static QString UpdatePageUrl();
    static QString HelpPageUrl();
    static QString VersionQueryUrl();
    // The latest version of a query reply, or empty text when the reply is not accepted.
    static QString ParseVersionReply(const QByteArray& reply);
    // The running version check, while one runs.
    QPointer<TVersionCheck> VersionCheck;

    // Quick-start and about windows, hidden conversion.
    void Szybkistart1Click();
    void Oprogramie1Click();
    void Konert1Click();
    // The picture files written by the conversion of a PDF of the given number of pages.
    static QStringList ConvertTargets(const QString& pdfFile, int pages);

    // The command-line import of a first start with "NEWPROJECT".
    void ImportZLiniiPolecen();
    void SetArguments(const QStringList& arguments);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildMenus();
    void BuildToolbar();
    void BuildPanel();
    void BuildCellMenu(QMenu* dane);
    // The toolbar's order button and its format popup, every item of which starts the same order.
    void BuildOrderButton(QAction* action);
    // The project changed: marked, captioned and drawn again.
    void ProjectChanged();
    QAction* AddAction(QMenu* menu, const QString& text, void (TFormManager::*handler)());
    QAction* AddSettingsAction(QMenu* menu, const QString& text, int tag);
    void OnVersionReply(bool newer);
    void SetPaintCursor(Qt::CursorShape shape);

    bool m_shown = false;
    // Which settings file the start did not read and why; said once, when the window first shows.
    QString m_settingsNotRead;
};
