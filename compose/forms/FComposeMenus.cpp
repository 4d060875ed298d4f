// The compose window's menus, toolbars and keys; each item runs a model
// command or a body operation.
#include "compose/forms/FCompose.h"

#include "compose/forms/FBodyRuler.h"
#include "compose/forms/FBodyToolbar.h"
#include "compose/forms/WPBody.h"
#include "shell/IComposeServices.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QDateTime>

// Finds an item by its object name anywhere below the window, or gives null. The names are thus
// keys: renaming an item in one of the Create methods breaks the lookups that use the old name,
// and the compiler does not notice.
QAction* TFrmCompose::Action(const QString& name) const
{
    return findChild<QAction*>(name);
}

QAction* TFrmCompose::AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                              std::function<void()> run)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    // triggered comes from a click or a shortcut but not from setChecked. UpdateMenus relies on
    // this: it can set the check marks without running the commands behind them.
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return action;
}

QAction* TFrmCompose::AddCheck(QMenu* menu, const char* name, const QString& caption, bool checked,
                               std::function<void()> run)
{
    // Qt flips the check mark before it sends triggered, so a handler that asks isChecked reads
    // the new state.
    QAction* action = AddItem(menu, name, caption, {}, std::move(run));
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

void TFrmCompose::CreateMenus()
{
    // UpdateMenus and ShowBodyBars look up items from several of these menus by name, and most of
    // those lookups are used without a null test. All the menus must therefore exist before the
    // first refresh from the model.
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    CreateFileMenu();
    CreateEditMenu();
    CreateViewMenu();
    CreateInsertMenu();
    CreateFormatMenu();
    CreateMessageMenu();
    CreateToolsMenu();
    CreateShowMenu();
    CreateAttachPopup();
    CreateToolItems();
    PopulateSig();
}

void TFrmCompose::CreateFileMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    AddItem(file, "MenuOpen", QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { Open1Click(); });
    AddItem(file, "MenuSaveToDraft", QStringLiteral("Save To Draft"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        // The draft is saved from the model, so the header fields are copied in first.
        ControlsToModel();
        FModel->MenuSaveToDraftClick();
    });
    AddItem(file, "MenuSaveAs", QStringLiteral("&Save As..."), {}, [this] { Save1Click(); });
    CreateModeItems(file);
    file->addSeparator();
    AddItem(file, "MenuPageSetup", QStringLiteral("Page Set&up..."), {}, [this] { Body->BodyPageSetup(); });
    // The program's print preview of the message when it has one, else the body alone.
    AddItem(file, "MenuPrint", QStringLiteral("&Print..."), QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
        if (!FServices.CanPrintPreview()) {
            Body->BodyPrint();
            return;
        }
        // The preview shows the whole message, so the model needs the current header fields. The
        // branch above prints the body alone and can do without them.
        ControlsToModel();
        FModel->BodyPrint();
    });
    file->addSeparator();
    AddItem(file, "MenuClose", QStringLiteral("&Close"), {}, [this] { close(); });
}

void TFrmCompose::CreateEditMenu()
{
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // The items act on the focused field: the body or a header line.
    AddItem(edit, "MenuUndo", QStringLiteral("&Undo"), QKeySequence::Undo, [this] { Undo2Click(); });
    // Redo reaches the body only; with the focus in a header field the item does nothing.
    AddItem(edit, "MenuRedo", QStringLiteral("Redo"), QKeySequence::Redo, [this] {
        if (Body->hasFocus())
            Body->BodyRedo();
    });
    edit->addSeparator();
    AddItem(edit, "MenuCut", QStringLiteral("Cu&t"), QKeySequence::Cut, [this] { Cut2Click(); });
    AddItem(edit, "MenuCopy", QStringLiteral("&Copy"), QKeySequence::Copy, [this] { Copy2Click(); });
    // The ordinary paste goes through MenuPasteClick and depends on the message format, while
    // Paste Plain below uses the body's plain clipboard command whatever the format is.
    AddItem(edit, "MenuPaste", QStringLiteral("Paste"), QKeySequence::Paste, [this] { MenuPasteClick(); });
    QMenu* special = edit->addMenu(QStringLiteral("Paste Special"));
    AddItem(special, "MenuPastePlain", QStringLiteral("&Paste Plain"), {}, [this] { Past1Click(); });
    AddItem(special, "MenuPasteStyled", QStringLiteral("Paste &Styled"), {}, [this] { FModel->BodyPasteStyled(); });
    AddItem(special, "MenuPasteQuoted", QStringLiteral("Paste Quoted"), {}, [this] { PasteQuotedClick(); });
    AddItem(edit, "MenuDelete", QStringLiteral("&Delete"), {}, [this] { Delete1Click(); })->setVisible(false);
    AddItem(edit, "MenuSelectAll", QStringLiteral("Select &All"), QKeySequence::SelectAll, [this] { SelectAll2Click(); });
    // The fields handle these keys themselves.
    for (QAction* action : edit->actions())
        action->setShortcutContext(Qt::WidgetShortcut);
    // Items added from here on keep the window-wide shortcut that AddItem gives them, so Ctrl+F,
    // F3 and Ctrl+H work from any field. An item placed above the loop would lose that.
    edit->addSeparator();
    AddItem(edit, "MenuFind", QStringLiteral("Find..."), QKeySequence(Qt::CTRL | Qt::Key_F), [this] { Body->BodyFind(); });
    AddItem(edit, "MenuFindNext", QStringLiteral("Find Next"), QKeySequence(Qt::Key_F3), [this] { Body->BodyFindNext(); });
    AddItem(edit, "MenuReplace", QStringLiteral("Replace..."), QKeySequence(Qt::CTRL | Qt::Key_H), [this] { Body->BodyReplace(); });
}

QWidget* TFrmCompose::FocusedField() const
{
    // The focus widget belongs to the whole application, so it is first checked to lie inside this
    // window; otherwise a command could change a field of another one. Line edits, plain text
    // edits and the body count as fields, and anything else gives null.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        return nullptr;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) || focus == Body)
        return focus;
    return nullptr;
}

void TFrmCompose::CreateViewMenu()
{
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    // The starting check mark comes from the window settings; after that the item itself holds the
    // state, and the handler reads it back by name.
    AddCheck(view, "ShowToolbar1", QStringLiteral("Show &Mail Toolbar"), FWindow.MailToolbar,
             [this] { Toolbar->setVisible(Action(QStringLiteral("ShowToolbar1"))->isChecked()); });
    AddCheck(view, "MenuStatusBar", QStringLiteral("Show Status &Bar"), FWindow.StatusBar,
             [this] { statusBar()->setVisible(Action(QStringLiteral("MenuStatusBar"))->isChecked()); });
    // This item and the ruler item share ShowBodyBars, because the bars depend on the message
    // format as well as on the check marks.
    AddCheck(view, "MenuStyleToolbar", QStringLiteral("Show S&tyle Toolbar"), FWindow.StyleToolbar,
             [this] { ShowBodyBars(); });
    AddCheck(view, "MenuRuler", QStringLiteral("Show &Ruler"), FWindow.Ruler, [this] { ShowBodyBars(); });
    AddCheck(view, "MenuLineNumbers", QStringLiteral("Show Line &Numbers"), FWindow.LineNumbers,
             [this] { Body->SetLineNumbers(Action(QStringLiteral("MenuLineNumbers"))->isChecked()); });
    view->addSeparator();
    // A QActionGroup is exclusive unless told otherwise, so checking one of the two views unchecks
    // the other.
    auto* tabs = new QActionGroup(this);
    QAction* headers = AddCheck(view, "MenuViewHeaders", QStringLiteral("View Message &Headers"), true,
                                [this] { PC->setCurrentWidget(Tab1); });
    QAction* attachments = AddCheck(view, "MenuViewAttachments", QStringLiteral("View &Attachments"), false, [this] {
        if (PC->isTabVisible(PC->indexOf(Tab3)))
            PC->setCurrentWidget(Tab3);
    });
    tabs->addAction(headers);
    tabs->addAction(attachments);
    // The tab can also change without the menu, so the check mark follows the tab widget.
    // setChecked does not send triggered, so this does not switch the tab again.
    connect(PC, &QTabWidget::currentChanged, this, [this, headers, attachments] {
        (PC->currentWidget() == Tab3 ? attachments : headers)->setChecked(true);
    });
}

void TFrmCompose::CreateInsertMenu()
{
    QMenu* insert = menuBar()->addMenu(QStringLiteral("&Insert"));
    // Builds the handler for one of three items: 0 gives date and time, 1 the date, 2 the time.
    // The clock is read inside the inner function, so the text shows the moment of the click and
    // not of the menu's creation.
    const auto now = [this](int what) {
        return [this, what] {
            const QDateTime t = QDateTime::currentDateTime();
            const QLocale locale;
            const QString text = what == 0   ? locale.toString(t, QLocale::ShortFormat)
                                 : what == 1 ? locale.toString(t.date(), QLocale::ShortFormat)
                                             : locale.toString(t.time(), QLocale::ShortFormat);
            Body->BodyAddPlainText(text);
        };
    };
    AddItem(insert, "MenuDateTime", QStringLiteral("Date and &Time"), {}, now(0));
    AddItem(insert, "MenuDate", QStringLiteral("D&ate"), {}, now(1));
    AddItem(insert, "MenuTime", QStringLiteral("Time"), {}, now(2));
    insert->addSeparator();
    AddItem(insert, "MenuImage", QStringLiteral("&Image..."), {}, [this] { FModel->BodyInsertImage(); });
    AddItem(insert, "MenuBackImage", QStringLiteral("&Background Image..."), {}, [this] { BackgroundImageClick(); });
    AddItem(insert, "MenuBackColor", QStringLiteral("Background Color..."), {}, [this] { BackgroundColorClick(); });
    insert->addSeparator();
    FMenuSigs = insert->addMenu(QStringLiteral("Any &Signature"));
    FMenuSigs->setObjectName(QStringLiteral("MenuSigs"));
    QMenu* autoText = insert->addMenu(QStringLiteral("Insert AutoText"));
    autoText->setObjectName(QStringLiteral("MenuInsertAuto"));
    AddItem(autoText, "MenuConfigureAuto", QStringLiteral("Configure AutoText..."), {},
            [this] { ConfigureAutoTextClick(); });
    // The shortcuts as they are when the menu opens.
    connect(autoText, &QMenu::aboutToShow, this, [this, autoText] {
        // clear also removes the Configure AutoText item added above, so from the first opening on
        // the menu holds what FillAutoTextMenu puts there.
        autoText->clear();
        Body->FillAutoTextMenu(autoText, false);
    });
    insert->addSeparator();
    AddItem(insert, "MenuAttach", QStringLiteral("&Attach File..."), QKeySequence(Qt::CTRL | Qt::Key_T),
            [this] { MenuAttachFileClick(); });
}

void TFrmCompose::CreateMessageMenu()
{
    QMenu* message = menuBar()->addMenu(QStringLiteral("&Message"));
    QAction* send = AddItem(message, "MenuSend", QStringLiteral("&Send Message"), {}, [this] { BtnSendClick(); });
    QAction* queue = AddItem(message, "MenuQueue", QStringLiteral("&Queue Message"), QKeySequence(Qt::CTRL | Qt::Key_Q),
                             [this] { BtnQueueClick(); });
    QAction* draft = AddItem(message, "MenuDraft", QStringLiteral("&Draft Message"), {}, [this] { BtnDraftClick(); });
    (void)queue;
    // With the compatibility setting Send takes Draft's key.
    const QKeySequence sendKey(FWindow.CourierCompatibility ? Qt::CTRL | Qt::Key_D : Qt::CTRL | Qt::Key_E);
    // Return and the keypad's Enter are different keys in Qt, so both are listed. With the setting
    // on, Send has Ctrl+D and Draft has no key; with it off, Send has Ctrl+E and Draft Ctrl+D. If
    // both items had Ctrl+D at once, Qt would find the key ambiguous and trigger neither.
    send->setShortcuts({sendKey, QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    if (!FWindow.CourierCompatibility)
        draft->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    message->addSeparator();

    // The format constant is also the index into the name and caption arrays, so their order must
    // match the constants from cfPlain to cfBoth. No item starts checked; UpdateMenus marks the
    // model's format.
    auto* formats = new QActionGroup(this);
    static const char* const formatNames[] = {"MenuPlain", "MenuStyled", "MenuBoth"};
    static const char* const formatCaptions[] = {"Send as Plain Text", "Send as Styled Message", "Send Plain and Styled"};
    for (int f = cfPlain; f <= cfBoth; ++f)
        formats->addAction(AddCheck(message, formatNames[f], QString::fromLatin1(formatCaptions[f]), false,
                                    [this, f] { SetFormat(f); }));
    message->addSeparator();

    auto* priorities = new QActionGroup(this);
    static const char* const priorityNames[] = {"MenuLow", "MenuNormal", "MenuHigh"};
    static const char* const priorityCaptions[] = {"&Low", "&Normal", "&High"};
    // The priority constants index these arrays in the same way, from ptLow to ptHigh.
    for (int p = ptLow; p <= ptHigh; ++p)
        priorities->addAction(AddCheck(message, priorityNames[p], QString::fromLatin1(priorityCaptions[p]), p == ptNormal,
                                       [this, p] { SetPriority(TmsPriority(p)); }));
    message->addSeparator();

    // The handler does not read its own check mark; UpdateMenus sets the mark on this item and on
    // the toolbar button from the model's ReturnReceipt.
    AddCheck(message, "MenuRR", QStringLiteral("Request Return Receipt"), false, [this] { FModel->BtnRRClick(); });
    auto* encodings = new QActionGroup(this);
    encodings->addAction(AddCheck(message, "MenuDefaultEncoding", QStringLiteral("Use Default Encoding"), true,
                                  [this] { SetEncoding(false); }));
    encodings->addAction(AddCheck(message, "MenuOriginalEncoding", QStringLiteral("Use Original Message Encoding"),
                                  false, [this] { SetEncoding(true); }));
    AddCheck(message, "MenuQP", QStringLiteral("Disable QP encoding"), FWindow.QPOff, [this] {
        FModel->QPDisabled = Action(QStringLiteral("MenuQP"))->isChecked();
    });
    // The item starts checked for any positive MaxLineLength and unchecked for 0. It is also where
    // the choice is kept, since closeEvent reads the check mark back when the window closes.
    AddCheck(message, "MenuForcedWrap", QStringLiteral("Enable Forced Word Wrap"), FWindow.MaxLineLength > 0,
             [this] { ForcedWrapClick(Action(QStringLiteral("MenuForcedWrap"))->isChecked()); });
    AddCheck(message, "MenuSplit", QStringLiteral("Split Message on Send/Queue"), false, [this] {
        // The click has already flipped the check mark, but the model may end up with another
        // answer. The refresh sets the mark to what SplitChecked says.
        FModel->ChooseSplit();
        UpdateMenus();
    });
    message->addSeparator();
    AddCheck(message, "MenuSigPane", QStringLiteral("Enable Signature &Pane"), FWindow.SignaturePane, [this] {
        FModel->SigPaneEnabled = Action(QStringLiteral("MenuSigPane"))->isChecked();
        // Switching the pane on first puts the current signature into the model, so that
        // ShowModelState then shows the pane with its text.
        if (FModel->SigPaneEnabled)
            FModel->InsertSigIntoMemo(FModel->SignatureName);
        ShowModelState();
    });
    QAction* include = AddCheck(message, "MenuIncludeSig", QStringLiteral("Include Signature"),
                                FWindow.IncludeSignature, [this] {
                                    FModel->IncludeSignature = Action(QStringLiteral("MenuIncludeSig"))->isChecked();
                                    // The model is told twice on purpose: IncludeSignature drives
                                    // this item's check mark, while SigMemoEnabled decides whether
                                    // the pane is enabled or struck out.
                                    FModel->SetSigMemoEnabled(FModel->IncludeSignature);
                                });
    include->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    AddItem(message, "MenuDefaultSig", QStringLiteral("&Default Signature"), QKeySequence(Qt::CTRL | Qt::Key_G),
            [this] { FModel->InsertSig(QString(), true); });
    AddItem(message, "MenuEditSigs", QStringLiteral("Edit Signatures"), {}, [this] { EditSignatureClick(); });

    // Ctrl+F6 and Ctrl+Alt+Tab move to the program's next window, with Shift to the previous.
    for (const auto& [key, next] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_F6), true},
                                    std::pair{QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Tab), true},
                                    std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), false},
                                    std::pair{QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_Backtab), false}}) {
        // These actions sit in no menu, so they are added to the window itself; without that their
        // shortcuts would not work. Tab with Shift arrives in Qt as Backtab, hence the last key.
        auto* action = new QAction(this);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [this, next] { SwitchWindow(next); });
        addAction(action);
    }
}

void TFrmCompose::SwitchWindow(bool next)
{
    // The callback is optional; without it the keys do nothing.
    if (OnSwitchWindow)
        OnSwitchWindow(next);
}

// The drop-down menus of the header toolbar's buttons.
void TFrmCompose::CreateShowMenu()
{
    FShowMenu = new QMenu(this);
    FShowMenu->setObjectName(QStringLiteral("PopupShow"));
    static const char* const rows[] = {"From", "To", "Subject", "CC", "BCC", "Reply-To", "User Header"};
    static const char* const names[] = {"MenuFrom", "MenuTo", "MenuSubject", "MenuCC", "MenuBCC", "MenuReplyTo",
                                        "MenuUser"};
    // The row number is both the model's header index and the index into the two arrays, so their
    // order must follow the header constants, and hrCount must not exceed their seven entries.
    for (int row = 0; row < hrCount; ++row) {
        // The handler flips the model's state and not the item's. UpdateMenus then sets the mark
        // from HeaderVisible, so menu and header rows have one source.
        AddCheck(FShowMenu, names[row], QString::fromLatin1(rows[row]), true,
                 [this, row] { FModel->SetHeaderVisible(row, !FModel->HeaderVisible(row)); });
        // The Newsgroup item comes right after To. Its state is the window's own FGroupShown and
        // not one of the model's header rows, so the handler has to refresh the headers itself.
        if (row == hrTo)
            AddCheck(FShowMenu, "MenuGroup", QStringLiteral("Newsgroup"), false, [this] {
                FGroupShown = !FGroupShown;
                UpdateHeadersVisibility();
            });
    }
    connect(BtnShow, &QToolButton::clicked, this,
            [this] { FShowMenu->popup(BtnShow->mapToGlobal(QPoint(0, BtnShow->height()))); });

    FPriorityMenu = new QMenu(this);
    FPriorityMenu->setObjectName(QStringLiteral("PopupPriority"));
    auto* priorities = new QActionGroup(this);
    static const char* const priorityNames[] = {"MenuLowPriority", "MenuNormalPriority", "MenuHighPriority"};
    static const char* const priorityCaptions[] = {"Low Priority", "Normal Priority", "High Priority"};
    for (int p = ptLow; p <= ptHigh; ++p)
        priorities->addAction(AddCheck(FPriorityMenu, priorityNames[p], QString::fromLatin1(priorityCaptions[p]),
                                       p == ptNormal, [this, p] { SetPriority(TmsPriority(p)); }));
    // The keys work while the menu is closed.
    Action(QStringLiteral("MenuLowPriority"))->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Comma));
    Action(QStringLiteral("MenuHighPriority"))->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Period));
    addActions(FPriorityMenu->actions());
    // A click moves on from the priority the model has now, so it also continues correctly after a
    // choice made in a menu.
    connect(BtnPriority, &QToolButton::clicked, this, [this] { SetPriority(NextPriority(FModel->Priority)); });

    FFormatMenu = new QMenu(this);
    FFormatMenu->setObjectName(QStringLiteral("PopupFormat"));
    auto* formats = new QActionGroup(this);
    static const char* const formatNames[] = {"MenuFormatPlain", "MenuFormatStyled", "MenuFormatBoth"};
    // The captions come from FormatCaption, which also labels the format button in UpdateMenus, so
    // popup and button use the same words.
    for (int f = cfPlain; f <= cfBoth; ++f)
        formats->addAction(
            AddCheck(FFormatMenu, formatNames[f], FormatCaption(f), false, [this, f] { SetFormat(f); }));
    // The format button steps in the same way as the priority button; the popup sets a format
    // directly.
    connect(BtnFormat, &QToolButton::clicked, this, [this] { SetFormat(NextFormat(FModel->Format)); });
    connect(BtnRR, &QToolButton::clicked, this, [this] { FModel->BtnRRClick(); });
}

void TFrmCompose::CreateToolbar()
{
    Toolbar = addToolBar(QStringLiteral("Toolbar"));
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setMovable(false);
    Toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto button = [this](const char* name, const QString& caption, std::function<void()> run) {
        auto* b = new QToolButton(Toolbar);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        // Buttons do not take the focus on a click, so the field being edited keeps it and
        // commands that ask for the focused field still find it.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [run = std::move(run)] { run(); });
        Toolbar->addWidget(b);
        return b;
    };
    // The ampersand sets the Alt key: Alt+N with the setting on, Alt+S with it off.
    BtnSend = button("BtnSend", FWindow.SendWithAltN ? QStringLiteral("Se&nd") : QStringLiteral("&Send"),
                     [this] { BtnSendClick(); });
    BtnQueue = button("BtnQueue", QStringLiteral("&Queue"), [this] { BtnQueueClick(); });
    BtnDraft = button("BtnDraft", QStringLiteral("&Draft"), [this] { BtnDraftClick(); });
    Toolbar->addSeparator();
    BtnAttach = button("BtnAttach", QStringLiteral("&Attach"), [this] { MenuAttachFileClick(); });
    BtnSpell = button("BtnSpell", QStringLiteral("Spelling"), [this] { Body->BodySpellCheckAll(); });
    BtnTemplates = button("BtnTemplates", QStringLiteral("&Templates"), [this] { PopupTemplate(); });
    BtnDelete = button("BtnDelete", QStringLiteral("Delete"), [this] {
        // As with the other model commands, the fields are copied in first, so the model decides
        // on what is in the window now.
        ControlsToModel();
        FModel->BtnDeleteClick();
    });
    // Taken by position, so a button added or moved before the first separator needs a new count
    // here. The actions are kept and not the buttons, because a toolbar shows and hides an added
    // widget through its action.
    FSendBar = Toolbar->actions().mid(0, 4); // Send, Queue, Draft and their separator
    // Must come straight after the Delete button is made, while that is still the last item;
    // CreateModeToolbars runs after it.
    FDeleteItem = Toolbar->actions().last();
    CreateModeToolbars();
}

// Menus, buttons and checks follow the model.
void TFrmCompose::UpdateMenus()
{
    // Needs the menus and the header buttons to exist. Format and Priority index three-entry
    // arrays here, so both must stay within 0 to 2.
    const TComposeModel& m = *FModel;
    static const char* const formatNames[] = {"MenuPlain", "MenuStyled", "MenuBoth"};
    static const char* const popupFormats[] = {"MenuFormatPlain", "MenuFormatStyled", "MenuFormatBoth"};
    // Checking the current format is enough, since the exclusive group unchecks the one before it.
    // The Message menu and the popup have separate groups, so each needs its own call.
    Action(QLatin1String(formatNames[m.Format]))->setChecked(true);
    Action(QLatin1String(popupFormats[m.Format]))->setChecked(true);
    BtnFormat->setText(FormatCaption(m.Format));
    static const char* const priorityNames[] = {"MenuLow", "MenuNormal", "MenuHigh"};
    static const char* const popupPriorities[] = {"MenuLowPriority", "MenuNormalPriority", "MenuHighPriority"};
    Action(QLatin1String(priorityNames[m.Priority]))->setChecked(true);
    Action(QLatin1String(popupPriorities[m.Priority]))->setChecked(true);
    BtnPriority->setText(PriorityCaption(m.Priority));
    BtnRR->setChecked(m.ReturnReceipt);
    Action(QStringLiteral("MenuRR"))->setChecked(m.ReturnReceipt);
    Action(QStringLiteral("MenuQP"))->setChecked(m.QPDisabled);
    Action(QStringLiteral("MenuSplit"))->setChecked(m.SplitChecked);
    // The original encoding can be chosen only when the model offers it; the next step then checks
    // whichever of the two encodings the model uses.
    Action(QStringLiteral("MenuOriginalEncoding"))->setEnabled(m.EncodingOriginalEnabled);
    Action(m.EncodingOriginal ? QStringLiteral("MenuOriginalEncoding") : QStringLiteral("MenuDefaultEncoding"))
        ->setChecked(true);
    Action(QStringLiteral("MenuSigPane"))->setChecked(m.SigPaneEnabled);
    Action(QStringLiteral("MenuIncludeSig"))->setChecked(m.IncludeSignature);
    static const char* const rowNames[] = {"MenuFrom", "MenuTo", "MenuSubject", "MenuCC", "MenuBCC", "MenuReplyTo",
                                           "MenuUser"};
    for (int row = 0; row < hrCount; ++row)
        Action(QLatin1String(rowNames[row]))->setChecked(m.HeaderVisible(row));
    Action(QStringLiteral("MenuGroup"))->setChecked(FGroupShown);
    // The format may have changed, and it decides whether the style bars and their menu items can
    // be used.
    ShowBodyBars();
    const bool news = m.EditMode == 1;
    // In edit mode 1 a message cannot be queued. Disabling the menu item as well as the button
    // also switches off Ctrl+Q, since Qt ignores the shortcut of a disabled action.
    BtnQueue->setEnabled(!news);
    Action(QStringLiteral("MenuQueue"))->setEnabled(!news);
    ShowEditMode();
}

void TFrmCompose::ShowBodyBars()
{
    const bool styled = FModel->Format != cfPlain;
    // Either item may be missing, and the two cases differ: without its item the style toolbar is
    // shown for a styled message, while the ruler stays hidden.
    const QAction* tools = Action(QStringLiteral("MenuStyleToolbar"));
    const QAction* ruler = Action(QStringLiteral("MenuRuler"));
    // A plain message hides the bars whatever the check marks say. The marks themselves are not
    // changed, so going back to a styled format brings back the bars the user had.
    const bool showTools = styled && (!tools || tools->isChecked());
    BodyTools->setVisible(showTools);
    BodyTables->setVisible(showTools);
    Ruler->setVisible(styled && ruler && ruler->isChecked());
    if (QAction* item = Action(QStringLiteral("MenuStyleToolbar")))
        item->setEnabled(styled);
    if (QAction* item = Action(QStringLiteral("MenuRuler")))
        item->setEnabled(styled);
}

// [Message] WrapAll follows the item; the body wraps at WrapAllAt or the window.
void TFrmCompose::ForcedWrapClick(bool on)
{
    // With WrapAllAt at 72, for example, checking the item passes 72 and unchecking it passes 0,
    // which lets the body wrap at the window.
    Body->BodySetMaxLineLength(on ? FWindow.WrapAllAt : 0);
}
