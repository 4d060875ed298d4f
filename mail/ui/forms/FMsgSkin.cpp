// The message window in the skin's colours: the page's default colours, the
// attachment rows and the follow-up strip on the page's background in the index font, the reply
// bar and its buttons, the script strip, the instant-reply memo, the options popup, the part
// tabs, the buttons and the splitter. The window takes the skin again whenever
// the program's skin or colours change.
#include "mail/ui/forms/FMsg.h"

#include "mail/ui/forms/FMessageViewer.h"
#include "shell/CMainSettings.h"
#include "shell/CSkinTable.h"
#include "shell/CSkinnedWindows.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FSkinProcedures.h"

#include <QLineEdit>
#include <QLinearGradient>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The skin's table entries the window uses.
constexpr int kBarBack = 42, kBarEnd = 43, kBarText = 48, kFollowupLine = 46, kPopupBack = 49, kPopupText = 51, kLineInactive = 63,
              kShapePen = 65, kPageBack = 66, kPageText = 67, kLinkText = 68;

// The style caches what it draws (the options button's arrow among it) under
// the palette's key, and a palette set on a widget gets a key of its own each
// time it is resolved against the parent's: every new window would draw into
// new cache entries that stay until the cache is full. A palette that sets
// every colour is taken as it is, so each distinct one is kept once and handed
// to every window that needs it.
QPalette SharedPalette(const QPalette& wanted)
{
    static QList<QPalette> kept;
    for (const QPalette& palette : kept)
        if (palette == wanted)
            return palette;
    QPalette full = wanted;
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            full.setBrush(g, r, wanted.brush(g, r));
        }
    // A skin changed many times over must not keep them all.
    constexpr qsizetype kKept = 64;
    if (kept.size() == kKept)
        kept.removeFirst();
    kept.append(full);
    return full;
}

void Colour(QWidget* widget, const TSkin& skin, int back, int text)
{
    QPalette palette = widget->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, ToQColor(SkinTableColour(skin, back)));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, ToQColor(SkinTableColour(skin, text)));
    widget->setPalette(SharedPalette(palette));
    widget->setAutoFillBackground(true);
}

// The popup's box line; its text keeps the popup's text colour.
void ShapeBorder(QFrame* shape, const TSkin& skin)
{
    QPalette palette = shape->palette();
    for (const QPalette::ColorRole role : {QPalette::Dark, QPalette::Light, QPalette::Mid})
        palette.setColor(role, ToQColor(SkinTableColour(skin, kShapePen)));
    shape->setPalette(palette);
    shape->setFrameShadow(QFrame::Sunken);
}

// The follow-up rows are framed by a line of their own colour; their text
// keeps the page's.
void FollowupBorder(QTreeWidget* rows, const TSkin& skin)
{
    rows->setFrameShape(QFrame::Box);
    rows->setFrameShadow(QFrame::Plain);
    QPalette palette = rows->palette();
    palette.setColor(QPalette::WindowText, ToQColor(SkinTableColour(skin, kFollowupLine)));
    rows->setPalette(palette);
}

// The separate window's reply bar: a gradient with shadowed buttons.
void SkinReplyBar(QWidget* bar, const TSkin& skin)
{
    Colour(bar, skin, kBarBack, kBarText);
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, ToQColor(SkinTableColour(skin, kBarBack)));
    gradient.setColorAt(1, ToQColor(SkinTableColour(skin, kBarEnd)));
    QPalette palette = bar->palette();
    palette.setBrush(QPalette::Window, gradient);
    bar->setPalette(palette);
    for (QToolButton* button : bar->findChildren<QToolButton*>())
        SkinShadowButton(button, skin);
}

} // namespace

void TFrmMsg::InitSkin(const TSkin& skin)
{
    FViewer->Html().SetColours(ToQColor(SkinTableColour(skin, kPageBack)), ToQColor(SkinTableColour(skin, kPageText)));
    FViewer->Html().SetLinkColour(ToQColor(SkinTableColour(skin, kLinkText)));
    const TProgramSettings& program = FSettings.Program;
    const QFont index(program.IndexFont, program.IndexFontSize);
    for (QWidget* rows : {static_cast<QWidget*>(FAttachList), static_cast<QWidget*>(TreeFollowup)}) {
        Colour(rows, skin, kPageBack, kPageText);
        rows->setFont(index);
    }
    FollowupBorder(TreeFollowup, skin);
    if (FReplyBar)
        SkinReplyBar(FReplyBar, skin);
    Colour(PnlInstallScripts, skin, kPageBack, kLinkText);
    Colour(MemoInstant, skin, kPageBack, kPageText);
    MemoInstant->setFont(QFont(program.MessageFont, 8));
    FMemoBorder = QStringLiteral("QPlainTextEdit { border: 1px solid %1; } QPlainTextEdit:focus { border-color: %2; }")
                      .arg(CssColour(SkinTableColour(skin, kLineInactive)), CssColour(SkinTableColour(skin, kShapePen)));
    Colour(PnlOptionsPopup, skin, kPopupBack, kPopupText);
    Colour(EditFind, skin, kPageBack, kPageText);
    if (auto* find = PnlOptionsPopup->findChild<QToolButton*>(QStringLiteral("BtnFind")))
        Colour(find, skin, kPageBack, kPageText);
    ShapeBorder(PnlOptionsPopup, skin);
    SkinTabBar(PC, skin);
    for (const char* name : {"BtnFontSmaller", "BtnFontLarger", "BtnShowHeaders", "BtnMonoFont", "BtnDownloadImages",
                             "BtnSanitize", "BtnStripHTML"})
        if (auto* option = PnlOptionsPopup->findChild<QToolButton*>(QLatin1String(name)))
            SkinToolbarButton(option, skin);
    for (QToolButton* top : {BtnDownloadImagesOnce, BtnJunk, BtnGood, BtnAddA, BtnAddT})
        SkinPanelButton(top, skin);
    if (QSplitterHandle* handle = FSplitter->handle(1))
        SkinSplitter(handle, skin);
    OptionsButtonColours(OptionsPopupVisible());
    UnfocusInstantPanel();
    UpdatePreviewButtons();
}

// While the options popup is open its button and the top buttons take the
// popup's colour, so that button and popup look joined.
void TFrmMsg::OptionsButtonColours(bool joined)
{
    const TSkin& skin = FSettings.Skin;
    for (QWidget* w : {static_cast<QWidget*>(BtnFilterPopup), PnlTopBtn})
        Colour(w, skin, joined ? kPopupBack : kPageBack, kPageText);
}

void TFrmMsg::FollowSkin()
{
    SkinnedWindows().Add(TSkinnedWindow::MessageWindow, this, [this](const TSkin& skin) { InitSkin(skin); });
    InitSkin(FSettings.Skin);
}
