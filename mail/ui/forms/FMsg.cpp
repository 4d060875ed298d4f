/*
 * Builds the message view, either docked or in a window of its own, and keeps its panes, labels
 * and timers in step with the message it shows. WriteMessage copies the message into FOwn, sorts
 * it by kind (item page, notice, enciphered or plain) and normally ends in StartDisplay, which
 * hands FOwn and the switches to the viewer's display job. FOwn, FItem, FRows and FPartFiles
 * describe the shown message and change together, so ClearMessageWindow resets them as one.
 * Commands, file opening and closing go out through callbacks that the owner may leave unset. The
 * attachments pane's size and shut state are shared by all windows.
 */
#include "mail/ui/forms/FMsg.h"

#include "foundation/FProcs.h"
#include "foundation/FTavoCommon.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/ui/CDocumentInput.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "shell/CMainSettings.h"
#include "shell/CShellServices.h"
#include "shell/IMailFrame.h"
#include "shell/ICommandTargets.h"
#include "shell/IUiServices.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FSkinColours.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QFileIconProvider>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shared by every window of the run, as the user last left it.
int gPaneSize = 160;
// Kept apart from gPaneSize so that a pane dragged shut still remembers the width it had before.
bool gPaneCollapsed = false;

constexpr int kNameColumn = 0;

} // namespace

// The build order matters: the layout stacks the bars in the order they are added, and
// BuildAttachPane needs FSplitter as its parent. The settings are read and the labels set up only
// at the end, when the widgets they touch exist.
TFrmMsg::TFrmMsg(IMailFrame& main, bool preview, QWidget* parent)
    : QWidget(parent, preview ? Qt::Widget : Qt::Window), FMain(main), FSettings(main.Settings()), FUi(main.Ui()), FServices(main.Services()), FPreview(preview)
{
    setObjectName(preview ? QStringLiteral("PreviewPane") : QStringLiteral("MessageWindow"));
    // The Tag: -1 for the preview pane, a separate window's index in its owner's list.
    setProperty("Tag", preview ? -1 : 0);
    // A separate window frees itself once closed, so whoever keeps a pointer to it needs one that
    // turns null, as the QPointer in TMessageWindows does. The preview pane lives as long as its
    // parent.
    if (!preview)
        setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildHeaderBar();
    layout->addWidget(FTitle);
    if (!preview) {
        BuildReplyBar();
        layout->addWidget(FReplyBar);
    }
    FSplitter = new QSplitter(Qt::Horizontal, this);
    FSplitter->setObjectName(QStringLiteral("Splitter"));
    FViewer = new TMessageViewer(FSplitter);
    FViewer->Display().UsePartFolderIn(main.TempFolder());
    FViewer->SetAllowedFolders({main.DataFolder(), main.AttachFolder()}, main.DataFolder());
    // A file a link of the page names opens as an attachment does: asked about.
    FViewer->OnOpenFile = [this](const QString& path) {
        if (OnOpenFile)
            OnOpenFile(path);
    };
    FViewer->Display().MonoFont = main.Settings().Program.MessageMonoFont;
    FViewer->Display().MonoFontSize = main.Settings().Program.MessageMonoFontSize;
    FViewer->Sender = {TCommandSender::TKind::MessageWindow, this};
    BuildAttachPane();
    BuildDisplayErrorBar();
    layout->addWidget(PnlDisplayError);
    BuildInstallScriptsBar();
    layout->addWidget(PnlInstallScripts);
    // Fixes the order in the splitter: the viewer is index 0 and the attachments pane index 1.
    // SplitterPositionChanged and ShowAttachPane read and set the sizes by these positions.
    FSplitter->addWidget(FViewer);
    FSplitter->addWidget(FAttachList);
    // Extra room goes to the page alone; the attachments pane keeps its size when the window
    // grows.
    FSplitter->setStretchFactor(0, 1);
    FSplitter->setStretchFactor(1, 0);
    // Qt emits this signal when the handle is dragged, not for setSizes, so ShowAttachPane does
    // not feed its own sizes back into the shared ones.
    QObject::connect(FSplitter, &QSplitter::splitterMoved, this, [this] { SplitterPositionChanged(); });
    layout->addWidget(BuildTabs(), 1);
    BuildFollowupStrip();
    layout->addWidget(TreeFollowup);
    BuildInstantPanel();
    layout->addWidget(PnlInstant);
    FTimerRewrite.setSingleShot(true);
    FTimerRewrite.setInterval(kRewriteDelayMs);
    QObject::connect(&FTimerRewrite, &QTimer::timeout, this, [this] {
        // A reply being typed survives the redisplay.
        const QString typed = FInstantTyping ? MemoInstant->toPlainText() : QString();
        // Taken before WriteMessage, which can hide and unfocus the reply panel by way of
        // ClearMessageWindow.
        const bool typing = FInstantTyping;
        WriteMessage(FOwn, FItem, false, FReadOnly);
        if (typing) {
            FocusInstantPanel();
            MemoInstant->setPlainText(typed);
        }
    });
    FTimerAccountBusy.setSingleShot(true);
    FTimerAccountBusy.setInterval(kAccountBusyRetryMs);
    QObject::connect(&FTimerAccountBusy, &QTimer::timeout, this, [this] {
        // Only the preview retries, and only once: a second busy answer stays.
        if (FPreview && FItem && OnRetry) {
            TIndexItem* item = FItem;
            OnRetry(item);
            FTimerAccountBusy.stop();
        }
    });
    BuildOptionsPopup();
    BuildPartMenus();
    BuildPopupMsg();
    FViewer->PictureCacheName = [this](const QString& address) { return MessagePartFileName(FOwn, address); };
    // Reads the settings on each call, so a proxy changed while the window is open is used from
    // the next fetch on.
    FViewer->Proxy = [this] {
        const TProgramSettings& p = FSettings.Program;
        return THTTPProxySettings{p.ProxyHost, p.ProxyPort, p.ProxyUsername, p.ProxyPassword};
    };
    // The password goes only with a user name; a picture's fetch waits for it.
    FViewer->AskProxySecret = [this](std::function<void()> answered) {
        // Without a proxy host or user name there is no password to wait for, and false tells the
        // caller that nothing was asked. Otherwise the callback is moved into the settings, which
        // run it when the secret has been read.
        if (FSettings.Program.ProxyHost.isEmpty() || FSettings.Program.ProxyUsername.isEmpty())
            return false;
        bool asked = false;
        FMain.ChangeSettings([&](TMainSettings& settings) {
            asked = settings.ReadSecretLater(TMainSettings::TSecret::Proxy, std::move(answered));
        });
        return asked;
    };
    TakeProgramSwitches();
    UpdateHeadersMenu();
    FollowSkin();
    HideAttachPane();
    SetupLabels();
    WatchViewerKeys(FViewer->Html().View());
    if (!preview)
        BuildWindowKeys();
}

TFrmMsg::~TFrmMsg() = default;

void TFrmMsg::BuildHeaderBar()
{
    FTitle = new QFrame(this);
    FTitle->setObjectName(QStringLiteral("PnlTitle"));
    FTitle->setAutoFillBackground(true);
    auto* bar = new QHBoxLayout(FTitle);
    bar->setContentsMargins(6, 4, 6, 4);
    bar->setSpacing(4);
    FSubject = new QLabel(FTitle);
    FSubject->setObjectName(QStringLiteral("LblShortSubject"));
    QFont bold = FSubject->font();
    bold.setBold(true);
    FSubject->setFont(bold);
    FFrom = new QLabel(QStringLiteral("from"), FTitle);
    FAddress = new QLabel(FTitle);
    FAddress->setObjectName(QStringLiteral("LblShortEmail"));
    QFont underlined = FAddress->font();
    underlined.setUnderline(true);
    FAddress->setFont(underlined);
    FAddress->setCursor(Qt::PointingHandCursor);
    // LblShortHeader1ContextPopup: the shown sender (or first recipient).
    FAddress->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(FAddress, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The tooltip holds the full address, while the label's text may be a shortened form of
        // it. A lone "-" stands for no address and is passed on as an empty string.
        const QString address = FAddress->toolTip();
        if (OnAddressMenu)
            OnAddressMenu(address == u"-" ? QString() : address, FAddress->mapToGlobal(at));
    });
    FOn = new QLabel(QStringLiteral("on"), FTitle);
    FDate = new QLabel(FTitle);
    FDate->setObjectName(QStringLiteral("LblShortDate"));
    for (QLabel* l : {FSubject, FFrom, FAddress, FOn, FDate})
        bar->addWidget(l);
    bar->addStretch(1);
    BuildOptionsButtons(*bar);
}

// The buttons do nothing themselves: each sends its TMsgCommand through Command to the owner.
// Their object names are more than labels, since ShowWithoutFolder finds three of them by name.
void TFrmMsg::BuildReplyBar()
{
    FReplyBar = new QWidget(this);
    FReplyBar->setObjectName(QStringLiteral("PnlReply"));
    auto* bar = new QHBoxLayout(FReplyBar);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(2);
    const auto button = [&](const QString& name, const QString& caption, TMsgCommand command) {
        auto* b = new QToolButton(FReplyBar);
        b->setObjectName(name);
        b->setText(caption);
        b->setAutoRaise(true);
        QObject::connect(b, &QToolButton::clicked, this, [this, command] { Command(command); });
        bar->addWidget(b);
    };
    button(QStringLiteral("BtnReply"), QStringLiteral("Reply"), TMsgCommand::Reply);
    button(QStringLiteral("BtnReplyAll"), QStringLiteral("Reply All"), TMsgCommand::ReplyAll);
    button(QStringLiteral("BtnForward"), QStringLiteral("Forward"), TMsgCommand::Forward);
    button(QStringLiteral("BtnRedirect"), QStringLiteral("Redirect"), TMsgCommand::Redirect);
    bar->addSpacing(12);
    button(QStringLiteral("BtnUp"), QString(QChar(0x25B2)), TMsgCommand::Previous);
    button(QStringLiteral("BtnDown"), QString(QChar(0x25BC)), TMsgCommand::Next);
    bar->addSpacing(12);
    button(QStringLiteral("BtnDelete"), QStringLiteral("Delete"), TMsgCommand::Delete);
    bar->addStretch(1);
}

void TFrmMsg::ShowWithoutFolder()
{
    // The preview pane has no reply bar, so FReplyBar is null there and the loop finds nothing to
    // hide.
    for (const char* name : {"BtnUp", "BtnDown", "BtnDelete"})
        if (auto* button = FReplyBar ? FReplyBar->findChild<QToolButton*>(QLatin1String(name)) : nullptr)
            button->hide();
    if (auto* item = PopupMsg ? PopupMsg->findChild<QAction*>(QStringLiteral("MenuDeleteMessage")) : nullptr)
        item->setEnabled(false);
}

void TFrmMsg::BuildAttachPane()
{
    FAttachList = new QTreeWidget(FSplitter);
    FAttachList->setObjectName(QStringLiteral("ListAttach"));
    FAttachList->setHeaderHidden(true);
    FAttachList->setRootIsDecorated(false);
    FAttachList->setIconSize(QSize(32, 32));
    FAttachList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // In an item view the mouse events arrive at the viewport, not at the list itself, so the
    // filter has to sit there.
    FAttachList->viewport()->installEventFilter(this);
    QObject::connect(FAttachList, &QTreeWidget::itemDoubleClicked, this,
                     [this](QTreeWidgetItem* item) { OpenAttachment(FAttachList->indexOfTopLevelItem(item)); });
    // Enter opens the current one as a double click does.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), FAttachList, nullptr, nullptr, Qt::WidgetShortcut);
        QObject::connect(enter, &QShortcut::activated, this, [this] {
            if (QTreeWidgetItem* item = FAttachList->currentItem())
                OpenAttachment(FAttachList->indexOfTopLevelItem(item));
        });
    }
}

QWidget* TFrmMsg::AttachPane() const
{
    return FAttachList;
}

int TFrmMsg::SharedPaneSize()
{
    return gPaneSize;
}

// The pane's size is shared by every window; dragged shut, it stays shut.
void TFrmMsg::SplitterPositionChanged()
{
    // A hidden pane reports size 0, which would otherwise be stored as dragged shut.
    if (!FAttachList->isVisible())
        return;
    const int size = FSplitter->sizes().value(1);
    // Only a size above 0 is remembered. Dragging the pane from 160 to 0 leaves gPaneSize at 160
    // and sets gPaneCollapsed; dragging it out to 200 stores 200 and clears the flag.
    if (size > 0)
        gPaneSize = size;
    gPaneCollapsed = size == 0;
}

// The files this window wrote for its parts.
void TFrmMsg::RemoveTempFiles()
{
    // An empty entry is a row whose file was never written, either because nobody opened it or
    // because it is a stored file. Stored attachments therefore never get deleted here.
    for (const QString& file : std::as_const(FPartFiles))
        if (!file.isEmpty())
            QFile::remove(file);
    FPartFiles.clear();
}

void TFrmMsg::FreeDisplayThread()
{
    FViewer->Display().Cancel();
}

void TFrmMsg::ShowAttachPane()
{
    // The shared size itself is capped, so the limit holds for the windows that show their pane
    // later too.
    gPaneSize = CappedAttachPaneSize(gPaneSize);
    FAttachList->show();
    FAttachList->setFocusPolicy(Qt::StrongFocus);
    if (!gPaneCollapsed) {
        // The size is measured along the splitter's direction. With a width of 1000 and a pane
        // size of 160 the page gets 840; in a window narrower than the pane the page's share stops
        // at 0 instead of going negative.
        const int total = FSplitter->orientation() == Qt::Vertical ? FSplitter->height() : FSplitter->width();
        FSplitter->setSizes({qMax(0, total - gPaneSize), gPaneSize});
    }
}

void TFrmMsg::HideAttachPane()
{
    FAttachList->hide();
    FAttachList->setFocusPolicy(Qt::NoFocus);
}

void TFrmMsg::ShowNotice(TFirstPage page)
{
    FViewer->Clear();
    // The enciphered notice is a real page with its own HTML, loaded as a document; the other
    // notices are plain placeholder text.
    if (page == TFirstPage::Enciphered) {
        FViewer->Html().LoadDocument(NoticePageHtml(page));
        FViewer->ShowContent();
    } else {
        FViewer->ShowPlaceholder(FirstPageText(page));
    }
}

// Shows a message or, when handed FOwn itself, redisplays the current one. Every path first stops
// the pending redisplay and the running display job, so an older page cannot arrive over the new
// one. The raw-view request is used up by the exchange, so it holds for one call only.
void TFrmMsg::WriteMessage(const TmsMessage& message, TIndexItem* item, bool reload, bool readOnly)
{
    FTimerRewrite.stop();
    FreeDisplayThread();
    // Only the raw-view item itself keeps raw view on.
    if (!std::exchange(FRawRequest, false))
        MenuRaw->setChecked(false);
    if (&message != &FOwn) {
        // Another message: its pictures are blocked again unless downloads are on.
        FViewer->Pictures().DownloadOnce = false;
        // Done only for a foreign message: clearing FOwn when it is also the argument would wipe
        // the text about to be shown.
        FOwn.Clear();
        FOwn.Assign(message);
    }
    FItem = item;
    FReadOnly = readOnly;
    // A contact, note, diary entry or event a search found: its own page.
    if (item && item->Kind != 0) {
        WritePimItem(item);
        return;
    }
    // Another tab of the shown message: only the page changes.
    if (&message == &FOwn && !reload && ActiveTabPart() > 0) {
        // Tab 0 is the message itself and takes the full path below; a higher number is an
        // attachment's page, for which the rows, labels and panels are already right.
        StartDisplay();
        return;
    }
    const TFirstPage first = FirstPageOf(FOwn);
    if (first == TFirstPage::Empty || first == TFirstPage::Busy || first == TFirstPage::Downloading) {
        ClearMessageWindow(true);
        // ClearMessageWindow has just set FItem to null. It is put back because the busy timer's
        // retry and the window's commands need the entry.
        FItem = item;
        ShowNotice(first);
        HideAttachPane();
        // Started after ClearMessageWindow, which stops this timer. When it fires in the preview
        // pane, OnRetry asks for the item again.
        if (first == TFirstPage::Busy)
            FTimerAccountBusy.start();
        else
            FTimerAccountBusy.stop();
        return;
    }
    FTitle->setVisible(FSettings.Program.DisplayHeadersTitle);
    if (FItem)
        ShowInstantPanelFor(FItem);
    if (reload)
        FillAttachmentRows();
    SetupLabels();
    FEncrypted = false;
    if (first == TFirstPage::Enciphered) {
        FEncrypted = true;
        FReadOnly = true;
        // The enciphered body is kept apart so that DecryptMessage can try again later with a
        // typed password.
        FCipherBody = FOwn.Body;
        // Tries the remembered password without a prompt. On success DecryptMessage has already
        // called WriteMessage for the opened text, so this outer call must stop here or it would
        // put the notice over it.
        if (DecryptMessage(false))
            return;
        ShowNotice(first);
        return;
    }
    if (FRows.isEmpty())
        HideAttachPane();
    else if (FSettings.Mail.ViewAttach)
        ShowAttachPane();
    else
        HideAttachPane();
    PnlInstallScripts->setVisible(!AttachedScripts().isEmpty());
    if (first == TFirstPage::Opening)
        FViewer->ShowPlaceholder(kOpeningMessage);
    StartDisplay();
}

// No message around the page: no attachments, header bar or instant reply.
void TFrmMsg::WritePimItem(TIndexItem* item)
{
    ClearMessageWindow(true);
    // Set between the two calls: ClearMessageWindow drops the item, and StartDisplay builds the
    // page from FItem, as FOwn is empty by now.
    FItem = item;
    SetupLabels();
    StartDisplay();
}

// Gathers the window's switches and the active tab into one input and starts the display job.
// FShownPart records which tab the job is for. Monospace is used if either the prepared input or
// this window's own switch asks for it, so the switch can add it but not take it away.
void TFrmMsg::StartDisplay()
{
    TDisplaySwitches switches;
    switches.RawView = MenuRaw->isChecked();
    switches.Sanitize = FSanitize;
    switches.StripHtml = FStripHtml;
    // A read-only message is shown without the header block on its page.
    switches.HeaderBlock = !FReadOnly;
    switches.ViewerWidth = FViewer->width();
    if (HighlightTerms)
        switches.HighlightTerms = HighlightTerms();
    TDocumentInput input = MakeDocumentInput(FMain, FOwn, FItem, switches);
    FShownPart = ActiveTabPart();
    input.PartToShow = FShownPart;
    input.Monospace = input.Monospace || FMonospace;
    input.PictureWidth = &TMessageViewer::PictureWidth;
    PnlDisplayError->hide();
    FViewer->Display().Show(FOwn, std::move(input));
}

void TFrmMsg::FillAttachmentRows()
{
    FRows = AttachmentRows(FOwn, FMain.AttachFolder());
    // Must come before FPartFiles is filled again, as it deletes the files of the old rows and
    // empties the list. Afterwards FPartFiles has one empty entry per row, and both lists share
    // the same index.
    RemoveTempFiles();
    FPartFiles = QStringList(FRows.size(), QString());
    FAttachList->clear();
    QFileIconProvider icons;
    for (const TAttachmentRow& row : std::as_const(FRows)) {
        auto* item = new QTreeWidgetItem(FAttachList);
        item->setText(kNameColumn, row.Name + u'\n' + row.SizeText);
        item->setToolTip(kNameColumn, row.Part ? QStringLiteral("Use right mouse button to access attached file(s)")
                         : row.Missing       ? kAttachedFileMissing
                                             : row.Path);
        if (row.Missing)
            item->setIcon(kNameColumn, QIcon::fromTheme(QStringLiteral("dialog-warning"),
                                                        icons.icon(QFileIconProvider::File)));
        else if (row.Part)
            item->setIcon(kNameColumn, icons.icon(QFileInfo(row.Name)));
        else
            item->setIcon(kNameColumn, icons.icon(QFileInfo(row.Path)));
    }
    AddAttachmentTabs();
}

// A stored file answers its own path, or nothing when it is missing. A part is written on first
// use and remembered in FPartFiles. An index out of range, a missing folder or a failed write all
// answer an empty string, which callers must check.
QString TFrmMsg::PartFile(int row)
{
    if (row < 0 || row >= FRows.size())
        return {};
    const TAttachmentRow& r = FRows[row];
    if (!r.Part)
        return r.Missing ? QString() : r.Path;
    // The file is looked for again because it may have been moved or deleted since; in that case
    // the part is written anew.
    if (!FPartFiles[row].isEmpty() && QFileInfo::exists(FPartFiles[row]))
        return FPartFiles[row];
    const QString folder = FViewer->Display().PartFolder();
    if (folder.isEmpty())
        return {};
    const QString path = folder + MakeUniqueFileName(CleanedFileName(r.Name), folder, false);
    QFile file(path);
    // A name made by someone else meanwhile is never written through.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {};
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write removes the file, so no truncated attachment is left to be opened.
    if (file.write(r.Part->Data) != r.Part->Data.size()) {
        file.remove();
        return {};
    }
    file.close();
    FPartFiles[row] = path;
    return path;
}

void TFrmMsg::OpenAttachment(int row)
{
    const QString path = PartFile(row);
    if (!path.isEmpty() && OnOpenFile)
        OnOpenFile(path);
}

// Needs FEncrypted and FCipherBody as WriteMessage left them. A wrong password keeps both, so a
// later call can try again. Any other result ends the enciphered state: the opened text, or an
// error message in its place, is loaded into FOwn and shown like a normal message.
bool TFrmMsg::DecryptMessage(bool ask)
{
    if (!FEncrypted)
        return false;
    QString password = FMain.EncryptionPassword();
    QByteArray text;
    TDecipher result = DecipherBody(FCipherBody, password, text);
    if (result == TDecipher::WrongPassword && ask) {
        QString typed;
        if (!FMain.DecryptBox(typed, false))
            return false;
        // The password is cut to the cipher's maximum length before it is remembered, so the
        // stored one equals the one tried. It is remembered even if it turns out wrong.
        password = typed.left(kMaxCipherPassword);
        FMain.SetEncryptionPassword(password);
        result = DecipherBody(FCipherBody, password, text);
    }
    if (result == TDecipher::WrongPassword)
        return false;
    FEncrypted = false;
    FCipherBody.clear();
    QByteArray plain = result == TDecipher::Opened ? text : DecryptionErrorMessage();
    QBuffer buffer(&plain);
    buffer.open(QIODevice::ReadOnly);
    FOwn.Clear();
    FOwn.LoadFromStream(buffer);
    // Reload is true because the rows and tabs were built from the enciphered message and the
    // opened one may have attachments of its own.
    WriteMessage(FOwn, FItem, true, false);
    if (FItem) {
        UpdateDecipheredItem(*FItem, FOwn);
    }
    return true;
}

void TFrmMsg::ClearMessageWindow(bool keepContent)
{
    FEncrypted = false;
    FCipherBody.clear();
    FViewer->Pictures().DownloadOnce = false;
    FTimerRewrite.stop();
    FTimerAccountBusy.stop();
    FViewer->Clear();
    FViewer->setVisible(true);
    if (!keepContent)
        FViewer->ShowPlaceholder(QString());
    FOwn.Clear();
    // Callers that go on showing an entry, such as WriteMessage and WritePimItem, must set FItem
    // again afterwards.
    FItem = nullptr;
    FRows.clear();
    RemoveTempFiles();
    FAttachList->clear();
    ClearTabs();
    ShowTabs();
    HideAttachPane();
    PnlInstant->hide();
    PnlInstallScripts->hide();
    UnfocusInstantPanel();
    // Comes last, since it decides from FOwn and FItem what the header bar shows; with both empty
    // it hides the labels.
    SetupLabels();
}

void TFrmMsg::ForgetItem(const TIndexItem* item, TIndexItem* replacement)
{
    if (FItem == item)
        FItem = replacement;
}

void TFrmMsg::Rewrite()
{
    // Starting a running timer restarts it, so a burst of calls gives one redisplay,
    // kRewriteDelayMs after the last of them. A WriteMessage in between cancels it.
    FTimerRewrite.start();
}

void TFrmMsg::SetupLabels()
{
    FTitle->setVisible(FSettings.Program.DisplayHeadersTitle && (!FItem || FItem->Kind == 0));
    TreeFollowup->hide();
    if (FItem && FItem->Kind != 0)
        return;
    ShowEntryState();
    if (IsEmptyMessage(FOwn)) {
        ClearShortHeader();
        return;
    }
    ShowFollowups();
    const TProgramSettings& program = FSettings.Program;
    TDateTime date = 0;
    if (FItem)
        date = program.DisplayLocalTime ? FItem->GetLocalDate() : FItem->Date;
    // Without an entry, or with an entry dated 0, the message's own Date header is shown as it
    // stands.
    FDate->setText(date != 0 ? FormatListDate(program.DisplayShortTime, false, date)
                             : GetHeaderField(FOwn.Headers, QStringLiteral("Date")));
    for (QLabel* l : {FSubject, FFrom, FAddress, FOn, FDate})
        l->show();
    ResizeShortHeader();
}

void TFrmMsg::ShowEntryState()
{
    if (FItem && FItem->Kind != 0)
        return;
    const TSkin& skin = FSettings.Skin;
    const TColor colour = HeaderBarColour(FItem ? FItem->Mark : 0, FItem && FItem->Tagged, FSettings.Marks,
                                          skin.SmallToolbarBack1, skin.TagBack);
    // The bar fades from this colour, the entry's colour with 0x404040 added, at the top to the
    // plain colour at the bottom.
    const QColor top = ToQColor(AddColors(colour, 0x404040));
    UpdateStyleSheet(FTitle, QStringLiteral("#PnlTitle { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                            "stop:0 %1, stop:1 %2); }")
                                 .arg(top.name(), ToQColor(colour).name()));
}

void TFrmMsg::ClearShortHeader()
{
    for (QLabel* l : {FSubject, FAddress, FDate})
        l->clear();
    FAddress->setToolTip(QString());
    for (QLabel* l : {FSubject, FFrom, FAddress, FOn, FDate})
        l->hide();
}

// Shares the bar's width among the labels, the top buttons and the subject, and runs again on each
// resize. The address texts are set first because their size hints go into the sum.
void TFrmMsg::ResizeShortHeader()
{
    if (IsEmptyMessage(FOwn))
        return;
    const TtwAccounts* accounts = FMain.Accounts();
    const TtwAccount* account =
        accounts ? accounts->FindAccount(GetHeaderField(FOwn.Headers, QStringLiteral("X-Account"))) : nullptr;
    const QString address = HeaderBarAddress(FOwn, account && account->Protocol == apRSS);
    FAddress->setToolTip(address);
    FAddress->setText(HeaderBarAddressLabel(address));
    FFrom->setText(HeaderBarAddressWord(FOwn));
    const QFontMetrics subjectMetrics(FSubject->font());
    const int others = FFrom->sizeHint().width() + FAddress->sizeHint().width() + FOn->sizeHint().width()
                       + FDate->sizeHint().width() + BtnFilterPopup->sizeHint().width() + 6 * 4 + 12 + 12;
    // The top buttons take what the labels and a short subject leave; the
    // subject then takes what the shown buttons leave.
    const bool buttons = PnlTopBtn->isVisibleTo(FTitle);
    // The buttons may use what is left after a subject of twelve M. With a bar of 800, other
    // labels of 350 and twelve M of 120, they get up to 330; if they then take 200, the subject
    // has 250.
    if (buttons)
        FitTopButtons(FTitle->width() - others - subjectMetrics.horizontalAdvance(QString(12, u'M')));
    const int room = FTitle->width() - others - (buttons ? PnlTopBtn->sizeHint().width() : 0);
    FSubject->setText(FittedSubject(FOwn.Subject, [&](const QString& text) {
        return subjectMetrics.horizontalAdvance(text) <= room;
    }));
    FSubject->setToolTip(FOwn.Subject);
}

void TFrmMsg::Command(TMsgCommand command)
{
    if (OnCommand)
        OnCommand(*this, command);
}

void TFrmMsg::keyPressEvent(QKeyEvent* event)
{
    // Esc stops a message still being laid out and empties the window;
    // otherwise it closes a separate window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (FViewer->Display().Busy()) {
            FreeDisplayThread();
            ClearMessageWindow(true);
        } else if (!FPreview) {
            close();
        } else {
            // An idle preview has no use for Esc, so the base class leaves the event unaccepted
            // and it travels on to the parent.
            QWidget::keyPressEvent(event);
            return;
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrmMsg::closeEvent(QCloseEvent* event)
{
    // Refusing the event keeps the docked pane open whatever asks it to close.
    if (FPreview) {
        event->ignore();
        return;
    }
    FTimerRewrite.stop();
    FTimerAccountBusy.stop();
    // The display job is stopped before the part files are removed, and OnClosed comes after both,
    // while the window object is still whole.
    FreeDisplayThread();
    RemoveTempFiles();
    if (OnClosed)
        OnClosed(*this);
    QWidget::closeEvent(event);
}

void TFrmMsg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ResizeShortHeader();
}

void TFrmMsg::BuildWindowKeys()
{
    // The preview pane leaves these keys to the frame's own items (F11 zooms
    // the message pane there, Ctrl+F6 runs a filter).
    const auto key = [this](const QList<QKeySequence>& keys, const std::function<void()>& run) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered, this, run);
        addAction(action);
    };
    // Captured by value in the shortcuts below, as they run long after this function has returned.
    const TCommandSender sender{TCommandSender::TKind::MessageWindow, this};
    key({QKeySequence(Qt::Key_F11)}, [this] { ZoomClick(); });
    key({QKeySequence(Qt::CTRL | Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Tab)}, [sender] {
        if (ICommandTargets* targets = CommandTargets())
            targets->NextWindow(sender);
    });
    // With Shift held, Qt reports the Tab key as Backtab, so the reverse shortcut has to name that
    // key.
    key({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_Backtab)},
        [sender] {
            if (ICommandTargets* targets = CommandTargets())
                targets->PrevWindow(sender);
        });
}

void TFrmMsg::ZoomClick()
{
    if (FPreview)
        return;
    const QRect area = screen() ? screen()->availableGeometry() : QRect();
    const QRect now = geometry();
    // FZoom carries the state between two presses, so the second can restore the earlier top and
    // height. Left edge and width stay as they are.
    const auto [top, height] = ToggleWindowZoom(FZoom, now.top(), now.height(), area.top(), area.height());
    setGeometry(now.left(), top, now.width(), height);
}

void TFrmMsg::Copy1Click()
{
    const QString selection = FViewer->Html().SelectedText();
    if (!selection.isEmpty())
        QGuiApplication::clipboard()->setText(CopyTextOfSelection(selection));
}

void TFrmMsg::SelectAll1Click()
{
    // The message's own content is a document of its own, in its frame.
    FViewer->Html().RunAppScript(QStringLiteral(
        "(function(){var f=document.querySelector('iframe[data-tavo-message]');"
        "var w=f&&f.contentWindow&&f.contentDocument&&f.contentDocument.body?f.contentWindow:window;"
        "w.focus();w.getSelection().selectAllChildren(w.document.body);})()"));
}

// The page's view makes its input widget later: each child it gets is
// watched too, so Ctrl+C in the page copies through our own rule.
void TFrmMsg::WatchViewerKeys(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children())
        if (child->isWidgetType())
            child->installEventFilter(this);
}

// Each handler checks whether the watched object is its own; the first to return true consumes the
// event and the rest never see it. What is left goes to the viewer's keys.
bool TFrmMsg::eventFilter(QObject* watched, QEvent* event)
{
    if (OptionsKey(watched, event) || AddressLabelMouse(watched, event) || MemoInstantEvent(watched, event)
        || DragMouse(watched, event))
        return true;
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == FViewer->Html().View()) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        }
        break;
    // Qt sends ShortcutOverride before it looks for a matching shortcut, so ViewerKey can claim a
    // key ahead of the frame's menu. The same key may then arrive again as a KeyPress; both are
    // QKeyEvents, which makes the cast valid.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        if (ViewerKey(watched, static_cast<QKeyEvent*>(event)))
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
