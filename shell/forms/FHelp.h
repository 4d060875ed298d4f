// The help window: pages of the program's "Help" folder, shown in the safe
// pop-up view. Links between help pages stay in the window; other links go to
// the program's link handling.
#pragma once
#include <QWidget>

class THtmlPopupView;
struct THelpTarget;

class TFrmHelp : public QWidget {
    Q_OBJECT
public:
    explicit TFrmHelp(const QString& helpFolder, QWidget* parent = nullptr);

    THtmlPopupView* HTML;

    // Loads file (relative to the help folder) and scrolls to anchor; false
    // when the page is not in the help folder or cannot be read.
    bool HelpOnPath(const QString& file, const QString& anchor = QString());
    // A page made by the program, its links relative to the help folder.
    void ShowMadePage(const QString& html);
    // The help folder's page (empty for a made page).
    QString CurrentPage() const { return FPage; }

    // The one help window of the run, made on first use.
    static TFrmHelp* Instance(const QString& helpFolder);
    // The help window on a page of the folder or a made page.
    static void ShowHelp(const QString& helpFolder, const THelpTarget& target);
    // The script language's index page.
    static void TavoScriptHelp(const QString& helpFolder);
    // The help's contents page.
    static void Contents1Click(const QString& helpFolder);

private:
    void HotSpotClick(const QString& link);

    QString FHelpFolder;
    QString FPage;
};
