// The help window: the program's guide (Help > Contents) and the script
// help "TavoScript Help", pages of the program's "Help" folder (and pages a
// script shows from the data folder) with Contents,
// Back, Index and Find. Links between pages stay in the window; other links
// go to the program's link handling, with the run's token only on pages of
// the help folder.
#pragma once
#include <QStringList>
#include <QWidget>
#include <functional>

class QLineEdit;
class QMenu;
class QToolButton;
class THtmlPopupView;
class TIniFile32;
class TSkin;
struct THelpTarget;

// What the help window takes from the program; unset parts are left out.
struct THelpWindowHost {
    const TSkin* Skin = nullptr;
    TIniFile32* Positions = nullptr;
    // Pages of this folder may be shown too, their command links untrusted.
    QString DataFolder;
    // The on-line help named by the "not found" page; empty: no link line.
    QString HomeAddress;
    // Ctrl+Contents: switches the folders' diagnostics on; the lines gathered so far.
    std::function<QStringList()> DiagnosticView;
};

class TFrmHelp : public QWidget {
    Q_OBJECT
public:
    explicit TFrmHelp(const QString& helpFolder, QWidget* parent = nullptr);

    QToolButton* BtnHome;
    QToolButton* BtnBack;
    QToolButton* BtnFind;
    QToolButton* BtnIndex;
    QLineEdit* EditFind;
    THtmlPopupView* HTML;
    QMenu* PopupMsg;

    // Loads file (relative to the help folder, or a full path inside the
    // help or data folder) and scrolls to anchor; false, showing the "not
    // found" page, when it is elsewhere or cannot be read.
    bool HelpOnPath(const QString& file, const QString& anchor = QString());
    // ShowHelp of a page name of the help folder.
    void ShowPage(const QString& page) { HelpOnPath(page); }
    // A page made by the program, its links relative to the help folder.
    void ShowMadePage(const QString& html);
    // The shown page relative to the help folder (a full path outside it;
    // empty for a made page).
    QString CurrentPage() const;
    // Finds the text from the selection on, then from the top; a notice
    // when it is not on the page.
    void FindText(const QString& text);
    void LoadSkin(const TSkin& skin);

    void BtnHomeClick(Qt::KeyboardModifiers modifiers);
    void BtnBackClick();
    void BtnIndexClick();
    void BtnFindClick();

    // Set by the program before it shows help.
    static void SetHost(THelpWindowHost host);
    // The one help window of the run, made on first use.
    static TFrmHelp* Instance(const QString& helpFolder);
    // The help window on a page of the folder or a made page.
    static void ShowHelp(const QString& helpFolder, const THelpTarget& target);
    // Returns when the help window is closed (at once when there is none).
    static void WaitForClose();
    // The script language's index page.
    static void TavoScriptHelp(const QString& helpFolder);
    // The help's contents page.
    static void Contents1Click(const QString& helpFolder);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void BuildTopPanel();
    void BuildPopupMenu();
    void HotSpotClick(const QString& link);
    void ShowFile(const QString& path, const QString& anchor);
    void ShowNotFound();
    void ShowPageTitle();
    void Notice(const QString& text);
    // The full path of a page the window may show, else empty.
    QString PagePath(const QString& file) const;
    bool InHelpFolder(const QString& path) const;

    QString FHelpFolder;
    QString FPage; // full path; empty for a made page
    // The files shown, the latest first.
    QStringList FHistory;
};
