// The page's own menus: PopupMsg for a mail (answers, copy, save, print,
// headers, raw view, the browser), PopupNonMsg for the other items a window
// shows, which get none; and the bar that offers the browser when a page
// did not load.
#include "mail/ui/forms/FMsg.h"

#include "mail/model/CIndexItem.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "shell/CInternalCommand.h"
#include "shell/ICommandTargets.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

// Builds the mail page's context menu and the bar that offers the browser, and decides when each
// appears. BuildPopupMsg creates the actions once, gathers those that a read-only message must not
// offer in FReadOnlyItems, and hooks the viewer's menu callbacks to the window. A right click then
// arrives in ShowPageMenu, which filters out items without a menu; opening the menu fires
// aboutToShow, where PopupMsgPopup sets the enabled states afresh. FViewer has to exist before
// either build method runs, since both assign callbacks to it.
void TFrmMsg::BuildPopupMsg()
{
    PopupMsg = new QMenu(this);
    PopupMsg->setObjectName(QStringLiteral("PopupMsg"));
    const TCommandSender sender{TCommandSender::TKind::MessageWindow, this};
    // Adds one action and returns it, so that the caller can hide it, make it checkable or put it
    // in FReadOnlyItems. The window is the connection's context object, so the handler cannot run
    // once the window is gone.
    const auto item = [this](const char* name, const QString& caption, const QKeySequence& key,
                             std::function<void()> run) {
        QAction* action = PopupMsg->addAction(caption, this, std::move(run));
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        return action;
    };
    const auto command = [this](TMsgCommand c) { return [this, c] { Command(c); }; };
    // The handler keeps the bare pointer and reads the text at click time, so pass string literals
    // only; a temporary buffer would be gone by then.
    const auto internal = [sender](const char* text) {
        return [sender, text] { ExecuteInternalCommand(QLatin1String(text), sender); };
    };
    // The << chain is evaluated from left to right, so the actions enter the menu in the order
    // written here. An action added without FReadOnlyItems keeps its enabled state when the
    // message is read-only.
    FReadOnlyItems << item("MenuReply", QStringLiteral("Reply"), QKeySequence(QStringLiteral("Ctrl+R")), command(TMsgCommand::Reply))
                   << item("MenuReplyAll", QStringLiteral("Reply To All"), QKeySequence(QStringLiteral("Ctrl+Shift+R")),
                           command(TMsgCommand::ReplyAll))
                   << item("MenuForward", QStringLiteral("Forward"), QKeySequence(QStringLiteral("Ctrl+W")),
                           command(TMsgCommand::Forward));
    item("ForwardasAttachment1", QStringLiteral("Forward as Attachment"), QKeySequence(QStringLiteral("Ctrl+Shift+W")),
         command(TMsgCommand::ForwardAttachment));
    FReadOnlyItems << item("MenuBounce", QStringLiteral("Bounce"), QKeySequence(QStringLiteral("Ctrl+B")),
                           command(TMsgCommand::Redirect));
    PopupMsg->addSeparator();
    item("MenuCopy", QStringLiteral("&Copy"), QKeySequence::Copy, [this] { Copy1Click(); });
    item("MenuCopy2", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { Copy1Click(); })
        ->setVisible(false);
    item("AnnotateMessage1", QStringLiteral("Annotate Message"), {}, internal("perform/annotate/current"));
    item("MenuA", QStringLiteral("New Appointment..."), {}, [this] { MenuAClick(); });
    item("MenuT", QStringLiteral("New Task..."), {}, [this] { MenuTClick(); });
    FReadOnlyItems << item("SaveMessage1", QStringLiteral("&Save Message"), QKeySequence(QStringLiteral("Ctrl+S")),
                           command(TMsgCommand::Save))
                   << item("EditMessage1", QStringLiteral("&Edit Message"), {}, command(TMsgCommand::Edit));
    item("PrintMessage1", QStringLiteral("Print Message"), {}, internal("perform/print"));
    PopupMsg->addSeparator();
    item("MenuSelectAll", QStringLiteral("Select &All"), QKeySequence::SelectAll, [this] { SelectAll1Click(); });
    // The targets are looked up at each click, not while the menu is built; with none registered
    // the click does nothing.
    FReadOnlyItems << item("ViewHeaders1", QStringLiteral("View &Headers"), {}, [sender] {
        if (ICommandTargets* targets = CommandTargets())
            targets->ToggleHeaders(sender);
    });
    // Kept in a member because MenuRawClick has to take the check mark back.
    MenuRaw = item("MenuRaw", QStringLiteral("&View Raw Message"), {}, [this] { MenuRawClick(); });
    MenuRaw->setCheckable(true);
    FReadOnlyItems << MenuRaw;
    item("ViewInBrowser1", QStringLiteral("View In Browser..."), {}, [this] { OpenMessageInBrowser(); });
    QMenu* display = PopupMsg->addMenu(QStringLiteral("&Display Preferences"));
    const auto customize = [](int page) {
        return [page] {
            if (ICommandTargets* targets = CommandTargets())
                targets->CustomizeClick(page);
        };
    };
    display->addAction(QStringLiteral("Change Display F&onts..."), this, customize(kCustomizeFontsPage));
    display->addAction(QStringLiteral("Change Display Co&lours..."), this, customize(kCustomizeColoursPage));
    PopupMsg->addSeparator();
    item("MenuDeleteMessage", QStringLiteral("Delete Message"), QKeySequence::Delete, command(TMsgCommand::Delete));
    // Shown only as their keys' reminders.
    item("PreviousMessage1", QStringLiteral("Previous Message"), QKeySequence(QStringLiteral("Alt+Left")),
         command(TMsgCommand::Previous))->setVisible(false);
    item("NextMessage1", QStringLiteral("Next Message"), QKeySequence(QStringLiteral("Alt+Right")),
         command(TMsgCommand::Next))->setVisible(false);
    // The window's keys act through the window, not through the menu.
    for (QAction* action : PopupMsg->actions())
        action->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(PopupMsg, &QMenu::aboutToShow, this, [this] { PopupMsgPopup(); });
    FViewer->OnPageMenu = [this](const QPoint& global) { ShowPageMenu(global); };
    FViewer->OnPartMenu = [this](int part, const QPoint& global) { ClickOnPart(part, global); };
    // OnAddressMenu is tested when the click comes, so the window's owner may set it after this
    // method has run, or not at all.
    FViewer->OnAddressMenu = [this](const QString& address, const QPoint& global) {
        if (OnAddressMenu)
            OnAddressMenu(address, global);
    };
}

// Runs just before each showing, so a change of FReadOnly since the last one is picked up without
// rebuilding the menu.
void TFrmMsg::PopupMsgPopup()
{
    for (QAction* action : std::as_const(FReadOnlyItems))
        action->setEnabled(!FReadOnly);
}

// Items that are no mail (contacts, notes, ...) get no menu.
void TFrmMsg::ShowPageMenu(const QPoint& global)
{
    // A missing FItem is let through and judged by the message alone; an item with Kind 1, for
    // example, stops here.
    if (FItem && FItem->Kind != 0)
        return;
    if (IsEmptyMessage(FOwn))
        return;
    // Returns at once, without waiting for a choice; the chosen action's handler runs later from
    // the event loop.
    PopupMsg->popup(global);
}

// Qt has already flipped the check mark when this runs, so a read-only message must have it
// cleared by hand. Otherwise FRawRequest has to be set before Redisplay, which writes the message
// straight away.
void TFrmMsg::MenuRawClick()
{
    if (FReadOnly) {
        MenuRaw->setChecked(false);
        return;
    }
    FRawRequest = true;
    Redisplay();
}

// The bar is built hidden; the viewer's load result goes to DocumentLoaded.
void TFrmMsg::BuildDisplayErrorBar()
{
    PnlDisplayError = new QFrame(this);
    PnlDisplayError->setObjectName(QStringLiteral("PnlDisplayError"));
    PnlDisplayError->setAutoFillBackground(true);
    // The selector names this one frame, so the colour is not handed down to the button inside it.
    PnlDisplayError->setStyleSheet(QStringLiteral("#PnlDisplayError { background: #ffffe1; }"));
    auto* bar = new QHBoxLayout(PnlDisplayError);
    bar->setContentsMargins(6, 2, 6, 2);
    // A flat push button stands in for a label because it brings its own clicked signal.
    auto* label = new QPushButton(
        QStringLiteral("Message formatting may not be accurate, click here to open in your browser..."), PnlDisplayError);
    label->setObjectName(QStringLiteral("Label8"));
    label->setFlat(true);
    label->setCursor(Qt::PointingHandCursor);
    QObject::connect(label, &QPushButton::clicked, this, [this] { OpenMessageInBrowser(); });
    bar->addWidget(label);
    bar->addStretch(1);
    PnlDisplayError->hide();
    FViewer->OnDocumentLoaded = [this](bool ok) { DocumentLoaded(ok); };
}
