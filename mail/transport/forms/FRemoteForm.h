// The "View Mail on Server" window: a view over TFrmRemote. Connect lists the
// account's waiting mail; G, L and D mark rows; Enter acts on the marks.
#pragma once
#include "mail/transport/FRemote.h"

#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;

class TFrmRemoteForm : public QWidget, public IRemoteView {
public:
    // userColumns: the titles of the three user columns (empty: hidden).
    TFrmRemoteForm(TFrmRemote& remote, const QStringList& userColumns, QWidget* parent = nullptr);
    ~TFrmRemoteForm() override;

    QWidget* Toolbar;
    QPushButton* BtnConnect;
    QComboBox* AccountsList;
    QWidget* PnlCommands;
    QPushButton* BtnRefresh;
    QPushButton* BtnGet;
    QPushButton* BtnLOS;
    QPushButton* BtnDelete;
    QPushButton* BtnProcess;
    QPushButton* BtnReset;
    QPushButton* BtnStop;
    QTabWidget* pc;
    QTreeWidget* IndexTree;
    QCheckBox* cbFilter;
    QCheckBox* cbJunk;
    QCheckBox* cbReverse;
    QPushButton* BtnClear;
    QLabel* StatusBar;
    QMenu* Popup;

    // The window closed with nothing listed: it is freed; the account goes
    // to [Program] RemoteDefault.
    std::function<void(const QString& account)> OnFreed;
    // The window's [RemoteWindow] keys are saved on closing.
    std::function<void()> OnSaveSettings;

    TFrmRemote& Remote() { return FRemote; }
    // The selected rows' indexes into the remote's items.
    QList<int> SelectedItems() const;

    void LoadItems() override;
    void ShowStatus(const QString& text) override;
    void ShowButtons() override;
    void HideButtons() override;
    void SetRunning(bool running) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildToolbar();
    void BuildCommands();
    void BuildPages(const QStringList& userColumns);
    void BuildPopup();
    QAction* AddAction(const QString& text, const QKeySequence& key, const std::function<void()>& run);
    void ApplySettings();
    void BtnConnectClick();

    TFrmRemote& FRemote;
    bool FButtonsShown = false;
    bool FRunning = false;
    QList<QAction*> FMarkActions;
};
