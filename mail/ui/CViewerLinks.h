// What a click or a hover on a link of a message page means, apart from the
// viewer that shows the page.
#pragma once
#include <QString>
#include <QStringList>

enum class TViewerLink {
    Toggle,      // "IDTOGGLE_{id}": swap {id}Expand and {id}Shrink
    Program,     // tavocommand:, tavoaddress:, tavodecrypt:, tavomessagepart:
    MailTo,      // mailto:
    News,        // news:
    Anchor,      // "#name" in the page
    Web,         // exactly http, https or ftp
    File,        // file: inside a folder the viewer may read
    Nothing,     // callto:, javascript:, a file elsewhere, anything else
};

struct TViewerLinkTarget {
    TViewerLink Kind = TViewerLink::Nothing;
    // The toggle's id, the anchor's name, the file's path; else the link itself.
    QString Value;
};

// The page's own base address: links relative to it are the page's ("res://page/...").
inline constexpr char kPageBase[] = "res://page/";

// Resolves a clicked link: "cid:" through the content-id map ("id=path"),
// files only inside the allowed folders (canonical paths).
TViewerLinkTarget ClassifyViewerLink(const QString& url, const QStringList& contentIds, const QStringList& allowedFolders);

// The folders whose files a page's links may hand out: the given ones but
// any that is the data folder or holds it, whose other files (settings,
// accounts, the store) are the program's own and no attachment.
QStringList LinkFolders(const QStringList& folders, const QString& dataFolder);

// What a right click on a link of a message page shows.
enum class TViewerMenu {
    None,    // program commands, untokened program links, a file elsewhere
    Page,    // no link: the window's page menu
    Part,    // our own "tavomessagepart:" link: the part menu
    Address, // our own "tavoaddress:" link or "mailto:": the address menu
    File,    // a file inside a folder the viewer may read: the file menu
    Web,     // any other link: the link menu
};

struct TViewerMenuTarget {
    TViewerMenu Kind = TViewerMenu::None;
    // The address ("tavoaddress:" or "mailto:" kept), the file's path; else the link.
    QString Value;
    int Part = 0;
};

TViewerMenuTarget RightClickMenuOf(const QString& link, const QStringList& contentIds, const QStringList& allowedFolders);

// The status text for the link under the pointer; changes false when the
// status bar keeps what it shows.
QString HotSpotCoveredText(const QString& url, bool* changes);

// The application-world script that swaps the display of two elements.
QString ToggleScript(const QString& id);
// The application-world script that scrolls to an anchor.
QString AnchorScript(const QString& name);
