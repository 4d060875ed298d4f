// The mailbox picker: a frameless pop-up tree from which one folder is
// chosen. Leaving it (another window activated, or the left button pressed
// outside it) cancels; a double click chooses.
#pragma once
#include <QDialog>
#include <QTimer>
#include <functional>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

// One row of the folder tree as the picker shows it.
struct TMailboxPickRow {
    QString Caption;
    // Relative path with system names decoded: what a choice answers.
    QString Path;
    int Level = 0;
    int ImageIndex = 0;
};

// The folder pane's rows: local folders and, when asked, the online ones.
using TMailboxRowSource = std::function<QList<TMailboxPickRow>(bool showLocal, bool showOnline)>;

class TFrmSelectBox : public QDialog {
    Q_OBJECT
public:
    TFrmSelectBox(TMailboxRowSource rows, QWidget* parent = nullptr);

    QWidget* PnlMain;
    QTreeWidget* MailTree;
    QWidget* PnlBottom;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;
    QTimer TimerClose;

    bool ShowLocal = true;
    bool ShowOnline = false;
    // As a drop-down list: a single click on a folder chooses it.
    bool ChooseOnClick = false;
    QString Preselected;

    void SetListFont(const QString& name, int size);
    void Init();
    void HighlightBox(const QString& path);
    // Shows the picker for one folder; true with path set when one was chosen.
    bool SelectSingleBox(QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MailTreeItemChecked(QTreeWidgetItem* item);
    void TimerCloseTimer();

    TMailboxRowSource FRows;
};

// The picker placed and sized (top and left -1: where it opens by itself),
// on a white tree; true with path set on a choice.
bool ChooseMailboxWindow(const TMailboxRowSource& rows, QString& path, bool showLocal, int height, int width, int top,
                         int left, bool showOnline, QWidget* parent = nullptr, bool chooseOnClick = false);
// The picker dropped down below a folder list, as wide as it and 300 pixels
// high, a click choosing as in any drop-down list; the chosen folder becomes
// the list's only entry.
bool ChooseMailboxDrop(const TMailboxRowSource& rows, QComboBox* combo);
