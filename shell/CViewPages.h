// The controller's main views and the HTML of its overview pages. Every value
// from outside is escaped where it is written, and every link to the
// program's own commands carries this run's token.
#pragma once
#include "foundation/CDateTime.h"
#include "foundation/FtwColors.h"

#include <QString>
#include <QStringList>

class TtwAccount;
class TVariableSources;

// The controller's view code.
enum TMainViewKind : int {
    mvMessages = 0,
    mvQuickGuide = 1,
    mvToday = 2,
    mvAccounts = 3,
    mvAccount = 4,
    mvEmpty = 5,
    mvCalendar = 6,
    mvTasks = 7,
    mvYear = 8,
    mvPlanner = 9,
    mvContacts = 10,
};

// The centre panel of the frame that shows a view.
enum class TViewPanel { Mail, Overview, Calendar, Planner, Contacts };
TViewPanel PanelForView(int view);
// The frame's refresh interval in a view; 0 leaves it as it is.
int RefreshIntervalForView(int view);

// A command link of the frame's pages: "tavocommand:" with this run's token,
// the names in it percent-encoded.
QString CommandHref(const QString& command, const QString& name = QString());

QStringList AccountsOverviewPage(const QList<const TtwAccount*>& accounts);
// Empty for no account.
QStringList AccountOverviewPage(const TtwAccount* account);
QStringList EmptyPage();

// What the notes page shows of one note.
struct TNotePageEntry {
    QString Title;
    QString Text;
    TColor Colour = 0;
    TDateTime Created = 0;
    TDateTime Modified = 0;
};
// One table row per note on its own colour; dates in the default locale.
QStringList NotesPage(const QList<TNotePageEntry>& notes);

// Loads "<baseName>.html", else "<baseName>.htm" from the data folder, else
// the program's text resource; tokens are given to the page's own command
// links before any variable is expanded, so a value can never add a link.
QStringList LoadOverviewTemplate(const QString& dataFolder, const QString& baseName, const QString& resourceName);
// Gives every "tavocommand:" link of the template this run's token.
QString TokenizeCommandLinks(const QString& html);

// The quick guide and the Today page: template, tokens, variables of the
// default account, then the charset line as the third line.
QStringList QuickGuidePage(const QString& dataFolder, const QString& accountName, const TVariableSources& sources);
QStringList TodayPage(const QString& dataFolder, int todayLayout, const QString& accountName,
                      const TVariableSources& sources);
// The meta line naming the display character set.
QString CharsetLine();
