/*
 * Lays out the date, time, reminder and show-as controls of the appointment window and joins them
 * to a TAppointmentEditorModel. Most input goes through Act, which runs a model handler and then
 * shows the model's values again; plain fields are written straight into the model. ShowControls
 * is the way back, and what it changes is kept from counting as user input by Showing() or by
 * signal blockers. The constructor builds the layouts, then runs FormCreate, fills the show-as
 * list and connects the controls last.
 */
#include "calendar/views/forms/FvdAppointmentEditor.h"

#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdEventExtras.h"
#include "calendar/views/forms/FvdComboBoxes.h"
#include "calendar/views/forms/FvdDateDialogs.h"
#include "calendar/views/forms/FvdDateEdit.h"
#include "calendar/views/forms/FvdEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// A combo box that says when its list is about to drop down.
class TDropDownCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Run each time the list is about to open; may be left empty.
    std::function<void()> OnDropDown;
    void showPopup() override
    {
        // The hook runs before the base call, so items it puts in are already there when the list
        // opens.
        if (OnDropDown)
            OnDropDown();
        QComboBox::showPopup();
    }
};

// Editable, so a time outside the list can be typed, and NoInsert keeps such a time from becoming
// a list entry. The box is really a TDropDownCombo, which the cast in ConnectDates relies on.
QComboBox* TimeBox(QWidget* parent, const char* name)
{
    auto* box = new TDropDownCombo(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

TvdDateEdit* DateBox(QWidget* parent)
{
    auto* edit = new TvdDateEdit(parent);
    edit->SetShowSpinner(false);
    edit->setMinimumWidth(150);
    return edit;
}

// Shows text in the box, reloading the list when its length or its first entry differs from items.
// An empty items list against a filled box differs in length, so first() is not reached on an
// empty list.
void ShowList(QComboBox* box, const QStringList& items, const QString& text)
{
    if (box->count() != items.size() || (box->count() > 0 && box->itemText(0) != items.first())) {
        box->clear();
        box->addItems(items);
    }
    // A typed time that is not in the list gives -1, and setCurrentIndex(-1) blanks the edit line.
    // The text is therefore put back by hand: "9:07" among half-hour entries selects nothing but
    // still reads "9:07".
    const int at = int(items.indexOf(text));
    box->setCurrentIndex(at);
    if (box->isEditable() && box->currentText() != text)
        box->setEditText(text);
}

} // namespace

// The model is built over item and handed to the base, whose constructor has made pnlDates and
// pnlDetails by the time the controls here take them as parents.
TfrmAppointmentEditor::TfrmAppointmentEditor(QWidget* owner, TIntervals intervals, TvdAppointment& item,
                                             TvdEditorServices services)
    : TfrmBaseEventEditor(owner,
                          std::make_unique<TAppointmentEditorModel>(item, intervals, services.Categories),
                          services),
      lblLocation(new QLabel(pnlDates)), edtLocation(new TvdEdit(pnlDates)), lblStarttime(new QLabel(pnlDates)),
      dtStartDate(DateBox(pnlDates)), cboStartTime(TimeBox(pnlDates, "cboStartTime")),
      lblEndtime(new QLabel(pnlDates)), dtEndDate(DateBox(pnlDates)), cboEndTime(TimeBox(pnlDates, "cboEndTime")),
      lblDuration(new QLabel(pnlDates)), cboDuration(TimeBox(pnlDates, "cboDuration")),
      cbxAllDay(new QCheckBox(pnlDates)), cbxDontOverlap(new QCheckBox(pnlDates)), lblShowTimeAs(new QLabel(pnlDates)),
      cboShowTimeAs(new TvdComboBox(pnlDates)), cboReminderLead(new QComboBox(pnlDetails)),
      btnReschedule(new QPushButton(pnlDates))
{
    // The base finds the control for a focus request by object name, so a box without a name can't
    // be reached that way.
    cboReminderLead->setObjectName(QStringLiteral("cboReminderLead"));
    lblStarttime->setBuddy(dtStartDate);
    lblEndtime->setBuddy(dtEndDate);
    lblShowTimeAs->setBuddy(cboShowTimeAs);
    auto* grid = new QGridLayout(pnlDates);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(lblLocation, 0, 0);
    grid->addWidget(edtLocation, 0, 1, 1, 4);
    grid->addWidget(lblStarttime, 1, 0);
    grid->addWidget(dtStartDate, 1, 1);
    grid->addWidget(cboStartTime, 1, 2);
    grid->addWidget(cbxAllDay, 1, 3);
    grid->addWidget(btnReschedule, 1, 4);
    grid->addWidget(lblEndtime, 2, 0);
    grid->addWidget(dtEndDate, 2, 1);
    grid->addWidget(cboEndTime, 2, 2);
    grid->addWidget(lblDuration, 2, 3);
    grid->addWidget(cboDuration, 2, 4);
    grid->addWidget(lblShowTimeAs, 3, 0);
    grid->addWidget(cboShowTimeAs, 3, 1);
    grid->addWidget(cbxDontOverlap, 3, 2);
    auto* details = new QHBoxLayout(pnlDetails);
    details->setContentsMargins(0, 0, 0, 0);
    details->addWidget(cboReminderLead);
    details->addStretch();
    // Called here and not in the base constructor, where the virtual LoadCaptions would still be
    // the base's own. It needs both duration boxes to exist, and it also takes back the wait
    // cursor set by the base.
    FormCreate();
    FillShowTimeAs();
    ConnectDates();
}

// The base call comes first because it names tab 0 "Task", which is replaced below.
void TfrmAppointmentEditor::LoadCaptions()
{
    TfrmBaseEventEditor::LoadCaptions();
    setWindowTitle(QStringLiteral("Appointment"));
    lblLocation->setText(QStringLiteral("Location"));
    lblStarttime->setText(QStringLiteral("&Start time"));
    lblEndtime->setText(QStringLiteral("&End time"));
    lblDuration->setText(QStringLiteral("Duration"));
    lblShowTimeAs->setText(QStringLiteral("Sho&w time as"));
    cbxAllDay->setText(QStringLiteral("All &day event"));
    cbxDontOverlap->setText(QStringLiteral("Exclusive Slot"));
    PageControl->setTabText(0, QStringLiteral("Appointment"));
    btnReschedule->setText(QStringLiteral("Reschedule..."));
    // Both boxes get the same texts in the same order, so an index stands for the same duration in
    // either. Clearing first keeps a second call from doubling the entries.
    cboDuration->clear();
    cboDuration->addItems(EditorDurationTexts());
    cboReminderLead->clear();
    cboReminderLead->addItems(EditorDurationTexts());
}

// Without an appointments collection the list stays empty, and ShowControls then finds no entry to
// select.
void TfrmAppointmentEditor::FillShowTimeAs()
{
    cboShowTimeAs->Clear();
    TvdAppointments* appointments = Editor().Appointments();
    if (!appointments)
        return;
    const TvdShowTimeAsItems& items = appointments->ShowTimeAsItems();
    for (int i = 0; i < items.Count(); ++i)
        cboShowTimeAs->AddItem(items.GetItem(i)->ShowTimeAs, items.GetItem(i)->Color, clBlack, -1);
}

// The choice of signal matters: activated and clicked come from the user alone, while
// editTextChanged and toggled also fire when code sets the value, so those need a Showing() test,
// a blocker or a harmless rewrite of the same value.
void TfrmAppointmentEditor::ConnectDates()
{
    TAppointmentEditorModel& m = Editor();
    // This is a plain callback, which a QSignalBlocker does not stop, so the test on Showing()
    // keeps SetCurDate in ShowControls from coming back as a new edit.
    dtStartDate->OnDateChanged = [this, &m](TDateTime, TDateTime date) {
        if (!Showing())
            Act([&m, date] { m.SetStartDate(date); });
    };
    dtEndDate->OnDateChanged = [this, &m](TDateTime, TDateTime date) {
        if (!Showing())
            Act([&m, date] { m.SetEndDate(date); });
    };
    connect(cboStartTime, &QComboBox::activated, this, [this, &m](int i) { Act([&m, i] { m.StartTimeChange(i); }); });
    // Each keystroke only stores the raw text. Going through Act here would rewrite the box while
    // the user is still typing; the model takes up the finished text in StartTimeExit, when the
    // box loses focus.
    connect(cboStartTime, &QComboBox::editTextChanged, this, [this, &m](const QString& t) {
        if (!Showing())
            m.StartTime = t;
    });
    connect(cboEndTime, &QComboBox::editTextChanged, this, [this, &m](const QString& t) {
        if (!Showing())
            m.EndTime = t;
    });
    // The model gets its chance to rebuild the end times just before the list opens, and Act then
    // loads them into the box through ShowControls.
    static_cast<TDropDownCombo*>(cboEndTime)->OnDropDown = [this, &m] { Act([&m] { m.EndTimeDropDown(); }); };
    connect(cboDuration, &QComboBox::activated, this, [this, &m](int i) { Act([&m, i] { m.DurationChange(i); }); });
    connect(cbxAllDay, &QCheckBox::clicked, this, [this, &m](bool on) { Act([&m, on] { m.AllDayClick(on); }); });
    // From here to the location field the values go straight into the model without Act, so no
    // other control is refreshed after them.
    connect(cbxDontOverlap, &QCheckBox::toggled, this, [&m](bool on) { m.DontOverlap = on; });
    connect(cboReminderLead, &QComboBox::activated, this, [&m](int i) { m.ReminderLeadIndex = i; });
    // Kept as text, not as an index, to match the findText lookup in ShowControls.
    connect(cboShowTimeAs, &QComboBox::activated, this, [this, &m](int) { m.ShowTimeAs = cboShowTimeAs->currentText(); });
    connect(edtLocation, &QLineEdit::textEdited, this, [&m](const QString& t) { m.Location = t; });
    connect(btnReschedule, &QPushButton::clicked, this, [this] { btnRescheduleClick(); });
    cboStartTime->installEventFilter(this);
    cboEndTime->installEventFilter(this);
}

// Leaving a time box hands its text to the model. Focus lost during a refresh, as when an all-day
// event hides the box, or while the window is not visible does not count as leaving. The event
// still goes on to the base.
bool TfrmAppointmentEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !Showing() && isVisible()) {
        TAppointmentEditorModel& m = Editor();
        if (watched == cboStartTime)
            Act([&m] { m.StartTimeExit(); });
        else if (watched == cboEndTime)
            Act([&m] { m.EndTimeExit(); });
    }
    return TfrmBaseEventEditor::eventFilter(watched, event);
}

void TfrmAppointmentEditor::btnRescheduleClick()
{
    TfrmReschedule dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int days = dialog.Result();
    Act([this, days] { Editor().QuickReschedule(days); });
}

// Runs inside ShowValues of the base. The blockers last until the method returns, so the boxes
// named here can be set in any order without calling their handlers.
void TfrmAppointmentEditor::ShowControls()
{
    TfrmBaseEventEditor::ShowControls();
    const TAppointmentEditorModel& m = Editor();
    const QSignalBlocker blockers[] = {QSignalBlocker(cboStartTime), QSignalBlocker(cboEndTime),
                                       QSignalBlocker(cboDuration),  QSignalBlocker(cbxAllDay),
                                       QSignalBlocker(cbxDontOverlap), QSignalBlocker(cboReminderLead),
                                       QSignalBlocker(cboShowTimeAs)};
    // setText moves the caret to the end, so text that already matches is left alone.
    if (edtLocation->text() != m.Location)
        edtLocation->setText(m.Location);
    dtStartDate->SetCurDate(m.StartDate);
    dtEndDate->SetCurDate(m.EndDate);
    ShowList(cboStartTime, m.StartTimes, m.StartTime);
    ShowList(cboEndTime, m.EndTimes, m.EndTime);
    // Index 2 shows the third entry and DurationText is not used; -1 means no entry is selected,
    // and DurationText is written into the edit line instead.
    cboDuration->setCurrentIndex(m.DurationIndex);
    if (m.DurationIndex < 0)
        cboDuration->setEditText(m.DurationText);
    cbxAllDay->setChecked(m.AllDay);
    // MakeReadOnly disables the controls once, so each refresh has to test ReadOnly again or it
    // would switch them back on.
    cbxAllDay->setEnabled(m.AllDayEnabled && !m.ReadOnly);
    // An all-day event keeps its two dates but has no use for times or a duration.
    for (QWidget* w : {static_cast<QWidget*>(cboStartTime), static_cast<QWidget*>(cboEndTime),
                       static_cast<QWidget*>(lblDuration), static_cast<QWidget*>(cboDuration)})
        w->setVisible(!m.AllDay);
    cbxDontOverlap->setChecked(m.DontOverlap);
    cboReminderLead->setCurrentIndex(m.ReminderLeadIndex);
    cboReminderLead->setEnabled(m.ReminderLeadEnabled && !m.ReadOnly);
    cboShowTimeAs->setCurrentIndex(cboShowTimeAs->findText(m.ShowTimeAs));
    btnReschedule->setEnabled(m.RescheduleEnabled && !m.ReadOnly);
}
