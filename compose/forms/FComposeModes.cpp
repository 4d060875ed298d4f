// The compose window's edit modes: a template being edited gets the template
// toolbar ("&Save", "Save &As", "Tags"), a stored message edited in place the
// local one ("&Save", "Raw View") and its raw view; the mail items of the
// menus go while either is edited.
#include "compose/forms/FCompose.h"

#include "compose/CCompose.h"
#include "compose/CTemplateTags.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// ShowEditMode compares both with FModel->EditMode, and a value that is neither counts there as
// ordinary mail. TComposerTools::EditTemplateMessage passes a literal 2 to SetEditMode, so the
// template number has to agree in both places.
constexpr int kTemplateMode = 2;
constexpr int kStoredMode = 3;

// Items of mail only: hidden and disabled while a template or a stored message is edited.
const char* const kMailOnlyItems[] = {"MenuSaveToDraft", "MenuSigPane", "MenuSend", "MenuQueue", "MenuDraft",
                                      "MenuPlain",       "MenuStyled",  "MenuBoth", "MenuQP",    "MenuSplit"};

// The menus the raw view leaves.
const char* const kRawHiddenMenus[] = {"&Edit", "&View", "&Insert", "&Message", "F&ormat"};

// Walks the tag tree depth first: a tag with Items becomes a submenu and its own Tag text is not
// used, while a leaf inserts its Tag. Each leaf's lambda holds copies of the callback and the
// text, so the list passed in may be a temporary, as it is in BtnTagsClick.
void AddTagItems(QMenu* menu, const QList<TTemplateTag>& tags, const std::function<void(const QString&)>& insert)
{
    for (const TTemplateTag& tag : tags) {
        if (tag.Items.isEmpty()) {
            QAction* item = menu->addAction(tag.Caption);
            item->setToolTip(tag.Tag);
            QObject::connect(item, &QAction::triggered, menu, [insert, text = tag.Tag] { insert(text); });
        } else {
            AddTagItems(menu->addMenu(tag.Caption), tag.Items, insert);
        }
    }
}

} // namespace

// The items of both edit modes are made up front, whatever the mode; ShowEditMode looks them up by
// name and picks the visible ones, so it must run after this.
void TFrmCompose::CreateModeItems(QMenu* file)
{
    AddItem(file, "MenuSaveTemplate", QStringLiteral("Save Template"), {}, [this] {
        // The fields are written to the model first, since the save works on the model and would
        // otherwise miss what was typed last.
        ControlsToModel();
        FModel->SaveTemplateClick();
    });
    AddItem(file, "MenuSaveLocal", QStringLiteral("Save Local Changes"), {}, [this] {
        ControlsToModel();
        FModel->MenuSaveLocalClick();
    });
    AddItem(file, "MenuRawView", QStringLiteral("Switch To Raw View"), {}, [this] { FModel->BtnRawViewClick(); });
    FRawViewMenu = new QMenu(QStringLiteral("Raw View"), this);
    FRawViewMenu->setObjectName(QStringLiteral("MenuRV"));
    // Starts checked to match the raw view as built: QPlainTextEdit wraps at the widget's width by
    // default and CreateRawView turns the horizontal bar off, so the handler need not run once at
    // the start.
    AddCheck(FRawViewMenu, "MenuRVWordWrap", QStringLiteral("Word Wrap"), true, [this] { MenuRVWordWrapClick(); });
}

void TFrmCompose::CreateModeToolbars()
{
    // Inserting before the first existing action puts the mode buttons at the front, in the order
    // they are made. On an empty toolbar value(0) is null, and insertWidget then appends.
    QAction* first = Toolbar->actions().value(0);
    const auto button = [this, first](const char* name, const QString& caption, std::function<void()> run) {
        auto* b = new QToolButton(Toolbar);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [run = std::move(run)] { run(); });
        // The toolbar's action for the button is kept, not the button itself, because Qt shows and
        // hides a toolbar widget through that action; calling setVisible on the widget does not
        // work.
        return Toolbar->insertWidget(first, b);
    };
    // Goes through the menu item, so button, menu and Ctrl+S share one save path. The elements of
    // a braced list are evaluated left to right, which gives the order Save, Save As, Tags.
    FTemplateBar = {button("BtnSave", QStringLiteral("&Save"), [this] { Action(QStringLiteral("MenuSaveTemplate"))->trigger(); }),
                    button("BtnSaveAs", QStringLiteral("Save &As"), [this] {
                        ControlsToModel();
                        FModel->SaveasTemplate1Click();
                    }),
                    button("BtnTags", QStringLiteral("Tags"), [this] { BtnTagsClick(); })};
    FEditLocalBar = {button("BtnSaveLocal", QStringLiteral("&Save"), [this] {
                         ControlsToModel();
                         FModel->BtnSaveLocalClick();
                     }),
                     button("BtnRawView", QStringLiteral("Raw View"), [this] { FModel->BtnRawViewClick(); })};
    // The helper returned actions, so the buttons themselves are fetched by object name; a name
    // changed above must be changed here too, or the pointer is null.
    BtnSave = findChild<QToolButton*>(QStringLiteral("BtnSave"));
    BtnSaveAs = findChild<QToolButton*>(QStringLiteral("BtnSaveAs"));
    BtnTags = findChild<QToolButton*>(QStringLiteral("BtnTags"));
    BtnSaveLocal = findChild<QToolButton*>(QStringLiteral("BtnSaveLocal"));
    BtnRawView = findChild<QToolButton*>(QStringLiteral("BtnRawView"));
    // Both bars stay hidden until ShowEditMode knows the mode.
    for (QAction* item : FTemplateBar + FEditLocalBar)
        item->setVisible(false);
}

// Builds the raw view hidden at the end of the central layout, where it takes no room until
// ShowRawView. The central widget must already have its layout, as it is used without a check.
void TFrmCompose::CreateRawView(QWidget* central)
{
    PnlRawView = new QWidget(central);
    PnlRawView->setObjectName(QStringLiteral("PnlRawView"));
    auto* layout = new QVBoxLayout(PnlRawView);
    layout->setContentsMargins(0, 0, 0, 0);
    MemoRawView = new QPlainTextEdit(PnlRawView);
    MemoRawView->setObjectName(QStringLiteral("MemoRawView"));
    MemoRawView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(MemoRawView);
    PnlRawView->hide();
    central->layout()->addWidget(PnlRawView);
}

// The toolbars and items of the composer's edit mode; "Save To Draft" gives
// Ctrl+S to "Save Template" or "Save Local Changes".
void TFrmCompose::ShowEditMode()
{
    const int mode = FModel->EditMode;
    const bool templ = mode == kTemplateMode, stored = mode == kStoredMode;
    for (QAction* item : FSendBar)
        item->setVisible(!templ && !stored);
    for (QAction* item : FTemplateBar)
        item->setVisible(templ);
    for (QAction* item : FEditLocalBar)
        item->setVisible(stored);
    FDeleteItem->setVisible(!templ && !stored);
    // These items are only switched off here; a later call in mail mode does not bring them back.
    // Hidden and disabled are separate states, so showing an item again would not by itself make
    // it usable.
    if (templ || stored)
        for (const char* name : kMailOnlyItems) {
            Action(QLatin1String(name))->setVisible(false);
            Action(QLatin1String(name))->setEnabled(false);
        }
    Action(QStringLiteral("MenuSaveTemplate"))->setVisible(templ);
    Action(QStringLiteral("MenuSaveLocal"))->setVisible(stored);
    Action(QStringLiteral("MenuRawView"))->setVisible(stored && !FModel->RawViewActive);
    Action(QStringLiteral("MenuPrint"))->setVisible(!stored);
    Action(QStringLiteral("MenuPageSetup"))->setVisible(!stored);
    if (templ || stored) {
        // The draft item gives up its key before another takes it, because Qt triggers neither of
        // two active actions that share a shortcut in one window. Mode 2 hands Ctrl+S to
        // MenuSaveTemplate, mode 3 to MenuSaveLocal.
        Action(QStringLiteral("MenuSaveToDraft"))->setShortcut({});
        Action(QLatin1String(templ ? "MenuSaveTemplate" : "MenuSaveLocal"))
            ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    }
    // isVisibleTo gives the right answer even before the window itself is shown, which isVisible
    // would not. The test keeps a repeated call from running ShowRawView again, which would
    // overwrite text edited in the memo with RawViewText.
    if (FModel->RawViewActive && !PnlRawView->isVisibleTo(this))
        ShowRawView();
}

// The stored message's whole text in place of the fields and the body.
void TFrmCompose::ShowRawView()
{
    // Leaves just the first local button, BtnSaveLocal, on the toolbar. This overrides the
    // visibility ShowEditMode has just set, so it has to come after those loops.
    for (QAction* item : Toolbar->actions())
        item->setVisible(item == FEditLocalBar.value(0));
    statusBar()->hide();
    PC->hide();
    Splitter->hide();
    // Menus are matched by their full title, ampersand included, so a retitled menu stays visible
    // unless kRawHiddenMenus is changed with it.
    for (QAction* menu : menuBar()->actions())
        for (const char* title : kRawHiddenMenus)
            if (menu->text() == QLatin1String(title))
                menu->setVisible(false);
    Action(QStringLiteral("MenuOpen"))->setVisible(false);
    Action(QStringLiteral("MenuSaveAs"))->setVisible(false);
    menuBar()->addMenu(FRawViewMenu);
    MemoRawView->setPlainText(FModel->RawViewText);
    PnlRawView->show();
    MemoRawView->setFocus();
}

// Word wrap: a vertical scroll bar only; without: both.
void TFrmCompose::MenuRVWordWrapClick()
{
    const bool wrap = Action(QStringLiteral("MenuRVWordWrap"))->isChecked();
    MemoRawView->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    MemoRawView->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

// The Tags menu under its button; each tag goes into the body at the caret.
void TFrmCompose::BtnTagsClick()
{
    // The menu lives on the stack: exec blocks until it closes, so the items and their callbacks
    // last as long as they can be clicked. It opens at the button's lower left corner.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupTags"));
    AddTagItems(&menu, TemplateTagTree(), [this](const QString& tag) { FModel->InsertTag(tag); });
    menu.exec(BtnTags->mapToGlobal(QPoint(0, BtnTags->height())));
}
