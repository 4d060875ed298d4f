/*
 * Builds the window shared by the event editors and keeps it in step with a TBaseEventEditorModel.
 * Simple fields are copied into the model as the user edits them; handlers that affect other
 * controls run through Act, which calls the model, shows its values again and then moves the focus
 * if the model asks. The base constructor creates and connects the controls, the descendant fills
 * pnlDates and pnlDetails and calls FormCreate, and the first showEvent brings the values in.
 * FShowing marks a refresh so that it is not read back as typing.
 */
#include "calendar/views/forms/FvdBaseEventEditor.h"

#include "calendar/model/forms/FvdEventIcons.h"

#include "calendar/model/CvdEventTypes.h"
#include "calendar/model/CvdSmallClasses.h"
#include "calendar/model/forms/FvdFontBinding.h"
#include "calendar/model/forms/FvdImageList.h"
#include "calendar/model/forms/FvdMsgPanel.h"
#include "calendar/views/forms/FvdComboBoxes.h"
#include "shell/forms/FSkinColours.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Tells each key released in the watched control (a key-up handler).
class TKeyUpHook final : public QObject {
public:
    // The parent owns the hook. Both uses pass the watched control itself, so the hook goes when
    // the control does.
    TKeyUpHook(QObject* parent, std::function<void(int key)> run) : QObject(parent), FRun(std::move(run)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A held key sends repeated releases, which are skipped, so one press counts once. The
        // event is passed on in either case.
        if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            FRun(static_cast<QKeyEvent*>(event)->key());
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int key)> FRun;
};

// Image 0 warns, image 1 informs.
QPixmap NoticeImage(QStyle::StandardPixmap kind)
{
    return QApplication::style()->standardIcon(kind).pixmap(16, 16);
}

// Gives a control the object name by which ControlNamed finds it, and returns the control so that
// it fits into an initializer list.
template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The item font takes the dialog's face, size and styles; its colour stays.
TvdFont FontOfDialog(const QFont& font, const TvdFont& old)
{
    // Starting from a copy of the old font is what keeps its colour, since the colour is not set
    // below.
    TvdFont result = old;
    result.SetName(font.family());
    result.SetSize(font.pointSize());
    // Built up from zero, so a style the user switched off is dropped: bold and underline together
    // give fsBold | fsUnderline, whatever the old font had.
    TFontStyles style = 0;
    style |= font.bold() ? unsigned(fsBold) : 0u;
    style |= font.italic() ? unsigned(fsItalic) : 0u;
    style |= font.underline() ? unsigned(fsUnderline) : 0u;
    style |= font.strikeOut() ? unsigned(fsStrikeOut) : 0u;
    result.SetStyle(style);
    return result;
}

} // namespace

TfrmBaseEventEditor::TfrmBaseEventEditor(QWidget* owner, std::unique_ptr<TBaseEventEditorModel> model,
                                         TvdEditorServices services)
    : QDialog(owner), MsgPanel(new TvdMsgPanel(this)), PageControl(new QTabWidget(this)),
      TabMain(new QWidget(PageControl)), TabContacts(new QWidget(PageControl)), lblSubject(new QLabel(TabMain)),
      edtSubject(Named(new QLineEdit(TabMain), "edtSubject")), lblType(new QLabel(TabMain)),
      cboType(Named(new TvdComboBox(TabMain), "cboType")), lblCategory(new QLabel(TabMain)),
      cboCategories(Named(new TvdComboBox(TabMain), "cboCategories")), shpEventColor(new QFrame(TabMain)),
      btnBkgrd(new QPushButton(TabMain)), btnFont(new QPushButton(TabMain)), pnlDates(new QWidget(TabMain)),
      lblRecurrenceDesc(new QLabel(TabMain)), pnlDetails(new QWidget(TabMain)), cbxReminder(new QCheckBox(TabMain)),
      btnAlarmFile(new QPushButton(TabMain)), pnlProgram(new QWidget(TabMain)), lblStartProg(new QLabel(pnlProgram)),
      edtProgramFile(new QLineEdit(pnlProgram)), SpeedButton1(new QToolButton(pnlProgram)),
      cbxPrivate(new QCheckBox(TabMain)), edtNotes(new QPlainTextEdit(TabMain)), btnRecurrence(new QPushButton(TabMain)),
      btnAttachments(new QPushButton(TabMain)), BtnTabContacts(new QPushButton(TabMain)),
      MemoContacts(Named(new QPlainTextEdit(TabContacts), "MemoContacts")), BtnContacts(new QPushButton(TabContacts)),
      cbxInvite(new QCheckBox(TabContacts)), lblCode(new QLabel(TabMain)), edtCode(new QLineEdit(TabMain)),
      lblContact(new QLabel(TabMain)), cbxContact(Named(new QComboBox(TabMain), "cbxContact")),
      btnOK(new QPushButton(this)), btnCancel(new QPushButton(this)),
      DlgWaveFile(new QFileDialog(this)), DlgProgramFile(new QFileDialog(this)), ImageList(new TvdImageList(16, 16, this)),
      Services(std::move(services)), FModel(std::move(model))
{
    // FormCreate takes this wait cursor back. Qt stacks override cursors, so a descendant that
    // does not call FormCreate would leave the application with the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The order fixes the numbers: a notice's Image value picks its picture by position in this
    // list.
    ImageList->Add(NoticeImage(QStyle::SP_MessageBoxWarning));
    ImageList->Add(NoticeImage(QStyle::SP_MessageBoxInformation));
    MsgPanel->MessageImages = ImageList;
    MsgPanel->SetMessageColor(0xCCFFFF);
    MsgPanel->setFixedHeight(20);
    MsgPanel->setParent(this);
    MsgPanel->hide();
    lblSubject->setBuddy(edtSubject);
    shpEventColor->setFixedSize(40, 20);
    shpEventColor->setFrameShape(QFrame::Box);
    shpEventColor->setAutoFillBackground(true);
    edtNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cboCategories->setMaxVisibleItems(12);
    lblRecurrenceDesc->setContentsMargins(10, 0, 0, 0);
    lblRecurrenceDesc->setWordWrap(true);
    lblRecurrenceDesc->hide();
    DlgWaveFile->setNameFilter(QStringLiteral("Wave File (*.wav)"));
    DlgWaveFile->setDefaultSuffix(QStringLiteral("wav"));
    DlgProgramFile->setNameFilter(QStringLiteral("All Files (*)"));
    lblContact->setBuddy(cbxContact);
    cbxContact->setEditable(true);
    cbxContact->setInsertPolicy(QComboBox::InsertAlphabetically);
    // These four have a row in the layout but take no room until something shows them.
    for (QWidget* hidden : {static_cast<QWidget*>(lblCode), static_cast<QWidget*>(edtCode),
                            static_cast<QWidget*>(lblContact), static_cast<QWidget*>(cbxContact)})
        hidden->hide();

    auto* program = new QGridLayout(pnlProgram);
    program->setContentsMargins(0, 0, 0, 0);
    program->addWidget(lblStartProg, 0, 0, 1, 2);
    program->addWidget(edtProgramFile, 1, 0);
    program->addWidget(SpeedButton1, 1, 1);

    // Five columns, with the wide parts spanning them all. pnlDates and pnlDetails are placed
    // empty, for a descendant to give them a layout and controls.
    auto* main = new QGridLayout(TabMain);
    main->addWidget(lblSubject, 0, 0);
    main->addWidget(edtSubject, 0, 1, 1, 4);
    main->addWidget(lblType, 1, 0);
    main->addWidget(cboType, 1, 1);
    main->addWidget(lblCategory, 1, 2);
    main->addWidget(cboCategories, 1, 3);
    auto* colours = new QHBoxLayout;
    colours->addWidget(shpEventColor);
    colours->addWidget(btnBkgrd);
    colours->addWidget(btnFont);
    main->addLayout(colours, 1, 4);
    main->addWidget(pnlDates, 2, 0, 1, 5);
    main->addWidget(lblRecurrenceDesc, 3, 0, 1, 5);
    auto* hiddenRow = new QHBoxLayout;
    hiddenRow->addWidget(lblCode);
    hiddenRow->addWidget(edtCode);
    hiddenRow->addWidget(lblContact);
    hiddenRow->addWidget(cbxContact, 1);
    main->addLayout(hiddenRow, 8, 0, 1, 5);
    auto* reminder = new QHBoxLayout;
    reminder->addWidget(cbxReminder);
    reminder->addWidget(btnAlarmFile);
    reminder->addWidget(pnlDetails, 1);
    main->addLayout(reminder, 4, 0, 1, 5);
    main->addWidget(pnlProgram, 5, 0, 1, 5);
    main->addWidget(edtNotes, 6, 0, 1, 5);
    // The notes take the extra height when the window grows.
    main->setRowStretch(6, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbxPrivate);
    buttons->addStretch();
    buttons->addWidget(btnRecurrence);
    buttons->addWidget(btnAttachments);
    buttons->addWidget(BtnTabContacts);
    main->addLayout(buttons, 7, 0, 1, 5);

    auto* contacts = new QVBoxLayout(TabContacts);
    contacts->addWidget(MemoContacts, 1);
    auto* contactButtons = new QHBoxLayout;
    contactButtons->addWidget(BtnContacts);
    contactButtons->addWidget(cbxInvite);
    contactButtons->addStretch();
    contacts->addLayout(contactButtons);
    PageControl->addTab(TabMain, QString());
    PageControl->addTab(TabContacts, QString());

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(MsgPanel);
    layout->addWidget(PageControl, 1);
    layout->addLayout(bottom);
    btnOK->setDefault(true);
    resize(560, 470);
    // No model value has been shown yet; that waits for the first showEvent, when the descendant's
    // controls exist too.
    ConnectControls();
}

TfrmBaseEventEditor::~TfrmBaseEventEditor() = default;

// Call once, at the end of the descendant's constructor. Captions come first, so the model's
// Caption replaces a window title set in LoadCaptions. MakeReadOnly comes after the line that
// enables BtnContacts, which would otherwise undo it.
void TfrmBaseEventEditor::FormCreate()
{
    LoadCaptions();
    FillEventTypes();
    FillCategories();
    setWindowTitle(FModel->Caption);
    BtnContacts->setEnabled(bool(Services.InsertAddresses));
    if (FModel->ReadOnly)
        MakeReadOnly();
    QApplication::restoreOverrideCursor();
}

// The texts of tab 0 and other shared controls suit a task; a descendant calls this first and then
// replaces what differs.
void TfrmBaseEventEditor::LoadCaptions()
{
    lblSubject->setText(QStringLiteral("Subject"));
    lblCategory->setText(QStringLiteral("Category"));
    lblContact->setText(QStringLiteral("Contact"));
    lblType->setText(QStringLiteral("Type"));
    cbxReminder->setText(QStringLiteral("&Reminder"));
    PageControl->setTabText(0, QStringLiteral("Task"));
    PageControl->setTabText(1, QStringLiteral("Contacts"));
    lblCode->setText(QStringLiteral("Code"));
    cbxPrivate->setText(QStringLiteral("Private"));
    btnBkgrd->setText(QStringLiteral("Bkgrd..."));
    btnFont->setText(QStringLiteral("Font..."));
    btnOK->setText(QStringLiteral("Save and Close"));
    btnCancel->setText(QStringLiteral("&Cancel"));
    btnRecurrence->setText(QStringLiteral("   Recurrence..."));
    btnAttachments->setText(QStringLiteral("   Attachments..."));
    BtnTabContacts->setText(QStringLiteral("Contacts..."));
    BtnContacts->setText(QStringLiteral("Insert Addresses..."));
    cbxInvite->setText(QStringLiteral("Send to Contacts by email"));
    btnAlarmFile->setText(QStringLiteral("Sound..."));
    SpeedButton1->setText(QStringLiteral("..."));
    lblStartProg->setText(QStringLiteral("Automatically start the following program with Reminder:"));
    DlgWaveFile->setWindowTitle(QStringLiteral("Select a file to play with this reminder"));
    DlgProgramFile->setWindowTitle(QStringLiteral("Select a file to start with this reminder"));
}

// Entries are added in collection order, because TypeIndex and TypeChange use the position in the
// box. A model without event types leaves the box empty.
void TfrmBaseEventEditor::FillEventTypes()
{
    cboType->Clear();
    TvdEventTypes* types = FModel->EventTypes();
    for (int i = 0; types && i < types->Count(); ++i) {
        const TvdEventType* type = types->GetItem(i);
        cboType->AddItem(type->Caption(), type->Color, type->Font.Color(), type->IconIndex,
                         EventPicture(type->IconImage));
    }
}

// Works like FillEventTypes: the position is what CategoryIndex and CategoryChange refer to, and a
// null collection gives an empty box.
void TfrmBaseEventEditor::FillCategories()
{
    cboCategories->Clear();
    TvdCategories* categories = FModel->Categories();
    for (int i = 0; categories && i < categories->Count(); ++i)
        cboCategories->AddItem(categories->Items(i)->Caption, categories->Items(i)->Color, clBlack, -1);
}

// Disables the controls one by one. Tabs, labels and plain QWidget containers are passed over,
// because disabling a container also disables everything inside it, and the user must still be
// able to change tabs and read the notices.
void TfrmBaseEventEditor::MakeReadOnly()
{
    for (QWidget* child : findChildren<QWidget*>()) {
        if (qobject_cast<QTabWidget*>(child) || qobject_cast<QLabel*>(child) || child->inherits("QTabBar")
            || child->metaObject() == &QWidget::staticMetaObject || child == MsgPanel)
            continue;
        child->setEnabled(false);
    }
    // The loop has disabled Cancel as well, and it is the button needed to leave the window.
    btnCancel->setEnabled(true);
    btnCancel->setFocus();
}

// Signals that come from the user alone, such as textEdited, clicked and activated, need no guard.
// The others also fire when ShowControls sets a value, so they are either blocked there or tested
// against FShowing.
void TfrmBaseEventEditor::ConnectControls()
{
    TBaseEventEditorModel& m = *FModel;
    connect(edtSubject, &QLineEdit::textEdited, this, [&m](const QString& t) { m.Subject = t; });
    // QPlainTextEdit has no signal for user edits alone, so FShowing tells typing from a refresh.
    connect(edtNotes, &QPlainTextEdit::textChanged, this, [this, &m] {
        if (!FShowing)
            m.Notes = edtNotes->toPlainText();
    });
    connect(MemoContacts, &QPlainTextEdit::textChanged, this, [this, &m] {
        if (!FShowing)
            m.Contacts = MemoContacts->toPlainText();
    });
    connect(edtProgramFile, &QLineEdit::textEdited, this, [&m](const QString& t) { m.RunFileName = t; });
    connect(cbxPrivate, &QCheckBox::toggled, this, [&m](bool on) { m.PrivateEvent = on; });
    connect(cbxInvite, &QCheckBox::toggled, this, [&m](bool on) { m.Invite = on; });
    connect(cboType, &QComboBox::activated, this, [this](int i) { Act([this, i] { FModel->TypeChange(i); }); });
    connect(cboCategories, &QComboBox::activated, this,
            [this](int i) { Act([this, i] { FModel->CategoryChange(i); }); });
    connect(cbxReminder, &QCheckBox::clicked, this, [this](bool on) { Act([this, on] { FModel->ReminderClick(on); }); });
    connect(btnRecurrence, &QPushButton::clicked, this, [this] { Act([this] { FModel->RecurrenceClick(); }); });
    connect(btnAttachments, &QPushButton::clicked, this, [this] { FModel->Attachments.Edit(); });
    // The service is optional. FormCreate disables the button without it, and the test covers a
    // call through an empty function.
    connect(BtnContacts, &QPushButton::clicked, this, [this] {
        if (Services.InsertAddresses)
            Services.InsertAddresses(MemoContacts, BtnContacts);
    });
    // On key release the character is already in the text, so the completion service sees the word
    // as typed so far.
    MemoContacts->installEventFilter(new TKeyUpHook(MemoContacts, [this](int key) {
        if (Services.CompleteAddress)
            Services.CompleteAddress(MemoContacts, key);
    }));
    cbxContact->installEventFilter(new TKeyUpHook(cbxContact, [this](int key) {
        if (Services.CompleteAddressInBox)
            Services.CompleteAddressInBox(cbxContact, key);
    }));
    connect(BtnTabContacts, &QPushButton::clicked, this, [this] { PageControl->setCurrentWidget(TabContacts); });
    connect(btnBkgrd, &QPushButton::clicked, this, [this] { btnBkgrdClick(); });
    connect(btnFont, &QPushButton::clicked, this, [this] { btnFontClick(); });
    connect(btnAlarmFile, &QPushButton::clicked, this, [this] { btnAlarmFileClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Qt sends this event again when a hidden window is shown once more, so FShown makes FormShow run
// a single time and later showings keep the user's edits.
void TfrmBaseEventEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    Act([this] { FModel->FormShow(); });
    // Comes after Act, so the subject gets the focus even if FormShow asked for another control.
    // In a read-only window the focus stays on Cancel.
    if (!FModel->ReadOnly)
        edtSubject->setFocus();
}

// The path for model calls whose result must be seen. An old focus request is cleared first so it
// can't act again. The focus moves last, because the refresh may first have to show or enable the
// control, and a hidden or disabled one does not take it.
void TfrmBaseEventEditor::Act(const std::function<void()>& handler)
{
    FModel->FocusRequest.clear();
    handler();
    ShowValues();
    if (QWidget* control = ControlNamed(FModel->FocusRequest))
        control->setFocus();
}

// An empty request has to be caught here, since findChild with a null name returns the first
// widget it meets. A name that no child has gives null, and Act then leaves the focus alone.
QWidget* TfrmBaseEventEditor::ControlNamed(const QString& name) const
{
    return name.isEmpty() ? nullptr : findChild<QWidget*>(name);
}

// FShowing is a plain flag, not a counter. ShowControls and its overrides must not call Act or
// ShowValues, because the inner call would clear the flag while the outer refresh is still
// running.
void TfrmBaseEventEditor::ShowValues()
{
    FShowing = true;
    ShowControls();
    FShowing = false;
}

void TfrmBaseEventEditor::ShowControls()
{
    const TBaseEventEditorModel& m = *FModel;
    // Blocks the boxes whose signals would write into the model while it is being shown; the
    // blockers end with the method. The text fields are not in the list and depend on FShowing or
    // on textEdited.
    const QSignalBlocker blockers[] = {QSignalBlocker(cboType), QSignalBlocker(cboCategories),
                                       QSignalBlocker(cbxReminder), QSignalBlocker(cbxPrivate),
                                       QSignalBlocker(cbxInvite)};
    // The comparison keeps the caret in place when the text on screen is already the model's.
    if (edtSubject->text() != m.Subject)
        edtSubject->setText(m.Subject);
    cboType->setCurrentIndex(m.TypeIndex);
    cboCategories->setCurrentIndex(m.CategoryIndex);
    QPalette palette = shpEventColor->palette();
    palette.setColor(QPalette::Window, ToQColor(m.Color));
    shpEventColor->setPalette(palette);
    // setPlainText also throws away the undo history, so unchanged notes must not be set again
    // after each action.
    if (edtNotes->toPlainText() != m.Notes)
        edtNotes->setPlainText(m.Notes);
    if (MemoContacts->toPlainText() != m.Contacts)
        MemoContacts->setPlainText(m.Contacts);
    cbxReminder->setChecked(m.Reminder);
    // ReadOnly is tested here and below because this refresh runs after MakeReadOnly and would
    // enable the buttons again.
    btnAlarmFile->setEnabled(m.Reminder && !m.ReadOnly);
    pnlProgram->setVisible(m.Reminder);
    edtProgramFile->setText(m.RunFileName);
    cbxPrivate->setChecked(m.PrivateEvent);
    cbxInvite->setChecked(m.Invite);
    cbxInvite->setEnabled(m.InviteEnabled && !m.ReadOnly);
    btnRecurrence->setEnabled(m.RecurrenceEnabled && !m.ReadOnly);
    // The date panel and the recurrence text take turns: one is visible exactly when the other is
    // not.
    pnlDates->setVisible(m.DatesShown);
    lblRecurrenceDesc->setVisible(!m.DatesShown);
    lblRecurrenceDesc->setText(m.RecurrenceDesc);
    ShowNotices();
}

// Rebuilds the strip from the model's notices at each refresh, so a notice disappears once the
// model drops it.
void TfrmBaseEventEditor::ShowNotices()
{
    while (!MsgPanel->MessageLines().isEmpty())
        MsgPanel->DeleteMessage(0);
    for (const TvdEditorNotice& notice : FModel->Notices) {
        // Set before AddMessage, so that each line can have its own picture.
        MsgPanel->MessageImageIndex = notice.Image;
        MsgPanel->AddMessage(notice.Text);
    }
    if (FModel->Notices.isEmpty())
        MsgPanel->hide();
    else
        MsgPanel->ShowStrip();
}

// Act runs the handler before it returns, so ok is settled by the test below. On a refusal the
// window stays open, with the notices shown and the focus moved by Act.
void TfrmBaseEventEditor::btnOKClick()
{
    bool ok = false;
    Act([this, &ok] { ok = FModel->OkClick(); });
    if (ok)
        accept();
}

// Overridden instead of handled at the button, because Escape and the window's close box also
// arrive here, and the model must hear of those too.
void TfrmBaseEventEditor::reject()
{
    FModel->CancelClick();
    QDialog::reject();
}

// A cancelled dialog returns an invalid colour and the model keeps its own. Act is used so that
// the colour box is repainted.
void TfrmBaseEventEditor::btnBkgrdClick()
{
    const QColor colour = QColorDialog::getColor(ToQColor(FModel->Color), this);
    if (colour.isValid())
        Act([this, colour] { FModel->Color = FromQColor(colour); });
}

// Needs no Act, since ShowControls does not show the font. The old font is passed along because
// the dialog gives no colour.
void TfrmBaseEventEditor::btnFontClick()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, ToQFont(FModel->Font), this);
    if (ok)
        FModel->Font = FontOfDialog(font, FModel->Font);
}

// Opens at the current sound file. The new name goes straight into the model, as no control in
// ShowControls displays it.
void TfrmBaseEventEditor::btnAlarmFileClick()
{
    DlgWaveFile->selectFile(FModel->AlarmFile);
    if (DlgWaveFile->exec() == QDialog::Accepted && !DlgWaveFile->selectedFiles().isEmpty())
        FModel->AlarmFile = DlgWaveFile->selectedFiles().constFirst();
}

// Goes through Act, unlike the sound file, because edtProgramFile has to show the chosen name.
void TfrmBaseEventEditor::SpeedButton1Click()
{
    if (!FModel->RunFileName.isEmpty())
        DlgProgramFile->selectFile(FModel->RunFileName);
    if (DlgProgramFile->exec() == QDialog::Accepted && !DlgProgramFile->selectedFiles().isEmpty())
        Act([this] { FModel->RunFileName = DlgProgramFile->selectedFiles().constFirst(); });
}
