// The message window's "Option&s" button and its popup: the find line, the
// text size, the header mode, monospaced text and the three remote-content
// switches ("Block images", "Sanitize HTML", "Ignore HTML"), and the header
// bar's "Download images for this message only"; "View In Browser...".
#include "mail/ui/forms/FMsg.h"

#include "foundation/CDataPaths.h"
#include "foundation/CReplaceFile.h"
#include "foundation/FOpenFiles.h"
#include "foundation/FtwCommon.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/CMessageWindowRules.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "shell/CMainSettings.h"
#include "shell/ICommandTargets.h"
#include "shell/IMailFrame.h"
#include "shell/IUiServices.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FHintBalloon.h"

#include <QCursor>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Runs the message window's options: each switch changes the window's state, refreshes the buttons
// through UpdateSecurityUI and, where the page is affected, writes the message again through
// Redisplay. The image, sanitize and strip switches are also stored in the program settings and
// announced through OnSwitchesChanged, while the monospace switch stays with this window.
// TakeProgramSwitches goes the other way and copies the stored settings into the window. The popup
// is a child frame that is parked above the window while closed, and the search line in it drives
// the viewer's own search. The end of the file writes the message to the cache folder and opens it
// outside.
constexpr int kPopupHeight = 163;

// A checkable button flips its own mark on a click, before the handler runs; the handlers then set
// it again from the real state.
QToolButton* SwitchButton(QWidget* parent, const QString& name, const QString& caption, bool checkable)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setCheckable(checkable);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

void TFrmMsg::BuildOptionsButtons(QHBoxLayout& bar)
{
    BuildTopButtons();
    bar.addWidget(PnlTopBtn);
    BtnFilterPopup = SwitchButton(FTitle, QStringLiteral("BtnFilterPopup"), QStringLiteral("Option&s"), true);
    QObject::connect(BtnFilterPopup, &QToolButton::clicked, this, [this] { BtnFilterPopupClick(); });
    BtnFilterPopup->setAutoRaise(true);
    bar.addWidget(BtnFilterPopup);
}

// Everything is a child of the popup frame, so hiding or disabling the frame covers all of it. The
// closing HideOptionsPopup puts the frame into its closed state from the start.
void TFrmMsg::BuildOptionsPopup()
{
    PnlOptionsPopup = new QFrame(this);
    PnlOptionsPopup->setObjectName(QStringLiteral("PnlOptionsPopup"));
    PnlOptionsPopup->setFrameShape(QFrame::Box);
    PnlOptionsPopup->setAutoFillBackground(true);
    auto* grid = new QGridLayout(PnlOptionsPopup);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->addWidget(new QLabel(QStringLiteral("Find:"), PnlOptionsPopup), 0, 0);
    EditFind = new QLineEdit(PnlOptionsPopup);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    // Sends the line's key presses through the window first, which lets OptionsKey act on Enter
    // and Escape.
    EditFind->installEventFilter(this);
    // Spans columns 1 and 2 and leaves column 3 to the Find button.
    grid->addWidget(EditFind, 0, 1, 1, 2);
    auto* find = SwitchButton(PnlOptionsPopup, QStringLiteral("BtnFind"), QStringLiteral("Find"), false);
    QObject::connect(find, &QToolButton::clicked, this, [this] { FindText(EditFind->text()); });
    grid->addWidget(find, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Text size"), PnlOptionsPopup), 1, 0);
    auto* smaller = SwitchButton(PnlOptionsPopup, QStringLiteral("BtnFontSmaller"), QStringLiteral("A"), false);
    auto* larger = SwitchButton(PnlOptionsPopup, QStringLiteral("BtnFontLarger"), QStringLiteral("A"), false);
    QFont big = larger->font();
    // Both buttons read "A", so the size tells them apart: a 9 point font becomes 12 here.
    big.setPointSize(big.pointSize() + 3);
    larger->setFont(big);
    QObject::connect(smaller, &QToolButton::clicked, this, [this] { StepTextSize(-1); });
    QObject::connect(larger, &QToolButton::clicked, this, [this] { StepTextSize(1); });
    grid->addWidget(smaller, 1, 1);
    grid->addWidget(larger, 1, 2);
    BtnShowHeaders = SwitchButton(PnlOptionsPopup, QStringLiteral("BtnShowHeaders"), QStringLiteral("H"), true);
    QObject::connect(BtnShowHeaders, &QToolButton::clicked, this, [this] {
        if (ICommandTargets* targets = CommandTargets())
            targets->ToggleHeaders({TCommandSender::TKind::MessageWindow, this});
    });
    grid->addWidget(BtnShowHeaders, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Message headers"), PnlOptionsPopup), 2, 1, 1, 3);
    BtnMonoFont = SwitchButton(PnlOptionsPopup, QStringLiteral("BtnMonoFont"), QStringLiteral("m"), true);
    QObject::connect(BtnMonoFont, &QToolButton::clicked, this, [this] { BtnMonoFontClick(); });
    grid->addWidget(BtnMonoFont, 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("Monospaced text"), PnlOptionsPopup), 3, 1, 1, 3);
    // Worded the opposite way to the flag behind it: pressed means DownloadImages is false.
    BtnDownloadImages = SwitchButton(PnlOptionsPopup, QStringLiteral("BtnDownloadImages"), QStringLiteral("Block images"), true);
    BtnSanitize = SwitchButton(PnlOptionsPopup, QStringLiteral("BtnSanitize"), QStringLiteral("Sanitize HTML"), true);
    BtnStripHTML = SwitchButton(PnlOptionsPopup, QStringLiteral("BtnStripHTML"), QStringLiteral("Ignore HTML"), true);
    QObject::connect(BtnDownloadImages, &QToolButton::clicked, this, [this] { BtnDownloadImagesClick(); });
    QObject::connect(BtnSanitize, &QToolButton::clicked, this, [this] { BtnSanitizeClick(); });
    QObject::connect(BtnStripHTML, &QToolButton::clicked, this, [this] { BtnStripHTMLClick(); });
    auto* switches = new QHBoxLayout;
    for (QToolButton* b : {BtnDownloadImages, BtnSanitize, BtnStripHTML})
        switches->addWidget(b);
    grid->addLayout(switches, 4, 0, 1, 4);
    HideOptionsPopup();
}

// Both marks of the closed state are checked: after HideOptionsPopup y is -3000 and the frame is
// invisible.
bool TFrmMsg::OptionsPopupVisible() const
{
    return PnlOptionsPopup->y() >= 0 && PnlOptionsPopup->isVisible();
}

void TFrmMsg::ShowOptionsPopup()
{
    // The title's lower right corner in window coordinates. With a title 600 wide and 30 high at
    // the origin and a popup 280 wide, the popup lands at x = 600 - 280 - 4 = 316, y = 30.
    const QPoint below = FTitle->mapTo(this, QPoint(FTitle->width(), FTitle->height()));
    const int width = PnlOptionsPopup->sizeHint().width();
    // Sets the full height each time, which undoes an earlier ShrinkOptionsPopup.
    PnlOptionsPopup->setGeometry(below.x() - width - 4, below.y(), width, kPopupHeight);
    PnlOptionsPopup->setEnabled(true);
    PnlOptionsPopup->show();
    PnlOptionsPopup->raise();
    BtnFilterPopup->setChecked(true);
    OptionsButtonColours(true);
    // Comes last because a disabled widget cannot take the focus.
    EditFind->setFocus();
}

// Hidden by moving it far above the window, disabled and invisible.
void TFrmMsg::HideOptionsPopup()
{
    PnlOptionsPopup->move(PnlOptionsPopup->x(), -3000);
    PnlOptionsPopup->setEnabled(false);
    PnlOptionsPopup->hide();
    // BtnFilterPopup may still be null when BuildOptionsPopup makes its first call here.
    if (BtnFilterPopup) {
        BtnFilterPopup->setChecked(false);
        OptionsButtonColours(false);
    }
}

// Cuts the popup down to its find line after a hit, so it covers less of the page. With EditFind
// at top 6 and 22 high, bottom() is 27 and the popup becomes 33 high.
void TFrmMsg::ShrinkOptionsPopup()
{
    PnlOptionsPopup->resize(PnlOptionsPopup->width(), EditFind->geometry().bottom() + 6);
}

void TFrmMsg::BtnFilterPopupClick()
{
    if (OptionsPopupVisible())
        HideOptionsPopup();
    else
        ShowOptionsPopup();
}

// The page's own search wraps to the top by itself; not found anywhere: the balloon.
void TFrmMsg::FindText(const QString& text)
{
    if (text.isEmpty())
        return;
    // The search answers through a callback, which may come after the window was destroyed; the
    // guarded pointer is then null and nothing else may be touched.
    QPointer<QWidget> self(this);
    FViewer->Html().FindText(text, false, [this, self](bool found) {
        if (!self)
            return;
        if (found)
            ShrinkOptionsPopup();
        else
            ShowHintBalloon(this, QCursor::pos(), QStringLiteral("Text not found\r\nin the message"), 1,
                            FSettings.Skin);
    });
}

// Only the sign of step counts, so a step of 3 changes the size no more than 1 does. The message
// is written again even when no controller is running.
void TFrmMsg::StepTextSize(int step)
{
    if (auto* controller = RunningMailController()) {
        const TCommandSender sender{TCommandSender::TKind::MessageWindow, this};
        if (step > 0)
            controller->BtnFontLargerClick(sender);
        else
            controller->BtnFontSmallerClick(sender);
    }
    Redisplay();
}

void TFrmMsg::BtnMonoFontClick()
{
    FMonospace = !FMonospace;
    UpdateSecurityUI();
    Redisplay();
}

// Turned on: the message again, so its pictures are asked for. Turned off:
// nothing more is queued; fetches already running finish.
void TFrmMsg::BtnDownloadImagesClick()
{
    // A reference to the viewer's own queue, so flipping the flag takes effect there at once.
    TRemotePictureQueue& pictures = FViewer->Pictures();
    pictures.DownloadImages = !pictures.DownloadImages;
    FMain.ChangeSettings([shown = pictures.DownloadImages](TMainSettings& settings) { settings.Program.ShowImages = shown; });
    UpdateSecurityUI();
    if (OnSwitchesChanged)
        OnSwitchesChanged(*this);
    if (pictures.DownloadImages)
        Redisplay();
}

// Leaves DownloadImages and the stored settings alone. The flag must be set before Redisplay, as
// writing the message is what asks for the pictures.
void TFrmMsg::BtnDownloadImagesOnceClick()
{
    FViewer->Pictures().DownloadOnce = true;
    Redisplay();
}

// The new value is stored and the listener told before the page is written again, so all three
// agree by the time it shows.
void TFrmMsg::BtnSanitizeClick()
{
    FSanitize = !FSanitize;
    FMain.ChangeSettings([this](TMainSettings& settings) { settings.Program.SanitizeHTML = FSanitize; });
    UpdateSecurityUI();
    if (OnSwitchesChanged)
        OnSwitchesChanged(*this);
    Redisplay();
}

void TFrmMsg::BtnStripHTMLClick()
{
    FStripHtml = !FStripHtml;
    FMain.ChangeSettings([this](TMainSettings& settings) { settings.Program.StripHTML = FStripHtml; });
    UpdateSecurityUI();
    if (OnSwitchesChanged)
        OnSwitchesChanged(*this);
    Redisplay();
}

// Refreshes the buttons but does not write the message again; that is left to the caller.
void TFrmMsg::TakeProgramSwitches()
{
    const TProgramSettings& program = FSettings.Program;
    FSanitize = program.SanitizeHTML;
    FStripHtml = program.StripHTML;
    FViewer->Pictures().DownloadImages = program.ShowImages;
    UpdateSecurityUI();
}

void TFrmMsg::UpdateSecurityUI()
{
    // Inverted, because the button says "Block images".
    BtnDownloadImages->setChecked(!FViewer->Pictures().DownloadImages);
    BtnSanitize->setChecked(FSanitize);
    BtnStripHTML->setChecked(FStripHtml);
    BtnMonoFont->setChecked(FMonospace);
}

// Short shows a pressed "h", None a struck-out and released "H", any other mode a pressed "H".
void TFrmMsg::UpdateHeadersMenu()
{
    const THeaderMode mode = FSettings.Mail.HeaderMode;
    BtnShowHeaders->setText(mode == THeaderMode::Short ? QStringLiteral("h") : QStringLiteral("H"));
    QFont font = BtnShowHeaders->font();
    font.setStrikeOut(mode == THeaderMode::None);
    BtnShowHeaders->setFont(font);
    BtnShowHeaders->setChecked(mode != THeaderMode::None);
}

// The button follows the mode in any case; a read-only message keeps the page it has.
void TFrmMsg::HeadersChanged()
{
    UpdateHeadersMenu();
    if (!FReadOnly)
        Redisplay();
}

// Writes the held message again with its item and read-only state unchanged; an empty message is
// left alone.
void TFrmMsg::Redisplay()
{
    if (!IsEmptyMessage(FOwn))
        WriteMessage(FOwn, FItem, false, FReadOnly);
}

// True swallows the key, so Enter and Escape in the find line do not travel on to the window;
// other keys return false and reach the line as usual.
bool TFrmMsg::OptionsKey(QObject* watched, QEvent* event)
{
    if (watched != EditFind || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        FindText(EditFind->text());
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        HideOptionsPopup();
        return true;
    }
    return false;
}

// The message as a page in the outside browser, after a warning; the page
// stays in the cache folder.
void TFrmMsg::OpenMessageInBrowser()
{
    if (IsEmptyMessage(FOwn))
        return;
    const QString question = QStringLiteral("Opening messages in your browser can be dangerous if you do not trust "
                                            "the origin of the message.\rAre you sure you want to proceed?");
    // Any answer other than Yes ends here, Cancel included.
    if (FUi.Ask(question, TMessageKind::Confirmation, pbYes | pbNo | pbCancel, pbNo) != pbYes)
        return;
    // Eight random digits give each opening a file name of its own, so pages opened earlier are
    // not normally overwritten.
    const QString file = DataPaths::ResolveDataFile(QStringLiteral("Cache/") + RandomDigits(8) + QStringLiteral(".htm"));
    QString error;
    // If the folder cannot be made, ReplaceFile is not called and error stays empty; the message
    // then falls back to naming the file.
    if (!MakePrivateFolder(QFileInfo(file).path()) || !ReplaceFile(file, BrowserPageOf(FOwn), &error)) {
        FUi.ShowMessage(error.isEmpty() ? QStringLiteral("Could not write ") + file : error, TMessageKind::Error);
        return;
    }
    ShellOpenInThread(file, 0);
}
