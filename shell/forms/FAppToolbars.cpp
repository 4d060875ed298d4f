/*
 * Builds two toolbars over one set of numbered commands, the skin's picture buttons and the plain
 * tool buttons, and keeps both in step with the program's state. The constructor makes the buttons
 * once, hidden, with the command number in the Tag property that ApplyState reads. InitButtons and
 * InitWinToolbar can then be run again for new settings: they mark the buttons they position as
 * Placed, ApplyNetworkBusy uses those marks to choose between check and stop, and RefreshStates
 * works out what is enabled. That order matters, since placing a button also shows it, whatever
 * the network state.
 */
#include "shell/forms/FAppToolbars.h"

#include "shell/CArtwork.h"
#include "shell/CSettingsSections.h"
#include "shell/CSkin.h"
#include "shell/CSkinResources.h"
#include "shell/CToolbarCommands.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FSkinColours.h"

#include <QBitmap>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int kOnlineCommand = 16;
// Room around a caption inside its tool button (frame and margins).
constexpr int kCaptionPadding = 12;

struct TWinButtonName {
    int Number;
    const char* Name;
    const char* DropDown; // the pop-up of its arrow
};

// The numbers have gaps, so buttons are found by number and not by position. Rows 1 and 2 have to
// stay: InitWinToolbar uses both without a null test.
const TWinButtonName kWinButtons[] = {
    {1, "BtnCheck", "CheckMailFor3"}, {2, "BtnStop", nullptr},      {3, "BtnQueue", nullptr},
    {4, "BtnNew", "PopupNew"},        {5, "BtnReply", "PopupTemplateR"}, {6, "BtnReplyAll", nullptr},
    {7, "BtnForward", nullptr},       {8, "BtnBounce", nullptr},    {9, "BtnFilters", nullptr},
    {10, "BtnAddress", nullptr},      {11, "BtnOptions", nullptr},  {12, "BtnAccounts", nullptr},
    {13, "BtnPrev", nullptr},         {14, "BtnNext", nullptr},     {15, "BtnDelete", nullptr},
    {16, "BtnOnline", nullptr},       {17, "BtnServer", nullptr},   {18, "BtnPrint", nullptr},
    {20, "BtnSearch", nullptr},       {22, "BtnHelp", nullptr},     {24, "BtnTemplates", nullptr},
    {25, "BtnCustomize", nullptr},    {36, "BtnC", nullptr},        {37, "BtnT", nullptr},
    {38, "BtnTo", nullptr},           {39, "BtnP", nullptr},        {41, "BtnForwardAtt", nullptr},
};

// The skin toolbar's buttons: 1 to 20, 24, 25, 36 to 39 and 41 by their number.
bool HasSkinButton(int number)
{
    return (number >= 1 && number <= 20) || number == 24 || number == 25 || (number >= 36 && number <= 39) ||
           number == 41;
}

// Makes pure magenta pixels see-through. A null picture is passed on unchanged, so that paintEvent
// can still tell it is missing.
QPixmap Transparent(QPixmap picture)
{
    if (!picture.isNull())
        picture.setMask(picture.createMaskFromColor(QColor(255, 0, 255)));
    return picture;
}

int DigitOfSlot(int index)
{
    // Slots 0 to 8 give the digits 1 to 9, and slot 9 gives 10 % 10 = 0.
    return (index + 1) % 10;
}

} // namespace

// --- The skin button ---

TSkinPictureButton::TSkinPictureButton(QWidget* parent) : QAbstractButton(parent)
{
    // Makes Qt repaint when the pointer enters or leaves; paintEvent picks the picture by
    // underMouse and would otherwise show a stale one.
    setAttribute(Qt::WA_Hover);
    // Toolbar buttons are clicked, not tabbed through: Tab goes to the panes.
    setFocusPolicy(Qt::NoFocus);
}

void TSkinPictureButton::SetPictures(const QPixmap& normal, const QPixmap& over, const QPixmap& down)
{
    FNormal = Transparent(normal);
    FOver = Transparent(over);
    FDown = Transparent(down);
    resize(sizeHint());
    update();
}

void TSkinPictureButton::SwapUpAndDown()
{
    // Swapping twice restores the first state, so the caller has to remember whether it has
    // swapped; ApplySkinOnline does so in FSkinOnlineSwapped.
    std::swap(FNormal, FDown);
    update();
}

QSize TSkinPictureButton::sizeHint() const
{
    return SmallButtonSize(FNormal.size());
}

void TSkinPictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Pressed wins over hovered, and a missing picture falls back to the normal one. When that is
    // null too, the text is drawn, as for a script button that has just its digit.
    const QPixmap& shown = isDown() && !FDown.isNull()                   ? FDown
                           : underMouse() && isEnabled() && !FOver.isNull() ? FOver
                                                                           : FNormal;
    if (!shown.isNull())
        painter.drawPixmap(0, 0, shown);
    else
        painter.drawText(rect(), Qt::AlignCenter, text());
    // A white veil of 110 out of 255 pales whatever was drawn, so skins need no disabled picture.
    if (!isEnabled())
        painter.fillRect(rect(), QColor(255, 255, 255, 110));
}

// --- The toolbars ---

TFrameToolbars::TFrameToolbars(QWidget& skinBar, QWidget& winBar, TFrameMenus& menus)
    : QObject(&winBar), FSkinBar(skinBar), FWinBar(winBar), FMenus(menus)
{
    // This object is a child of the plain bar and is deleted with it. The menus must be built
    // first, because BuildWinButtons fetches the drop-downs by name.
    BuildSkinButtons();
    BuildWinButtons();
}

void TFrameToolbars::Wire(QAbstractButton* button, int number)
{
    // Tag has to be set before the first RefreshStates, which turns it back into a command. The
    // button starts hidden, as it has no position yet.
    button->setProperty("Tag", number);
    button->hide();
    connect(button, &QAbstractButton::clicked, this, [button] { AllButtonsHandler(button); });
}

void TFrameToolbars::BuildSkinButtons()
{
    FImgTool = new QLabel(&FSkinBar);
    FImgTool->setObjectName(QStringLiteral("ImgTool"));
    FImgTool->move(0, 0);
    for (int number = 1; number <= kToolbarCommandCount; ++number) {
        if (!HasSkinButton(number))
            continue;
        auto* button = new TSkinPictureButton(&FSkinBar);
        button->setObjectName(QStringLiteral("Btn%1").arg(number, 2, 10, QLatin1Char('0')));
        if (const auto command = ToolbarCommand(number))
            button->setToolTip(QLatin1String(command->Hint));
        Wire(button, number);
        FSkinButtons.insert(number, button);
    }
    // The hidden Btn00 redirects (command 8) as the skin designs it.
    auto* zero = new TSkinPictureButton(&FSkinBar);
    // Left out of FSkinButtons, like the script buttons below, so InitButtons neither moves nor
    // shows them; RefreshStates still finds them as children of the bar.
    zero->setObjectName(QStringLiteral("Btn00"));
    Wire(zero, 8);
    for (int i = 0; i < 10; ++i) {
        auto* user = new TSkinPictureButton(&FSkinBar);
        user->setObjectName(QStringLiteral("BtnUser%1").arg(DigitOfSlot(i)));
        user->setText(QString::number(DigitOfSlot(i)));
        Wire(user, kFirstScriptCommand + i);
    }
}

void TFrameToolbars::BuildWinButtons()
{
    for (const TWinButtonName& entry : kWinButtons) {
        auto* button = new QToolButton(&FWinBar);
        button->setObjectName(QLatin1String(entry.Name));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        if (const auto command = ToolbarCommand(entry.Number))
            button->setText(QLatin1String(command->Caption));
        if (entry.DropDown) {
            button->setMenu(FMenus.Menu(QLatin1String(entry.DropDown)));
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        Wire(button, entry.Number);
        FWinButtons.insert(entry.Number, button);
    }
    FScriptPanel = new QWidget(&FWinBar);
    FScriptPanel->setObjectName(QStringLiteral("PnlUserButtons"));
    FScriptPanel->hide();
    for (int i = 0; i < 10; ++i) {
        auto* button = new QToolButton(FScriptPanel);
        button->setObjectName(QStringLiteral("BtnWUser%1").arg(DigitOfSlot(i)));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        Wire(button, kFirstScriptCommand + i);
        FScriptButtons.insert(DigitOfSlot(i), button);
    }
    FWinBar.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&FWinBar, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QMenu* popup = FMenus.Menu(QStringLiteral("PopupCustomize")))
            popup->popup(FWinBar.mapToGlobal(at));
    });
}

// Lays the plain bar out afresh: old places are cleared first, because a button missing from the
// new order must neither stay visible nor keep its Placed mark.
void TFrameToolbars::InitWinToolbar(const TProgramSettings& program, bool online,
                                    const QList<int>& shownScriptDigits, bool showHints)
{
    for (QToolButton* button : std::as_const(FWinButtons)) {
        button->hide();
        button->setProperty("Placed", false);
    }
    FScriptPanel->hide();
    TWinToolbarOptions options;
    options.Order = program.ToolbarOrder2;
    options.Large = !program.ToolbarSmall;
    options.Captions = program.ToolbarText;
    options.Online = online;
    const int scriptWidth = options.Captions ? 56 : (options.Large ? 50 : 32);
    options.ScriptPanelWidth = int(shownScriptDigits.size()) * scriptWidth;
    // The fixed widths were made for a smaller font than the desktop's.
    options.CaptionWidth = [metrics = FWinBar.fontMetrics()](int number) {
        const auto command = ToolbarCommand(number);
        return command ? metrics.horizontalAdvance(QLatin1String(command->Caption)) + kCaptionPadding : 0;
    };
    const TWinToolbarLayout layout = WinToolbarLayout(options);
    FWinBar.setFixedHeight(layout.Height);
    const int iconSize = options.Large ? 32 : 16;
    for (const TWinToolbarButton& placed : layout.Buttons) {
        // The layout may use just the numbers listed in kWinButtons, since the lookup gives null
        // for another one and the next line uses it.
        QToolButton* button = FWinButtons.value(placed.Number);
        button->setGeometry(placed.Bounds);
        button->setIcon(QIcon(Artwork::Path(placed.Glyph)));
        button->setIconSize(QSize(iconSize, iconSize));
        button->setToolButtonStyle(placed.Caption ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        const auto command = ToolbarCommand(placed.Number);
        button->setToolTip(showHints && !placed.Caption && command ? QLatin1String(command->Caption) : QString());
        button->setProperty("Placed", true);
        button->show();
    }
    if (!layout.ScriptPanel.isEmpty()) {
        FScriptPanel->setGeometry(layout.ScriptPanel);
        int left = 0;
        for (QToolButton* button : std::as_const(FScriptButtons)) {
            const int digit = DigitOfSlot(button->property("Tag").toInt() - kFirstScriptCommand);
            button->setVisible(shownScriptDigits.contains(digit));
            if (!button->isVisible())
                continue;
            button->setGeometry(left, 0, scriptWidth, layout.ScriptPanel.height());
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            left += scriptWidth;
        }
        FScriptPanel->show();
    }
    // The stop button stands where the check button is.
    if (QToolButton* check = FWinButtons.value(1); check->property("Placed").toBool()) {
        QToolButton* stop = FWinButtons.value(2);
        stop->setGeometry(check->geometry());
        stop->setIconSize(check->iconSize());
        stop->setToolButtonStyle(check->toolButtonStyle());
    }
    // Set here because the loop above gives icons just to buttons in the layout, and stop can
    // appear without being in it.
    FWinButtons.value(2)->setIcon(QIcon(Artwork::Path(options.Large ? QStringLiteral("WTOOL02L")
                                                                     : QStringLiteral("WTOOL02S"))));
    // The loop shows a placed check button even during network work; this puts stop in its place.
    ApplyNetworkBusy();
    RefreshStates();
}

void TFrameToolbars::InitButtons(const TSkin& skin, const QString& skinFolder)
{
    const bool builtIn = skinFolder.isEmpty();
    for (auto it = FSkinButtons.begin(); it != FSkinButtons.end(); ++it) {
        TSkinPictureButton* button = it.value();
        const int number = it.key();
        const TSkinButton& record = skin.Buttons[size_t(number - 1)];
        button->hide();
        button->setProperty("Placed", false);
        if (builtIn) {
            if (number > kBuiltInToolbarButtons)
                continue;
            const TToolbarButtonResource& resource = BuiltInToolbarButtons()[size_t(number - 1)];
            const QPixmap normal(Artwork::Path(QLatin1String(resource.Bitmap)));
            // The normal picture serves for hovering as well, so pointing at a built-in button
            // does not change it.
            button->SetPictures(normal, normal, QPixmap(Artwork::Path(QLatin1String(resource.PressedBitmap))));
        } else {
            // A record without an action is a button this skin does not have; it stays hidden and
            // unplaced.
            if (record.Action == 0)
                continue;
            button->SetPictures(SkinPicture(skinFolder, record.Image), SkinPicture(skinFolder, record.ImageOver),
                                SkinPicture(skinFolder, record.ImageDown));
        }
        button->move(record.Left, record.Top);
        button->setProperty("Placed", true);
        button->show();
    }
    // Fresh pictures are unswapped. If the flag kept an old true while offline, ApplySkinOnline
    // would see nothing to do and leave the online pictures showing.
    FSkinOnlineSwapped = false;
    ApplySkinOnline();
    ApplyNetworkBusy();
    QPalette palette = FSkinBar.palette();
    palette.setColor(QPalette::Window, ToQColor(skin.MainToolbarBack1));
    palette.setColor(QPalette::WindowText, ToQColor(skin.MainToolbarText));
    FSkinBar.setPalette(palette);
    // Qt fills a child widget with the palette's Window colour only when this is set.
    FSkinBar.setAutoFillBackground(true);
    RefreshStates();
}

void TFrameToolbars::SetToolbarPicture(const QPixmap& picture)
{
    const QPixmap shown = picture.isNull() ? QPixmap(Artwork::Path(QLatin1String(kToolbarBackgroundResource)))
                                           : picture;
    FImgTool->setPixmap(shown);
    FImgTool->resize(shown.size());
    // Keeps the picture behind the buttons, which are its siblings.
    FImgTool->lower();
    FImgTool->setVisible(!shown.isNull());
    FSkinBar.setFixedHeight(SkinBarHeight());
}

// Takes a bare file name: one with a slash, a backslash or two dots in a row gives a null picture,
// as does a blank one. The folder is joined as it stands, so it must end in a separator.
QPixmap TFrameToolbars::SkinPicture(const QString& folder, const QString& name)
{
    const QString file = name.trimmed();
    if (file.isEmpty() || file == u"sYs" || file.contains(u'/') || file.contains(u'\\') ||
        file.contains(QStringLiteral("..")))
        return {};
    return QPixmap(folder + file);
}

// A picture 60 pixels high gives a bar of 61; without one the bar is 41.
int TFrameToolbars::SkinBarHeight() const
{
    // One pixel below the picture, as the built-in toolbar has it.
    return FImgTool->pixmap().isNull() ? 41 : FImgTool->pixmap().height() + 1;
}

void TFrameToolbars::ApplyState(QAbstractButton* button)
{
    const int number = button->property("Tag").toInt();
    const auto command = ToolbarCommand(number);
    // Check works while the network is idle and stop while it is busy. This rule has to hold
    // together with the router's answer and FRuleEnabled, where a number without an entry counts
    // as enabled.
    const bool busyRule = number == 1 ? !FNetworkBusy : number == 2 ? FNetworkBusy : true;
    button->setEnabled(command && TFrameMenus::CanRun(command->Command) && FRuleEnabled.value(number, true) &&
                       busyRule);
}

void TFrameToolbars::RefreshStates()
{
    // findChildren goes down the whole tree, so on the plain bar it also reaches the script
    // buttons inside FScriptPanel.
    for (QAbstractButton* button : FSkinBar.findChildren<QAbstractButton*>())
        ApplyState(button);
    for (QAbstractButton* button : FWinBar.findChildren<QAbstractButton*>())
        ApplyState(button);
}

void TFrameToolbars::SetRuleEnabled(int number, bool enabled)
{
    FRuleEnabled.insert(number, enabled);
    RefreshStates();
}

void TFrameToolbars::ShowNetworkBusy(bool busy)
{
    FNetworkBusy = busy;
    ApplyNetworkBusy();
    RefreshStates();
}

// Cancel shares the check button's place: one of the two shows.
void TFrameToolbars::ApplyNetworkBusy()
{
    const auto apply = [this](QAbstractButton* check, QAbstractButton* cancel) {
        if (!check || !cancel)
            return;
        const bool checkPlaced = check->property("Placed").toBool();
        const bool cancelPlaced = cancel->property("Placed").toBool();
        check->setVisible(checkPlaced && !FNetworkBusy);
        // Both placed: idle shows check, busy shows cancel. With just check placed, cancel still
        // appears while busy; with just cancel placed, it shows in either state.
        cancel->setVisible(FNetworkBusy ? checkPlaced || cancelPlaced : cancelPlaced && !checkPlaced);
    };
    apply(FSkinButtons.value(1), FSkinButtons.value(2));
    apply(FWinButtons.value(1), FWinButtons.value(2));
}

void TFrameToolbars::ShowOnline(bool online, bool large)
{
    FOnline = online;
    if (QToolButton* button = FWinButtons.value(kOnlineCommand))
        button->setIcon(QIcon(Artwork::Path(WinToolbarGlyph(kOnlineCommand, large, online))));
    ApplySkinOnline();
}

// The skin's pictures stand for the online state; offline shows them swapped.
void TFrameToolbars::ApplySkinOnline()
{
    TSkinPictureButton* button = FSkinButtons.value(kOnlineCommand);
    // Swapped pictures are wanted exactly while offline. Going offline from the unswapped state
    // compares false with true and swaps once; a repeated call finds them equal and returns.
    if (!button || FSkinOnlineSwapped == !FOnline)
        return;
    button->SwapUpAndDown();
    FSkinOnlineSwapped = !FOnline;
}
