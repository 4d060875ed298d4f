// The progress window: the task registry's rows with a bar each on the
// " Progress " page, the network log on the "Log" page; docked under the
// frame's views or floating on its own with a title strip.
#pragma once
#include <QWidget>
#include <functional>

class QAction;
class QMenu;
class QTabWidget;
class QTableView;
class QToolButton;
class TFrmApp;
class TFrmErrors;
class THtmlOverviewViewer;
class TIniFile32;
class TSkin;
class TTaskBarDelegate;
class TTaskTableModel;

class TFrmErrorsForm : public QWidget {
    Q_OBJECT
public:
    // log: the controller's network log; positions: where "ErrorWindow" is kept.
    TFrmErrorsForm(TFrmErrors& tasks, const QStringList& log, TFrmApp& frame, TIniFile32* positions);
    ~TFrmErrorsForm() override;

    QWidget* PnlMiniTitle;
    QToolButton* BtnClose;
    QWidget* Toolbar;
    QWidget* Tool1;
    QToolButton* BtnStop;
    QWidget* Tool2;
    QToolButton* BtnCopy;
    QToolButton* BtnSave;
    QToolButton* BtnClose2;
    QTabWidget* PC;
    QTableView* Grid;
    THtmlOverviewViewer* HTMLErrors;
    QMenu* Popup;
    QAction* Copy1;
    QMenu* PopupDock;
    QAction* MenuDocked;

    // The file Save writes; empty: nothing is written.
    std::function<QString()> AskSaveFileName;

    // The skin's colours on the form, its pages, bars and buttons.
    void InitSkin(const TSkin& skin);

    void ShowProgressWindow();
    void HideProgressWindow();
    void ApplyDocking(bool show);
    bool Docked() const;
    // The "Docked" mark as the settings keep it, set before the window first shows.
    void SetDocked(bool docked);
    bool Showing() const;
    // The end of online work after an error: the Log page; the window too when toFront.
    void ShowErrorLog(bool toFront);
    // Reloads the log page and scrolls it to its end.
    void LoadLog();

    void BtnStopClick();
    void BtnCopyClick();
    void BtnSaveClick();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildToolbar();
    void BuildPages();
    void PcChange();
    void SetDockedLook(bool docked);
    void SavePosition();
    void CheckMenuItem(bool checked);

    TFrmErrors& FTasks;
    const QStringList& FLog;
    TFrmApp& FFrame;
    TIniFile32* FPositions;
    TTaskTableModel* FModel;
    TTaskBarDelegate* FBars;
    bool FDocked = true;
};
