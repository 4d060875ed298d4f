// The compose window's controls, their layout and the first activation.
#include "compose/forms/FCompose.h"

#include "compose/forms/FQuoteBar.h"
#include "compose/forms/FBodyRuler.h"
#include "compose/forms/FBodyToolbar.h"
#include "compose/forms/WPBody.h"
#include "foundation/IAddressBooks.h"
#include "mail/model/CAccounts.h"
#include "shell/IComposeServices.h"
#include "shell/forms/FtwDrawing.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Smallest height of one header row, in pixels. SizeHeaders falls back on it when a row's size
// hint is smaller.
constexpr int kRowHeight = 22;
// Room for the tab strip, which SizeHeaders adds to the height of the rows.
constexpr int kTabHeight = 22;

// Returns the widget it was given, so creation, naming and assignment fit in one expression.
// Ownership stays with the Qt parent.
template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QHBoxLayout* RowLayout(QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(4);
    return layout;
}

// Has the same fixed width of 60 as RowLabel, so the fields line up whether a row starts with a
// button or a label.
QPushButton* LinkButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = Named(new QPushButton(caption, parent), name);
    button->setFlat(true);
    button->setFixedWidth(60);
    button->setStyleSheet(QStringLiteral("color: blue; text-align: left;"));
    return button;
}

QLabel* RowLabel(const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setFixedWidth(60);
    return label;
}

// A recipient field starts one line high and is resized later by NudgeHeaders. Tab leaves the
// field instead of being typed into it.
QPlainTextEdit* RecipientMemo(const char* name, QWidget* parent)
{
    auto* memo = Named(new QPlainTextEdit(parent), name);
    memo->setTabChangesFocus(true);
    // Without wrapping, one text block is one line on screen, which lets NudgeHeaders take the
    // line count from blockCount.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setFixedHeight(RecipientMemoHeight(1, false));
    return memo;
}

} // namespace

// The order of the steps matters. The controls come first because the model takes Body by
// reference, and the menus and toolbar come before ApplyStartSettings, which shows or hides
// Toolbar. ModelToControls runs last, so the fields show the finished state.
TFrmCompose::TFrmCompose(TComposeServices& services, const TComposeSettings& settings,
                         const TComposeWindowSettings& window)
    : QMainWindow(nullptr), FServices(services), FWindow(window), FAttachFolder(window.AttachFileFolder),
      FSaveFolder(window.SaveEditFolder)
{
    // Once a close is accepted Qt deletes the window, so it must live on the heap and callers must
    // not keep using their pointer after that.
    setObjectName(QStringLiteral("FrmCompose"));
    // Every composer is a window of its own with its own taskbar entry.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);
    setAcceptDrops(true);
    resize(640, 560);
    CreateControls();
    FModel = std::make_unique<TComposeModel>(*Body, *this, services, settings);
    // While Created is false the OnTyping handler ignores changes of the body, so filling it
    // during setup does not count as typing.
    FModel->Created = false;
    FLookupSources = {AddressBooks(), window.TextLists};
    CreateMenus();
    CreateToolbar();
    CreateQuotePopup();
    ApplyStartSettings();
    InitSkin();
    FillAccounts();
    ConnectFields();
    // Needs the account name that FillAccounts has just put into the model.
    FModel->AccountsListChange();
    FModel->SetCharSet();
    // Copied after SetCharSet has run, so the message starts out with the composer's own code page
    // and character set.
    FModel->MessageCodePage = FModel->CodePage;
    FModel->MessageCharSet = FModel->CharSet;
    FModel->Created = true;
    FModel->EditSubjectChange();
    ModelToControls();
}

TFrmCompose::~TFrmCompose()
{
    // The model's jobs and files go before the controls it writes to.
    FModel.reset();
}

// Builds the window from top to bottom: the tabs with the header rows, then a splitter with the
// body above the signature, then the raw view. FModel does not exist yet, so handlers connected
// here may use it when they run but not while they are being set up.
void TFrmCompose::CreateControls()
{
    auto* central = Named(new QWidget(this), "PnlMain");
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PC = Named(new QTabWidget(central), "PC");
    // The page is made without a parent, and addTab hands it to the tab widget, which then owns
    // it. Tab3 goes the same way.
    Tab1 = CreateHeaders();
    PC->addTab(Tab1, QStringLiteral("  Headers   "));
    CreateAttachmentsTab();
    PC->addTab(Tab3, QStringLiteral(" Attachments "));
    CreateHeaderToolbar();
    PC->setCornerWidget(PnlToolbarPC, Qt::TopRightCorner);
    // The tabs do not grow with the window. SizeHeaders sets their height from the visible rows,
    // and the splitter below takes the rest.
    PC->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(PC);
    Splitter = Named(new QSplitter(Qt::Vertical, central), "Splitter");
    Splitter->setChildrenCollapsible(false);
    CreateCenter();
    Splitter->addWidget(PnlCenter);
    CreateSignaturePane();
    Splitter->addWidget(PnlSig);
    // Extra height goes to the centre pane, while the signature pane keeps its size when the
    // window is resized.
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    layout->addWidget(Splitter, 1);
    CreateRawView(central);
    setCentralWidget(central);
    CreateStatusBar();
    CreateLookup();
    TimerSave = Named(new QTimer(this), "TimerSave");
    // One minute, in milliseconds.
    TimerSave->setInterval(60000);
    connect(TimerSave, &QTimer::timeout, this, [this] {
        // The fields go into the model first, otherwise the automatic save would miss text that
        // has not been copied over yet.
        ControlsToModel();
        FModel->TimerSaveTimer();
    });
    TimerSave->start();
}

// closeRow is the row's THeaderRow index, used both for the button's name and for the row to hide.
// A negative value, as for the Group row, makes a row without a close button.
QWidget* TFrmCompose::CreateHeaderRow(const char* name, QWidget* parent, int closeRow)
{
    auto* row = Named(new QWidget(parent), name);
    RowLayout(row);
    row->setMinimumHeight(kRowHeight);
    if (closeRow >= 0) {
        // Must stay in THeaderRow order, as closeRow indexes it directly: 2 gives BtnCloseSubject.
        static const char* const names[] = {"BtnCloseFrom", "BtnCloseTo", "BtnCloseSubject", "BtnCloseCC",
                                            "BtnCloseBCC", "BtnCloseReplyTo", "BtnCloseUser"};
        auto* close = Named(new QToolButton(row), names[closeRow]);
        close->setText(QStringLiteral("X"));
        close->setAutoRaise(true);
        close->setFixedSize(18, 18);
        // A click on the button leaves the keyboard focus in the field where the user was typing.
        close->setFocusPolicy(Qt::NoFocus);
        connect(close, &QToolButton::clicked, this, [this, closeRow] {
            FModel->SetHeaderVisible(closeRow, false);
        });
        // Added last by the row's builder: kept for the end of the row.
        row->setProperty("closeButton", QVariant::fromValue<QObject*>(close));
    }
    return row;
}

// The rows appear in the order in which finish is called for them. Each row gets its label or
// button first, then its fields, and finish puts the close button at the right end.
QWidget* TFrmCompose::CreateHeaders()
{
    auto* tab = Named(new QWidget, "Tab1");
    auto* rows = new QVBoxLayout(tab);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const auto finish = [rows](QWidget* row) {
        // A row without the property yields a null pointer here and simply gets no close button.
        if (auto* close = qobject_cast<QToolButton*>(row->property("closeButton").value<QObject*>()))
            row->layout()->addWidget(close);
        rows->addWidget(row);
    };

    PnlFrom = CreateHeaderRow("PnlFrom", tab, hrFrom);
    BtnFrom = LinkButton("BtnFrom", QStringLiteral("From..."), PnlFrom);
    AccountsList = Named(new QComboBox(PnlFrom), "AccountsList");
    AccountsList->setEditable(false);
    AccountsList->setMinimumWidth(140);
    EditFrom = Named(new QLineEdit(PnlFrom), "EditFrom");
    PnlFrom->layout()->addWidget(BtnFrom);
    PnlFrom->layout()->addWidget(AccountsList);
    PnlFrom->layout()->addWidget(new QLabel(QStringLiteral("Email"), PnlFrom));
    PnlFrom->layout()->addWidget(EditFrom);
    finish(PnlFrom);

    PnlTo = CreateHeaderRow("PnlTo", tab, hrTo);
    BtnTo = LinkButton("BtnTo", QStringLiteral("To"), PnlTo);
    MemoTo = RecipientMemo("MemoTo", PnlTo);
    PnlTo->layout()->addWidget(BtnTo);
    PnlTo->layout()->addWidget(MemoTo);
    finish(PnlTo);

    PnlGroup = CreateHeaderRow("PnlGroup", tab, -1);
    EditGroup = Named(new QLineEdit(PnlGroup), "EditGroup");
    PnlGroup->layout()->addWidget(RowLabel(QStringLiteral("Group"), PnlGroup));
    PnlGroup->layout()->addWidget(EditGroup);
    finish(PnlGroup);

    PnlSubject = CreateHeaderRow("PnlSubject", tab, hrSubject);
    // With SendWithAltN set, the ampersand and the buddy below make Alt+S jump to the subject
    // field. Otherwise the label claims no shortcut.
    auto* subject = Named(RowLabel(FWindow.SendWithAltN ? QStringLiteral("&Subject") : QStringLiteral("Subject"),
                                   PnlSubject),
                          "LblSubject");
    EditSubject = Named(new QLineEdit(PnlSubject), "EditSubject");
    subject->setBuddy(EditSubject);
    PnlSubject->layout()->addWidget(subject);
    PnlSubject->layout()->addWidget(EditSubject);
    finish(PnlSubject);

    PnlCC = CreateHeaderRow("PnlCC", tab, hrCc);
    BtnCC = LinkButton("BtnCC", QStringLiteral("CC"), PnlCC);
    MemoCc = RecipientMemo("MemoCc", PnlCC);
    PnlCC->layout()->addWidget(BtnCC);
    PnlCC->layout()->addWidget(MemoCc);
    finish(PnlCC);

    PnlBCC = CreateHeaderRow("PnlBCC", tab, hrBcc);
    BtnBcc = LinkButton("BtnBcc", QStringLiteral("BCC"), PnlBCC);
    MemoBcc = RecipientMemo("MemoBcc", PnlBCC);
    PnlBCC->layout()->addWidget(BtnBcc);
    PnlBCC->layout()->addWidget(MemoBcc);
    finish(PnlBCC);

    PnlReplyTo = CreateHeaderRow("PnlReplyTo", tab, hrReplyTo);
    EditReplyTo = Named(new QLineEdit(PnlReplyTo), "EditReplyTo");
    PnlReplyTo->layout()->addWidget(RowLabel(QStringLiteral("Reply-To"), PnlReplyTo));
    PnlReplyTo->layout()->addWidget(EditReplyTo);
    finish(PnlReplyTo);

    PnlUser = CreateHeaderRow("PnlUser", tab, hrUser);
    EditCustHead = Named(new QLineEdit(PnlUser), "EditCustHead");
    EditCustData = Named(new QLineEdit(PnlUser), "EditCustData");
    // The header's name has a fixed width, so the field after the colon takes the remaining space.
    EditCustHead->setFixedWidth(120);
    PnlUser->layout()->addWidget(RowLabel(QStringLiteral("User"), PnlUser));
    PnlUser->layout()->addWidget(EditCustHead);
    PnlUser->layout()->addWidget(new QLabel(QStringLiteral(":"), PnlUser));
    PnlUser->layout()->addWidget(EditCustData);
    finish(PnlUser);
    // Takes up spare height, so the rows stay packed at the top of the tab.
    rows->addStretch(1);

    connect(BtnTo, &QPushButton::clicked, this, [this] { BtnToClick(MemoTo); });
    connect(BtnCC, &QPushButton::clicked, this, [this] { BtnToClick(MemoCc); });
    connect(BtnBcc, &QPushButton::clicked, this, [this] { BtnToClick(MemoBcc); });
    return tab;
}

// The field of the button takes the focus; the program's Insert Addresses
// binding opens the picker under the button for that field.
void TFrmCompose::BtnToClick(QPlainTextEdit* memo)
{
    // If the field did not have the focus, this raises FocusIn, where eventFilter records it in
    // FLookupMemo.
    memo->setFocus();
}

void TFrmCompose::CreateAttachmentsTab()
{
    Tab3 = Named(new QWidget, "Tab3");
    auto* layout = new QVBoxLayout(Tab3);
    layout->setContentsMargins(0, 0, 0, 0);
    ListAttach = Named(new QListWidget(Tab3), "ListAttach");
    ListAttach->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListAttach->setIconSize(QSize(16, 16));
    layout->addWidget(ListAttach);
}

// Builds the strip of small buttons in the corner beside the tabs. It must run before
// setCornerWidget, which takes PnlToolbarPC.
void TFrmCompose::CreateHeaderToolbar()
{
    PnlToolbarPC = Named(new QWidget(this), "PnlToolbarPC");
    auto* layout = new QHBoxLayout(PnlToolbarPC);
    layout->setContentsMargins(0, 0, 2, 0);
    layout->setSpacing(2);
    const auto button = [this, layout](const char* name, const QString& caption) {
        auto* b = Named(new QToolButton(PnlToolbarPC), name);
        b->setText(caption);
        b->setAutoRaise(true);
        // Keeps the focus and the caret where they are when a button is clicked.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        return b;
    };
    BtnEmoticons = button("BtnEmoticons", QStringLiteral(":-)"));
    // Without an existing folder of emoticons there is nothing to pick from, so the button is
    // hidden. The folder is checked once, when the window is made.
    BtnEmoticons->setVisible(!FWindow.EmoticonsFolder.isEmpty() && QDir(FWindow.EmoticonsFolder).exists());
    BtnRR = button("BtnRR", QStringLiteral("RR"));
    BtnRR->setCheckable(true);
    BtnShow = button("BtnShow", QStringLiteral("View"));
    BtnPriority = button("BtnPriority", QStringLiteral("Normal"));
    BtnFormat = button("BtnFormat", QStringLiteral("Plain"));
}

// Puts the quote pane above the body. The two toolbars and the ruler take Body in their
// constructors, so it has to be created before them.
void TFrmCompose::CreateCenter()
{
    PnlCenter = Named(new QWidget, "PnlCenter");
    auto* layout = new QVBoxLayout(PnlCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    SplitterQ = Named(new QSplitter(Qt::Vertical, PnlCenter), "SplitterQ");
    PnlQuote = Named(new QWidget, "PnlQuote");
    auto* quote = new QHBoxLayout(PnlQuote);
    quote->setContentsMargins(0, 0, 0, 0);
    quote->setSpacing(0);
    PnlQuoteBar = new TQuoteBar(PnlQuote);
    // The quote pane shows only the escaped quote text: nothing is loaded.
    HTML = Named(new QTextBrowser(PnlQuote), "HTML");
    // A click on a link does not make the browser navigate, so the quote stays on show.
    HTML->setOpenLinks(false);
    HTML->setOpenExternalLinks(false);
    quote->addWidget(PnlQuoteBar);
    quote->addWidget(HTML);
    PnlBody = Named(new QWidget, "PnlBody");
    auto* body = new QVBoxLayout(PnlBody);
    body->setContentsMargins(0, 0, 0, 0);
    Body = Named(new TWPBody(PnlBody), "Body");
    // Keys and focus changes arrive at the editor itself, mouse and drop events at its viewport,
    // so the filter has to watch both.
    Body->installEventFilter(this);
    Body->viewport()->installEventFilter(this);
    BodyTools = new TBodyToolbar(Body, PnlBody);
    // Styling text from a toolbar or the ruler goes through EnableStyled, so a plain message
    // becomes a styled one.
    BodyTools->OnStyled = [this] { FModel->EnableStyled(); };
    BodyTables = new TBodyTableToolbar(Body, PnlBody);
    BodyTables->OnStyled = [this] { FModel->EnableStyled(); };
    Ruler = new TBodyRuler(Body, PnlBody);
    Ruler->OnStyled = [this] { FModel->EnableStyled(); };
    body->addWidget(BodyTools);
    body->addWidget(BodyTables);
    body->addWidget(Ruler);
    body->addWidget(Body);
    SplitterQ->addWidget(PnlQuote);
    SplitterQ->addWidget(PnlBody);
    // Index 1 is the body, which cannot be dragged shut. The quote pane at index 0 can, and
    // ApplyStartSettings relies on that to open it at size 0.
    SplitterQ->setCollapsible(1, false);
    layout->addWidget(SplitterQ);
}

void TFrmCompose::CreateSignaturePane()
{
    PnlSig = Named(new QWidget, "PnlSig");
    // Keeps a narrow strip of the pane when the splitter is dragged all the way down.
    PnlSig->setMinimumHeight(10);
    auto* layout = new QHBoxLayout(PnlSig);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MemoSig = Named(new QPlainTextEdit(PnlSig), "MemoSig");
    MemoSig->setReadOnly(true);
    MemoSig->setTabChangesFocus(true);
    BtnChangeSig = Named(new QToolButton(PnlSig), "BtnChangeSig");
    BtnChangeSig->setText(QStringLiteral(">"));
    BtnChangeSig->setFocusPolicy(Qt::NoFocus);
    // The menu is made empty here. The button opens whatever it holds at the time of the click.
    FPopupChangeSig = new QMenu(this);
    FPopupChangeSig->setObjectName(QStringLiteral("PopupChangeSig"));
    connect(BtnChangeSig, &QToolButton::clicked, this, [this] { FPopupChangeSig->popup(QCursor::pos()); });
    layout->addWidget(MemoSig);
    layout->addWidget(BtnChangeSig, 0, Qt::AlignTop);
}

// The panels are pairs of a caption and a value: 0 to 5 for the caret, 6 to 11 for the recipient
// counts, 12 and 13 for the priority. SetStatusPanel and StatusPanel address them by these
// numbers.
void TFrmCompose::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    for (size_t i = 0; i < FPanels.size(); ++i) {
        FPanels[i] = new QLabel(bar);
        FPanels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        bar->addWidget(FPanels[i]);
    }
    static const char* const captions[] = {"To:", "CC:", "BCC:"};
    for (int i = 0; i < 3; ++i) {
        // For i = 1 this puts "CC:" in panel 8 and its count in panel 9.
        FPanels[size_t(6 + 2 * i)]->setText(QString::fromLatin1(captions[i]));
        FPanels[size_t(7 + 2 * i)]->setText(QStringLiteral("0"));
    }
    static const char* const caret[] = {"Line:", "Col:", "Chars:"};
    for (int i = 0; i < 3; ++i) {
        // For i = 1 this puts "Col:" in panel 2 and its value in panel 3.
        FPanels[size_t(2 * i)]->setText(QString::fromLatin1(caret[i]));
        FPanels[size_t(2 * i + 1)]->setText(QStringLiteral("0"));
    }
    FPanels[12]->setText(QStringLiteral("Priority:"));
    FPanels[13]->setText(QStringLiteral("Normal"));
}

// A number outside the panels gives an empty string instead of reading past the array.
QString TFrmCompose::StatusPanel(int panel) const
{
    return panel >= 0 && panel < int(FPanels.size()) ? FPanels[size_t(panel)]->text() : QString();
}

// Creation steps that take the settings.
void TFrmCompose::ApplyStartSettings()
{
    // Settings go into the model first, then into the body, its callbacks and the panes. The
    // callbacks read the model when they are called, so later changes of format or files are seen.
    TComposeModel& m = *FModel;
    m.Format = FWindow.Format;
    m.IncludeSignature = FWindow.IncludeSignature;
    m.SigMemoEnabled = FWindow.IncludeSignature;
    m.SigPaneEnabled = FWindow.SignaturePane;
    m.QPDisabled = FWindow.QPOff;
    m.HeadersVisibility = FWindow.ShowHeaders;
    m.UseSignatureFont = FWindow.UseSignatureFont;
    m.SignatureFontSet = FWindow.UseSignatureFont;
    // Without a signature font of its own, the model's SigFont is left as it was.
    if (FWindow.UseSignatureFont) {
        m.SigFont.Name = FWindow.SigFont.Name;
        m.SigFont.Size = FWindow.SigFont.Size;
        m.SigFont.Color = FWindow.SigFont.Colour;
        m.SigFont.Style = FWindow.SigFont.Style;
    }
    m.UseDefaultTextColour = FWindow.BodyFont.OwnColour;
    m.DefaultTextColour = FWindow.BodyFont.Colour;
    QFont font(FWindow.BodyFont.Name);
    // QFont does not accept a point size of 0 or less, so a missing size becomes 1.
    font.setPointSize(qMax(1, FWindow.BodyFont.Size));
    // The style is a set of bits, so 5 means bold (1) and underline (4) without italic (2).
    font.setBold(FWindow.BodyFont.Style & 1);
    font.setItalic(FWindow.BodyFont.Style & 2);
    font.setUnderline(FWindow.BodyFont.Style & 4);
    // The default font covers text without a format of its own, and the current font covers what
    // is typed next at the caret.
    Body->document()->setDefaultFont(font);
    Body->setCurrentFont(font);
    if (FWindow.BodyFont.OwnColour)
        Body->BodySetTextColor(FWindow.BodyFont.Colour);
    Body->InitLanguages(FModel->Settings().DataFolder, FWindow.QuoteChar, FWindow.LiveSpelling);
    BindAutoText();
    Body->PictureFolder = FWindow.CacheFolder;
    // A pasted picture needs a styled message. Its file is listed once in InlineFiles, even when
    // the same file is pasted again.
    Body->OnPicturePasted = [this](const QString& file) {
        FModel->EnableStyled();
        if (!FModel->InlineFiles.contains(file))
            FModel->InlineFiles << file;
    };
    Body->OnStyled = [this] { FModel->EnableStyled(); };
    Body->PlainMessage = [this] { return FModel->Format == cfPlain; };
    Body->OnPasteQuoted = [this] { PasteQuotedClick(); };
    Body->OnComposerItems = [this](QMenu* menu) {
        QMenu* sigs = menu->addMenu(QStringLiteral("Insert Signature"));
        sigs->setObjectName(QStringLiteral("MenuBodySignature"));
        // The menu shares the actions of FMenuSigs, which stay owned by their creator, so both
        // menus run the same commands.
        sigs->addActions(FMenuSigs->actions());
        QMenu* favourites = menu->addMenu(QStringLiteral("Insert VIP Contact"));
        favourites->setObjectName(QStringLiteral("MenuInsert"));
        if (InitFavourites)
            InitFavourites(*favourites, Body);
        else
            favourites->setEnabled(false);
        AddTemplateMenus(menu);
    };
    // The list is put together on each call, so it follows pictures pasted and a background chosen
    // after this setup.
    Body->SetPictureFiles([this] {
        QStringList files = FModel->InlineFiles;
        if (!FModel->BackgroundFile.isEmpty())
            files << FModel->BackgroundFile;
        return files;
    });
    Body->BodySetMaxLineLength(FWindow.MaxLineLength);
    Body->SetLineNumbers(FWindow.LineNumbers);
    // Without its own font the signature is shown in the body's font and size.
    QFont sig(FWindow.UseSignatureFont ? FWindow.SigFont.Name : FWindow.BodyFont.Name);
    sig.setPointSize(qMax(1, FWindow.UseSignatureFont ? FWindow.SigFont.Size : FWindow.BodyFont.Size));
    MemoSig->setFont(sig);
    // QSplitter treats the sizes as relative weights when they do not add up to its real height,
    // so 400 is a share and not a promised height.
    Splitter->setSizes({400, FWindow.SigHeight});
    // The quote pane opens snapped shut unless the settings keep it open.
    SplitterQ->setSizes({FWindow.QuotePaneSnap ? 0 : FWindow.QuotePaneSize, 400});
    Toolbar->setVisible(FWindow.MailToolbar);
    statusBar()->setVisible(FWindow.StatusBar);
    // The attachments tab starts hidden.
    ShowTab(PC, PC->indexOf(Tab3), false);
}

// Fills the model's list and leaves the combo box alone. Both lists are cleared first, so a second
// call adds no duplicates, and without a default account the list stays empty.
void TFrmCompose::FillAccounts()
{
    TComposeModel& m = *FModel;
    m.AccountNames.clear();
    m.AccountsList.clear();
    TtwAccount* preferred = FServices.DefaultAccount();
    if (TtwAccounts* accounts = FServices.Accounts(); accounts && preferred)
        FillAccountList(*accounts, m.AccountNames, true);
    // A default account that was left out of the list is not selected, and the selection stays
    // empty.
    if (preferred && m.AccountNames.contains(preferred->Name))
        m.AccountsList = preferred->Name;
}

// Runs after the settings and accounts are in place, so filling them in does not set off these
// handlers.
void TFrmCompose::ConnectFields()
{
    // textEdited fires for typing but not for setText, so unlike the recipient fields this needs
    // no FSyncing check.
    connect(EditSubject, &QLineEdit::textEdited, this, [this](const QString& text) {
        FModel->EditSubject = text;
        FModel->EditSubjectChange(true);
    });
    connect(EditFrom, &QLineEdit::textEdited, this, [this](const QString& text) {
        FModel->EditFrom = text;
        FModel->EditSubjectChange(true);
    });
    connect(EditGroup, &QLineEdit::textEdited, this, [this](const QString& text) {
        FModel->EditGroup = text;
        FModel->Saved = false;
        FModel->EditGroupChange();
    });
    // These edits just mark the message as unsaved. The text itself is not copied to the model
    // here.
    for (QLineEdit* edit : {EditReplyTo, EditCustHead, EditCustData})
        connect(edit, &QLineEdit::textEdited, this, [this] { FModel->Saved = false; });
    // The viewport receives the mouse events from which a drag of attachments starts.
    ListAttach->viewport()->installEventFilter(this);
    for (QPlainTextEdit* memo : {MemoTo, MemoCc, MemoBcc}) {
        memo->installEventFilter(this);
        memo->viewport()->installEventFilter(this);
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
            // textChanged also fires when the program sets the text. Without this check, showing
            // the model's values would mark the message as unsaved.
            if (FSyncing)
                return;
            FModel->Saved = false;
            NudgeHeaders(memo, false);
        });
    }
    connect(AccountsList, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        if (FSyncing)
            return;
        // The other fields are saved to the model before the account changes, because
        // ModelToControls writes the model's values back over them. The new name is set after this
        // copy, so the copy cannot overwrite it.
        ControlsToModel();
        FModel->AccountsList = name;
        FModel->AccountsListChange();
        ModelToControls();
    });
    // A due automatic save waits for the end of a typing burst.
    Body->OnTypingEnded = [this] { FModel->TypingPaused(); };
    Body->OnTyping = [this] {
        if (!FSyncing && FModel->Created)
            FModel->BodyChanged();
    };
    Body->OnStatus = [this](int panel, const QString& text) { SetStatusPanel(panel, text); };
}

// --- Header rows ---

QWidget* TFrmCompose::HeaderPanel(int row) const
{
    // Must follow THeaderRow, since the loops over hrCount and the close buttons use the same
    // indexes. The Group row is not among them.
    const std::array<QWidget*, hrCount> panels = {PnlFrom, PnlTo, PnlSubject, PnlCC, PnlBCC, PnlReplyTo, PnlUser};
    return row >= 0 && row < hrCount ? panels[size_t(row)] : nullptr;
}

QString TFrmCompose::GetHeadersVisibility() const { return FModel->HeadersVisibility; }

void TFrmCompose::SetHeadersVisibility(const QString& text)
{
    // The text is brought into its normal form before it is stored, so callers may pass a raw
    // setting.
    FModel->HeadersVisibility = NormalHeadersVisibility(text);
    ShowModelState();
}

void TFrmCompose::UpdateHeadersVisibility()
{
    for (int row = 0; row < hrCount; ++row)
        HeaderPanel(row)->setVisible(FModel->HeaderVisible(row));
    // The Group row lies outside the visibility text. It shows when its View item is on or when
    // the message is a news posting, which is EditMode 1.
    PnlGroup->setVisible(FGroupShown || FModel->EditMode == 1);
    // Comes last, because the height depends on which rows have just been shown or hidden.
    SizeHeaders();
}

void TFrmCompose::SizeHeaders()
{
    int height = 0;
    for (QWidget* row : {PnlFrom, PnlTo, PnlGroup, PnlSubject, PnlCC, PnlBCC, PnlReplyTo, PnlUser})
        if (!row->isHidden())
            height += qMax(row->minimumHeight(), row->sizeHint().height());
    // Three rows of 22 pixels give 66, plus 22 for the tabs and 4 + 6 for the frame and spacing,
    // so 98.
    PC->setFixedHeight(height + kTabHeight + 4 + 6);
}

// Fits a recipient field to its number of lines, then its row, then the tabs around it. extraLine
// is passed on to the height calculation.
void TFrmCompose::NudgeHeaders(QPlainTextEdit* memo, bool extraLine)
{
    const int lines = memo->document()->blockCount();
    const int height = RecipientMemoHeight(lines, extraLine);
    // Most keystrokes do not change the number of lines, so they end here without a new layout.
    if (memo->height() == height)
        return;
    memo->setFixedHeight(height);
    // The 2 pixels are the row's top and bottom margins of 1 each, set in RowLayout.
    memo->parentWidget()->setMinimumHeight(height + 2);
    SizeHeaders();
}

void TFrmCompose::SetFirstPCFocus()
{
    if (PC->currentWidget() == Tab3) {
        ListAttach->setFocus();
        return;
    }
    // Indexed by THeaderRow, so the order must match HeaderPanel. The User row gives the focus to
    // the header's data, not its name.
    const std::array<QWidget*, hrCount> fields = {EditFrom, MemoTo, EditSubject, MemoCc, MemoBcc, EditReplyTo,
                                                  EditCustData};
    // With no row to go to, the index is negative and the focus stays where it is.
    if (const int row = FirstHeaderFocus(FModel->HeadersVisibility); row >= 0)
        fields[size_t(row)]->setFocus(Qt::TabFocusReason);
}

void TFrmCompose::SetLastPCFocus()
{
    if (PC->currentWidget() == Tab3) {
        ListAttach->setFocus();
        return;
    }
    const std::array<QWidget*, hrCount> fields = {EditFrom, MemoTo, EditSubject, MemoCc, MemoBcc, EditReplyTo,
                                                  EditCustData};
    if (const int row = LastHeaderFocus(FModel->HeadersVisibility); row >= 0)
        fields[size_t(row)]->setFocus(Qt::BacktabFocusReason);
}

// --- First activation ---

void TFrmCompose::showEvent(QShowEvent* event)
{
    // The activation is put off until the event loop runs again, when the show has been dealt
    // with. Giving this as context drops the call if the window is deleted first.
    QMainWindow::showEvent(event);
    if (FFirstActivation)
        QTimer::singleShot(0, this, [this] { FirstActivation(); });
}

void TFrmCompose::FirstActivation()
{
    // The window may be shown twice before the first queued call runs, so the flag is tested again
    // here and the setup happens once.
    if (!FFirstActivation)
        return;
    FFirstActivation = false;
    TComposeModel& m = *FModel;
    // Setting up the body is no edit of the message: closing still asks nothing.
    const bool saved = m.Saved;
    Body->BodyInitialize();
    m.SetCharSet();
    PC->setCurrentWidget(Tab1);
    TFocusState state;
    state.AnswerKind = m.AnswerKind;
    state.News = m.EditMode == 1;
    state.ToEmpty = MemoTo->toPlainText().trimmed().isEmpty();
    state.ToVisible = m.HeaderVisible(hrTo);
    state.SubjectEmpty = EditSubject->text().trimmed().isEmpty();
    state.SubjectVisible = m.HeaderVisible(hrSubject);
    // The choice depends on the kind of answer, on news or mail, and on whether To and Subject are
    // visible and still empty.
    const TComposeFocus focus = FirstFocus(state);
    switch (focus) {
    case TComposeFocus::To: MemoTo->setFocus(Qt::OtherFocusReason); break;
    case TComposeFocus::Subject: EditSubject->setFocus(Qt::OtherFocusReason); break;
    case TComposeFocus::Body: Body->setFocus(Qt::OtherFocusReason); break;
    case TComposeFocus::Unchanged: break;
    }
    if (focus != TComposeFocus::Unchanged) {
        // The model takes over the fields' text before EditSubjectChange works with it.
        ControlsToModel();
        m.EditSubjectChange();
    }
    // Puts the caret at the start, so a long list of recipients is shown from its first entry.
    for (QPlainTextEdit* memo : {MemoTo, MemoCc, MemoBcc})
        memo->moveCursor(QTextCursor::Start);
    // Undoes any change of the flag made by the steps above.
    m.Saved = saved;
}

bool TFrmCompose::eventFilter(QObject* watched, QEvent* event)
{
    // Events arrive while the controls are still being made.
    if (!FModel)
        return QMainWindow::eventFilter(watched, event);
    if (FileDropFilter(event))
        return true;
    // The result is not used: the quote pane's handler looks at the event, and normal handling
    // goes on.
    HTMLMouseUp(watched, event);
    if (watched == ListAttach->viewport() && AttachmentDragFilter(event))
        return true;
    if (watched == cbLookup->viewport() && event->type() == QEvent::MouseButtonPress) {
        LookupClicked(static_cast<QMouseEvent*>(event)->position().toPoint());
        // The press is consumed, so the list does not handle the same click a second time.
        return true;
    }
    auto* memo = qobject_cast<QPlainTextEdit*>(watched);
    // True for the field itself but not for its viewport, which is a plain widget and fails the
    // cast.
    const bool recipient = memo && (memo == MemoTo || memo == MemoCc || memo == MemoBcc);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (recipient) {
            FLookupMemo = memo;
            NudgeHeaders(memo, false);
        }
        break;
    case QEvent::FocusOut:
        // The field's entries are resolved a moment later, unless a click
        // in the list takes an entry first.
        if (recipient && !FSyncing) {
            // Kept apart from FLookupMemo, because the next field's FocusIn overwrites that one.
            // Going from To to CC leaves To here while FLookupMemo becomes CC.
            FLeftMemo = memo;
            TimerLookup->start();
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // LookupKey sees both press and release, and its result decides whether the field still
        // gets the key.
        if (recipient)
            return LookupKey(memo, static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
        if (watched == Body && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // A plain Tab is left to the body. Ctrl+Tab leaves it for the first header field, or
            // for the attachment list when that tab is open.
            if (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ControlModifier)) {
                SetFirstPCFocus();
                return true;
            }
            // Qt reports Shift+Tab as Key_Backtab, so going backwards from the body reaches the
            // last header field.
            if (key->key() == Qt::Key_Backtab) {
                SetLastPCFocus();
                return true;
            }
        }
        break;
    default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}
