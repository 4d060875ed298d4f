/*
 * Runs the time-block dialog by keeping all state in TTimeBlockEditorModel and treating the
 * controls as its display. Most user edits go through Act, which lets the model work and then has
 * ShowControls write the whole state back, so that fields depending on each other stay in step.
 * FShowing marks that write-back, so signals it raises do not come round as new edits. A few
 * settings on which no other control depends go straight to the model.
 */
#include "calendar/views/forms/FvdTimeBlockEditor.h"
#include "calendar/views/forms/FvdTimeBox.h"

#include "calendar/model/CvdCommon.h"
#include "calendar/model/CvdRecurrenceEditor.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/model/forms/FvdFontBinding.h"
#include "calendar/model/forms/FvdImageList.h"
#include "calendar/views/forms/FvdColorPicker.h"
#include "calendar/views/forms/FvdComboBoxes.h"
#include "calendar/views/forms/FvdDateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The combo's index is the TBrushStyle value itself, while the model keeps the Qt style. This
// searches for the way back and settles on solid when nothing matches.
int ComboIndexOfStyle(int qtStyle)
{
    for (int s = bsSolid; s <= bsDiagCross; ++s) {
        if (int(TvdComboBrushStyle::ToQt(TBrushStyle(s))) == qtStyle)
            return s;
    }
    return bsSolid;
}

// Fonts the block keeps: face, size, style and colour.
TvdFont FromQFont(const QFont& font, TColor color)
{
    TvdFont result;
    result.SetName(font.family());
    result.SetSize(font.pointSize());
    unsigned style = 0;
    style |= font.bold() ? unsigned(fsBold) : 0u;
    style |= font.italic() ? unsigned(fsItalic) : 0u;
    style |= font.underline() ? unsigned(fsUnderline) : 0u;
    style |= font.strikeOut() ? unsigned(fsStrikeOut) : 0u;
    result.SetStyle(style);
    // A QFont carries no colour, so the caller hands in the one to keep.
    result.SetColor(color);
    return result;
}

} // namespace

// The controls are made as children of Details, which the base has built by then. FModel is
// declared after them and so is built last.
TfrmTimeBlockEditor::TfrmTimeBlockEditor(QWidget* owner, TvdTimeBlocks& blocks)
    : TfrmBaseListEditor(owner), lblCaption(new QLabel(Details)), txtCaption(new QLineEdit(Details)),
      lblStart(new QLabel(Details)), cboStartTime(NewTimeBox(Details, "cboStartTime")), lblEnd(new QLabel(Details)),
      cboEndTime(NewTimeBox(Details, "cboEndTime")), lblDuration(new QLabel(Details)),
      cboDuration(NewTimeBox(Details, "cboDuration")), lblRecurrence(new QLabel(Details)),
      cbxRecurrence(new QComboBox(Details)), btnRecurrence(new QPushButton(Details)), lblDate(new QLabel(Details)),
      dtTimeBlockDate(new TvdDateEdit(Details)), chkLock(new QCheckBox(Details)),
      chkAllResources(new QCheckBox(Details)), chkActive(new QCheckBox(Details)), BitBtn3(new QPushButton(Details)),
      lblShade(new QLabel(Details)), vdComboBrushStyle1(new TvdComboBrushStyle(Details)),
      lblIcon(new QLabel(Details)), cbxIcon(new QComboBox(Details)), FModel(blocks)
{
    // ShowControls finds the control to focus by its object name, so these names must match the
    // ones the model puts in FocusRequest.
    txtCaption->setObjectName(QStringLiteral("txtCaption"));
    dtTimeBlockDate->setObjectName(QStringLiteral("dtTimeBlockDate"));
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnRecurrence->setFixedWidth(28);
    clrColor->setFixedHeight(24);
    auto* grid = new QGridLayout(Details);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(lblCaption, 0, 0);
    grid->addWidget(txtCaption, 0, 1, 1, 3);
    grid->addWidget(lblStart, 1, 0);
    grid->addWidget(cboStartTime, 1, 1);
    grid->addWidget(lblEnd, 1, 2);
    grid->addWidget(cboEndTime, 1, 3);
    grid->addWidget(lblDuration, 2, 0);
    grid->addWidget(cboDuration, 2, 1, 1, 3);
    grid->addWidget(lblRecurrence, 3, 0);
    grid->addWidget(cbxRecurrence, 3, 1, 1, 2);
    grid->addWidget(btnRecurrence, 3, 3, Qt::AlignLeft);
    grid->addWidget(lblDate, 4, 0);
    grid->addWidget(dtTimeBlockDate, 4, 1, 1, 3);
    grid->addWidget(chkLock, 5, 0, 1, 4);
    grid->addWidget(chkAllResources, 6, 0, 1, 4);
    grid->addWidget(chkActive, 7, 0, 1, 4);
    grid->addWidget(lblShade, 8, 0);
    grid->addWidget(vdComboBrushStyle1, 8, 1);
    grid->addWidget(BitBtn3, 8, 2, 1, 2);
    grid->addWidget(lblIcon, 9, 0);
    grid->addWidget(cbxIcon, 9, 1, 1, 3);
    LoadCaptions();
    cboDuration->addItems(DurationTexts());
    // The box stays editable but its text cannot be typed over. That lets ShowControls display a
    // duration that is not in the list.
    cboDuration->lineEdit()->setReadOnly(true);
    cbxRecurrence->addItems(TimeBlockPatternTexts());
    cboStartTime->addItems(FModel.StartTimes);
    cboEndTime->addItems(FModel.StartTimes);
    // An empty result means the user cancelled, and FontClick then changes nothing.
    AskFont = [this](const QFont& current) -> std::optional<QFont> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, current, this);
        return ok ? std::optional<QFont>(font) : std::nullopt;
    };
    // The controls are filled before Connect, so the first values do not arrive as edits.
    LoadItems();
    Connect();
    if (FModel.FocusRequest == QLatin1String("btnAdd"))
        btnAdd->setFocus();
}

TfrmTimeBlockEditor::~TfrmTimeBlockEditor()
{
    // The boxes say they were left while they go, after the model is gone.
    for (QObject* child : findChildren<QObject*>()) {
        // The child widgets are deleted by the base class, after FModel and this class's part of
        // the object are gone. A late focus or edit signal would then reach dead members.
        child->disconnect(this);
        child->removeEventFilter(this);
    }
    // This is a plain function member and not a Qt connection, so disconnect does not reach it.
    clrColor->OnSelectColor = nullptr;
}

void TfrmTimeBlockEditor::LoadCaptions()
{
    // The base goes first, so that texts set here replace its own for shared controls.
    TfrmBaseListEditor::LoadCaptions();
    setWindowTitle(QStringLiteral("Timeblock Editor"));
    btnDelete->setText(QStringLiteral("Delete"));
    btnAdd->setText(QStringLiteral("Add"));
    lblList->setText(QStringLiteral("Timeblocks"));
    lblColor->setText(QStringLiteral("Color"));
    lblDetails->setText(QStringLiteral("Details"));
    lblCaption->setText(QStringLiteral("Caption"));
    lblRecurrence->setText(QStringLiteral("Recurrence"));
    lblIcon->setText(QStringLiteral("Icon"));
    lblShade->setText(QStringLiteral("Shade"));
    lblStart->setText(QStringLiteral("Start"));
    lblEnd->setText(QStringLiteral("End"));
    lblDuration->setText(QStringLiteral("Duration"));
    lblDate->setText(QStringLiteral("Timeblock Date"));
    BitBtn3->setText(QStringLiteral("   &Font..."));
    chkLock->setText(QStringLiteral("Disallow events during this TimeBlock"));
    chkAllResources->setText(QStringLiteral("This TimeBlock applies to all resources"));
    chkActive->setText(QStringLiteral("Active"));
    btnRecurrence->setText(QStringLiteral("..."));
}

void TfrmTimeBlockEditor::LoadItems()
{
    // Emptied first, as the method may run again. Each icon's position in the list equals its
    // number in the image list, which is what IconIndex holds.
    cbxIcon->clear();
    // No image list, no icons to choose.
    if (auto* images = static_cast<TvdImageList*>(FModel.Working().ImageList)) {
        for (int i = 0; i < images->Count(); ++i)
            cbxIcon->addItem(QIcon(images->Images.at(i)), QString::number(i));
    }
    ShowControls();
}

void TfrmTimeBlockEditor::ResetItems()
{
    Act([this] { FModel.Reset(); });
}

void TfrmTimeBlockEditor::AddItem()
{
    Act([this] { FModel.Add(); });
    // The model chooses what is selected after an add, and the base's notion of the edited row has
    // to follow.
    FEditedIndex = FModel.Selected;
}

void TfrmTimeBlockEditor::DeleteItem()
{
    Act([this] { FModel.Delete(); });
    // Deleting can move the selection or leave none, so the edited row is taken from the model
    // again.
    FEditedIndex = FModel.Selected;
}

bool TfrmTimeBlockEditor::SelectItem(int index)
{
    // ShowControls moves the current row itself; that change is already in the model, so it is
    // accepted without another Select.
    if (FShowing)
        return true;
    bool selected = false;
    // Select may refuse. Act then runs ShowControls, which puts the list back on the row the model
    // still has.
    Act([this, index, &selected] { selected = FModel.Select(index); });
    return selected;
}

// The way in for edits that affect other controls: run the handler on the model, then show the
// result. Calls made while ShowControls is running are dropped, otherwise a half-filled dialog
// would be read back into the model.
void TfrmTimeBlockEditor::Act(const std::function<void()>& handler)
{
    if (FShowing)
        return;
    handler();
    ShowControls();
}

void TfrmTimeBlockEditor::Connect()
{
    TTimeBlockEditorModel& m = FModel;
    // textEdited, like activated and clicked below, is sent for user actions only and not for
    // values set by ShowControls.
    connect(txtCaption, &QLineEdit::textEdited, this, [this, &m](const QString& t) { Act([&m, t] { m.CaptionChange(t); }); });
    // Both time boxes share this wiring and differ only in the model method called. The event
    // filter is what lets eventFilter see them lose focus.
    auto timeBox = [this](QComboBox* box, void (TTimeBlockEditorModel::*changed)(const QString&)) {
        ConnectTimeBox(box, this, [this, changed](const QString& text) {
            Act([this, changed, text] { (FModel.*changed)(text); });
        });
        box->installEventFilter(this);
    };
    timeBox(cboStartTime, &TTimeBlockEditorModel::StartTimeChanged);
    timeBox(cboEndTime, &TTimeBlockEditorModel::EndTimeChanged);
    connect(cboDuration, &QComboBox::activated, this, [this, &m](int i) { Act([&m, i] { m.DurationChanged(i); }); });
    connect(cbxRecurrence, &QComboBox::activated, this, [this, &m](int i) { Act([&m, i] { m.PatternChange(i); }); });
    connect(btnRecurrence, &QPushButton::clicked, this, [this, &m] { Act([&m] { m.DefineClick(); }); });
    dtTimeBlockDate->OnDateChanged = [this, &m](TDateTime old, TDateTime date) {
        // A report with no real change is ignored, so it causes no refresh.
        if (old != date)
            Act([&m, date] { m.BlockDate = date; });
    };
    // These settings skip Act, so no refresh follows; the control already shows what was chosen.
    connect(chkLock, &QCheckBox::clicked, this, [&m](bool on) { m.Lock = on; });
    connect(chkAllResources, &QCheckBox::clicked, this, [&m](bool on) { m.AllResources = on; });
    connect(chkActive, &QCheckBox::clicked, this, [&m](bool on) { m.Active = on; });
    connect(vdComboBrushStyle1, &QComboBox::activated, this,
            [&m](int i) { m.BrushStyle = int(TvdComboBrushStyle::ToQt(TBrushStyle(i))); });
    connect(cbxIcon, &QComboBox::activated, this, [&m](int i) { m.IconIndex = i; });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { FontClick(); });
    // This one does go through Act, because the shade list must take on the new colour as well.
    clrColor->OnSelectColor = [this, &m](TColor color) { Act([&m, color] { m.Color = color; }); };
}

void TfrmTimeBlockEditor::FontClick()
{
    // The dialog cannot set the colour, so the block's present colour is carried over into the new
    // font.
    if (const std::optional<QFont> font = AskFont(ToQFont(FModel.Font)))
        FModel.Font.Assign(FromQFont(*font, FModel.Font.Color()));
}

bool TfrmTimeBlockEditor::eventFilter(QObject* watched, QEvent* event)
{
    // A time that does not parse pulls the focus back to its box. The visibility test keeps this
    // from happening while the dialog is closing. The event still goes on to the base, so the box
    // handles its own loss of focus.
    if (event->type() == QEvent::FocusOut && isVisible() && (watched == cboStartTime || watched == cboEndTime)) {
        auto* box = static_cast<QComboBox*>(watched);
        if (!IsValidTimeText(box->currentText()))
            box->setFocus();
    }
    return TfrmBaseListEditor::eventFilter(watched, event);
}

// Writes the model's whole state into the controls. It must not be left early, as FShowing would
// stay set and Act would ignore further edits.
void TfrmTimeBlockEditor::ShowControls()
{
    FShowing = true;
    const TTimeBlockEditorModel& m = FModel;
    // The list is rebuilt only when the number of lines differs. Otherwise just the changed texts
    // are replaced, which keeps the list's current row while a caption is being typed.
    if (lbxItems->count() != m.Lines.size()) {
        lbxItems->clear();
        lbxItems->addItems(m.Lines);
    }
    for (int i = 0; i < m.Lines.size(); ++i) {
        if (lbxItems->item(i)->text() != m.Lines.at(i))
            lbxItems->item(i)->setText(m.Lines.at(i));
    }
    // This may call SelectItem, which FShowing turns into a plain yes.
    lbxItems->setCurrentRow(m.Selected);
    FEditedIndex = m.Selected;
    Details->setEnabled(m.DetailsEnabled);
    clrColor->setEnabled(m.DetailsEnabled);
    btnDelete->setEnabled(m.Selected >= 0);
    // Setting a line edit's text sends the caret to the end. Skipping equal texts here and in the
    // time boxes keeps the caret where the user is typing.
    if (txtCaption->text() != m.Caption)
        txtCaption->setText(m.Caption);
    if (cboStartTime->currentText() != m.StartTime)
        cboStartTime->setEditText(m.StartTime);
    if (cboEndTime->currentText() != m.EndTime)
        cboEndTime->setEditText(m.EndTime);
    // An index of -1 clears the box, so the text of a duration outside the list has to be set
    // after it.
    cboDuration->setCurrentIndex(m.DurationIndex);
    if (m.DurationIndex < 0)
        cboDuration->setEditText(m.DurationText);
    cbxRecurrence->setCurrentIndex(m.Pattern);
    btnRecurrence->setEnabled(m.DefineEnabled);
    lblDate->setEnabled(m.DateEnabled);
    dtTimeBlockDate->setEnabled(m.DateEnabled);
    dtTimeBlockDate->SetCurDate(m.BlockDate);
    chkLock->setChecked(m.Lock);
    chkAllResources->setChecked(m.AllResources);
    chkActive->setChecked(m.Active);
    vdComboBrushStyle1->setCurrentIndex(ComboIndexOfStyle(m.BrushStyle));
    // The shade samples are drawn in the block's colour, so they follow the colour picker.
    vdComboBrushStyle1->Color = m.Color;
    // An icon number beyond the list shows as no choice: number 5 with 3 images gives -1. The
    // model keeps its 5.
    cbxIcon->setCurrentIndex(m.IconIndex < cbxIcon->count() ? m.IconIndex : -1);
    clrColor->SetSelectedColor(m.Color);
    if (!m.FocusRequest.isEmpty()) {
        if (auto* target = findChild<QWidget*>(m.FocusRequest))
            target->setFocus();
        // A request is served once. Left standing, it would take the focus away at every refresh.
        // It is cleared through FModel because m is const.
        FModel.FocusRequest.clear();
    }
    FShowing = false;
}
