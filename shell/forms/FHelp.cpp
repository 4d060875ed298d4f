/*
 * Shows local HTML pages in one window and decides which files it may open. Buttons, links and the
 * static entry points lead to HelpOnPath, which resolves the name through PagePath, records the
 * file in FHistory and loads it; a refused or unreadable file ends in a made page instead. Made
 * pages carry text built in the program and leave FPage empty, which the Contents button and
 * relative links take into account. The skin, saved position, data folder and diagnostics come
 * from the shared host record, so SetHost has to run before the first Instance call.
 */
#include "shell/forms/FHelp.h"

#include "foundation/CIniFile32.h"
#include "shell/CHelpIndex.h"
#include "shell/CSkin.h"
#include "shell/CSkinnedWindows.h"
#include "shell/CViewPages.h"
#include "shell/forms/FHintBalloon.h"
#include "shell/forms/FPopupView.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FtwDrawing.h"
#include "shell/forms/FWidgetSettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The window deletes itself on close, and QPointer then turns null, so the next Instance call
// builds a new window instead of using a dead one.
QPointer<TFrmHelp> gHelp;

THelpWindowHost& Host()
{
    static THelpWindowHost host;
    return host;
}

const char* const kStartPage = "tavoscriptindex.html";
const char* const kIndexPage = "keywords.html";
// The pages made from the script language's keyword table.
const char* const kScriptPages[] = {kStartPage, kIndexPage, "tavoscript.html"};
const char* const kPositionName = "HelpWindow";
constexpr int kWheelStep = 40;
constexpr int kEdgeGap = 8;

QString Canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

// Path must already be canonical, as only the folder is resolved here. The added slash keeps
// sibling folders out: with folder /app/Help, /app/Help/a.html passes and /app/Help2/a.html does
// not. A folder that does not exist has an empty canonical path and contains nothing.
bool Inside(const QString& path, const QString& folder)
{
    const QString root = Canonical(folder);
    return !root.isEmpty() && path.startsWith(root + QLatin1Char('/'));
}

// Links the program handles itself; the rest lead to other help pages.
bool ProgramLink(const QString& link)
{
    // A relative link such as "page.html#top" has an empty scheme, so it is false here and is
    // opened as a help page.
    const QUrl url(link);
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"ftp" || scheme == u"tavocommand" ||
           scheme == u"file" || scheme == u"mailto";
}

} // namespace

TFrmHelp::TFrmHelp(const QString& helpFolder, QWidget* parent) : QWidget(parent, Qt::Window), FHelpFolder(helpFolder)
{
    setObjectName(QStringLiteral("FrmHelp"));
    setWindowTitle(QStringLiteral("TavoScript Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    HTML = new THtmlPopupView(this);
    HTML->AllowedFolder = helpFolder;
    HTML->OnHotSpotClick = [this](const QString& link) { HotSpotClick(link); };
    HTML->viewport()->installEventFilter(this);
    // HTML must exist before the panel and the menu are built, since their actions use it.
    // FormCreate comes last because it needs the final size for placing the window and EditFind
    // for the skin.
    BuildTopPanel();
    BuildPopupMenu();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BtnHome->parentWidget());
    layout->addWidget(HTML, 1);
    resize(640, 520);
    FormCreate();
}

void TFrmHelp::BuildTopPanel()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 4, 4, 4);
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QToolButton(panel);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setAutoRaise(true);
        row->addWidget(b);
        return b;
    };
    BtnHome = button("BtnHome", QStringLiteral("Contents"));
    BtnBack = button("BtnBack", QStringLiteral("Back"));
    BtnIndex = button("BtnIndex", QStringLiteral("Index"));
    BtnFind = button("BtnFind", QStringLiteral("Find"));
    row->addStretch();
    row->addWidget(new QLabel(QStringLiteral("Search:"), panel));
    EditFind = new QLineEdit(panel);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    row->addWidget(EditFind);
    connect(BtnHome, &QToolButton::clicked, this, [this] { BtnHomeClick(QApplication::keyboardModifiers()); });
    connect(BtnBack, &QToolButton::clicked, this, &TFrmHelp::BtnBackClick);
    connect(BtnIndex, &QToolButton::clicked, this, &TFrmHelp::BtnIndexClick);
    connect(BtnFind, &QToolButton::clicked, this, &TFrmHelp::BtnFindClick);
    // Enter in an empty box does nothing, while the Find button answers the same case with a
    // notice.
    connect(EditFind, &QLineEdit::returnPressed, this, [this] {
        if (!EditFind->text().isEmpty())
            FindText(EditFind->text());
    });
}

void TFrmHelp::BuildPopupMenu()
{
    PopupMsg = new QMenu(this);
    QAction* copy = PopupMsg->addAction(QStringLiteral("&Copy"), this, [this] {
        if (HTML->textCursor().hasSelection())
            HTML->copy();
    });
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction* all = PopupMsg->addAction(QStringLiteral("Select &All"), HTML, &QTextEdit::selectAll);
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // The actions are added to the window as well as to the menu, so that their keys work while
    // the focus is anywhere in the window and the menu is closed.
    for (QAction* action : {copy, all}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    HTML->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(HTML, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMsg->popup(HTML->mapToGlobal(at)); });
}

// Bottom right of the work area, unless a place was saved.
void TFrmHelp::FormCreate()
{
    const QRect area = AllowedWindowArea();
    // With a work area ending at x 1919 and the width of 640, the left edge lands at 1919 - 640 -
    // 8 = 1271. A saved position is loaded afterwards so that it can override this default.
    move(area.right() - width() - kEdgeGap, area.bottom() - height() - kEdgeGap);
    if (Host().Positions)
        LoadFormPosition(*Host().Positions, QLatin1String(kPositionName), this);
    if (Host().Skin)
        LoadSkin(*Host().Skin);
    HTML->setFont(QFont(QApplication::font().family(), 10));
    // This also shows the window and makes the start page the first history entry. A page opened
    // right after creation therefore has the start page behind it for Back.
    ShowPage(QLatin1String(kStartPage));
}

void TFrmHelp::LoadSkin(const TSkin& skin)
{
    // Each palette starts as a copy of the widget's present one, so roles not named here keep
    // their colours. The method runs at creation and again from the callback registered in
    // Instance.
    QPalette own = palette();
    own.setColor(QPalette::WindowText, ToQColor(skin.DialogText));
    own.setColor(QPalette::ButtonText, ToQColor(skin.DialogText));
    setPalette(own);
    QPalette box = EditFind->palette();
    box.setColor(QPalette::Base, ToQColor(skin.WndBack));
    box.setColor(QPalette::Text, ToQColor(skin.WndText));
    EditFind->setPalette(box);
    QPalette page = HTML->palette();
    page.setColor(QPalette::Base, ToQColor(skin.MessageBack));
    page.setColor(QPalette::Text, ToQColor(skin.MessageText));
    page.setColor(QPalette::Link, ToQColor(skin.MessageLink));
    HTML->setPalette(page);
}

QString TFrmHelp::PagePath(const QString& file) const
{
    // Resolving first removes ".." parts and symbolic links, so the folder test below judges the
    // real location of the file. filePath returns an absolute name unchanged, which is how history
    // entries and resolved links pass through. A missing file gives an empty path, and isFile
    // turns folders away.
    const QString path = Canonical(QDir(FHelpFolder).filePath(file));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    if (Inside(path, FHelpFolder) || (!Host().DataFolder.isEmpty() && Inside(path, Host().DataFolder)))
        return path;
    return {};
}

bool TFrmHelp::InHelpFolder(const QString& path) const { return Inside(path, FHelpFolder); }

bool TFrmHelp::HelpOnPath(const QString& file, const QString& anchor)
{
    const QString path = PagePath(file);
    QFile page(path);
    if (path.isEmpty() || !page.open(QIODevice::ReadOnly)) {
        ShowNotFound();
        return false;
    }
    // Only a page that was opened gets here, so FHistory and FPage hold canonical paths of files
    // that were readable at the time.
    FHistory.prepend(path);
    FPage = path;
    // The allowed folder and the base address follow the page and are set before its text, so that
    // relative references resolve beside this page and not beside the previous one.
    HTML->AllowedFolder = QFileInfo(path).path();
    HTML->document()->setBaseUrl(QUrl::fromLocalFile(path));
    QString html = QString::fromUtf8(page.readAll());
    // Only the program's own pages may run its commands.
    if (InHelpFolder(path))
        html = TokenizeCommandLinks(html);
    HTML->setHtml(html);
    ShowPageTitle();
    if (!anchor.isEmpty())
        HTML->scrollToAnchor(anchor);
    show();
    raise();
    return true;
}

// The program's guide pages name the window by their title; the script
// pages, and pages without a title, keep the script help's name.
void TFrmHelp::ShowPageTitle()
{
    const QString title = HTML->documentTitle().trimmed();
    const bool scriptPage = title.isEmpty() || title.startsWith(QLatin1String("TavoScript"));
    setWindowTitle(scriptPage ? QStringLiteral("TavoScript Help") : title);
}

void TFrmHelp::ShowNotFound()
{
    QStringList lines{QStringLiteral("<b>Help file not found!</b><br>"), QStringLiteral("<br>")};
    // The address goes into both the link target and the visible text, so it is escaped once
    // before arg fills the two places.
    const QString home = Host().HomeAddress.toHtmlEscaped();
    if (!home.isEmpty())
        lines << QStringLiteral("Please visit our web page for on-line help at ")
              << QStringLiteral("<a href=\"%1\">%1</a>").arg(home);
    ShowMadePage(lines.join(QLatin1Char('\n')));
}

void TFrmHelp::ShowMadePage(const QString& html)
{
    // An empty FPage marks a made page. FHistory is left alone because it holds file paths only,
    // and a made page could not be loaded again from one.
    FPage.clear();
    HTML->AllowedFolder = FHelpFolder;
    HTML->document()->setBaseUrl(QUrl::fromLocalFile(QDir(FHelpFolder).absolutePath() + QLatin1Char('/')));
    HTML->setHtml(html);
    show();
    raise();
}

QString TFrmHelp::CurrentPage() const
{
    if (FPage.isEmpty() || !InHelpFolder(FPage))
        return FPage;
    // Both sides are canonical, so /app/Help/guide/a.html comes back as guide/a.html even when the
    // help folder was given through a link.
    return QDir(Canonical(FHelpFolder)).relativeFilePath(FPage);
}

void TFrmHelp::FindText(const QString& text)
{
    if (HTML->find(text))
        return;
    // The first search runs from the cursor to the end, so repeated calls step through the
    // matches. Only when that fails does the cursor go to the top for one more pass, which covers
    // the part before it.
    QTextCursor top = HTML->textCursor();
    top.movePosition(QTextCursor::Start);
    HTML->setTextCursor(top);
    if (!HTML->find(text))
        Notice(QStringLiteral("Text not found\r\non this page"));
}

void TFrmHelp::Notice(const QString& text)
{
    const TSkin fallback;
    ShowHintBalloon(this, QCursor::pos(), text, 1, Host().Skin ? *Host().Skin : fallback);
}

// The contents of what is read: the script reference's index on its pages
// and on a script's own pages, the guide's contents elsewhere. With Ctrl the
// folders' diagnostics are switched on and shown instead.
void TFrmHelp::BtnHomeClick(Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ControlModifier)) {
        // A file outside the help folder counts as a script's own page. For a made page FPage is
        // empty, no name in the table matches, and the guide's contents open.
        bool script = !FPage.isEmpty() && !InHelpFolder(FPage);
        for (const char* page : kScriptPages)
            script = script || QFileInfo(FPage).fileName() == QLatin1String(page);
        ShowPage(QLatin1String(script ? kStartPage : HelpIndex::kContentsPage));
        return;
    }
    if (!Host().DiagnosticView)
        return;
    // The call itself switches the diagnostics on, so it has its effect even when no lines come
    // back and the shown page stays.
    const QStringList lines = Host().DiagnosticView();
    if (!lines.isEmpty())
        ShowMadePage(lines.join(QLatin1Char('\n')));
}

void TFrmHelp::BtnBackClick()
{
    if (FHistory.size() < 2)
        return;
    // Entry 0 is the shown page and entry 1 the one before it. Both are removed because HelpOnPath
    // puts the reopened page in front again: C, B, A becomes A, and then B, A.
    const QString previous = FHistory.at(1);
    FHistory.remove(0, 2);
    HelpOnPath(previous);
}

void TFrmHelp::BtnIndexClick() { ShowPage(QLatin1String(kIndexPage)); }

void TFrmHelp::BtnFindClick()
{
    if (EditFind->text().isEmpty())
        Notice(QStringLiteral("Enter text\r\nto search for"));
    else
        FindText(EditFind->text());
}

void TFrmHelp::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyReleaseEvent(event);
}

void TFrmHelp::closeEvent(QCloseEvent* event)
{
    // The position is stored here, while the window still has its geometry, because closing
    // deletes it.
    if (Host().Positions)
        SaveFormPosition(*Host().Positions, QLatin1String(kPositionName), this);
    QWidget::closeEvent(event);
}

// The wheel moves the page a fixed step.
bool TFrmHelp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == HTML->viewport() && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        QScrollBar* bar = HTML->verticalScrollBar();
        // Only the direction of the turn counts: a delta of -120 or of -240 both move the page
        // down by 40. Returning true below keeps the view from scrolling a second time.
        bar->setValue(bar->value() + (delta < 0 ? kWheelStep : -kWheelStep));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Replaces the whole record, so parts not set in the new one are lost. Skin and Positions are
// plain pointers read as late as a notice or the closing of the window, so their objects must
// outlive it.
void TFrmHelp::SetHost(THelpWindowHost host) { Host() = std::move(host); }

TFrmHelp* TFrmHelp::Instance(const QString& helpFolder)
{
    // The folder matters only when the window is created; a window that is already open keeps the
    // folder it was made with.
    if (!gHelp) {
        gHelp = new TFrmHelp(helpFolder);
        SkinnedWindows().Add(TSkinnedWindow::ScriptHelp, gHelp,
                             [help = gHelp.data()](const TSkin& skin) { help->LoadSkin(skin); });
    }
    return gHelp;
}

void TFrmHelp::ShowHelp(const QString& helpFolder, const THelpTarget& target)
{
    // Made text wins over a file name. With neither, the window just appears with the page it has,
    // which is the start page when it is new.
    if (!target.Html.isEmpty())
        Instance(helpFolder)->ShowMadePage(target.Html);
    else if (!target.File.isEmpty())
        Instance(helpFolder)->HelpOnPath(target.File, target.Anchor);
    else
        Instance(helpFolder)->show();
}

void TFrmHelp::WaitForClose()
{
    if (!gHelp)
        return;
    // The local loop keeps handling events, so the window stays usable during the wait. It ends on
    // destruction, which follows closing because of WA_DeleteOnClose.
    QEventLoop wait;
    connect(gHelp, &QObject::destroyed, &wait, &QEventLoop::quit);
    wait.exec();
}

void TFrmHelp::TavoScriptHelp(const QString& helpFolder)
{
    Instance(helpFolder)->ShowPage(QLatin1String(kStartPage));
}

void TFrmHelp::Contents1Click(const QString& helpFolder)
{
    Instance(helpFolder)->ShowPage(QString::fromLatin1(HelpIndex::kContentsPage));
}

// A link to another help page opens here; the program's own links go to its
// link handling.
void TFrmHelp::HotSpotClick(const QString& link)
{
    if (ProgramLink(link)) {
        PopupLinkClick(link, {});
        return;
    }
    const QUrl url(link);
    // A link with only a fragment, such as "#top", scrolls within the page and adds no history
    // entry.
    if (url.path().isEmpty()) {
        if (url.hasFragment())
            HTML->scrollToAnchor(url.fragment());
        return;
    }
    // Links are relative to the page they stand on: "b.html#top" on /app/Help/guide/a.html opens
    // /app/Help/guide/b.html at "top". The result still has to pass PagePath, so a link with ".."
    // cannot lead outside the permitted folders.
    const QString base = FPage.isEmpty() ? FHelpFolder : QFileInfo(FPage).path();
    HelpOnPath(QDir(base).filePath(url.path()), url.fragment());
}
