/*
 * Shows due calendar items in a pop-up window and lets the user open, dismiss or snooze them. The
 * window model holds the due list and the current item; the form copies both into its grid and
 * labels, and a button first changes the model, then either redraws from it or closes the window
 * when nothing is left. Opening an item lowers the window and silences the question about single
 * occurrences for as long as the call runs. The form deletes itself on closing, so the adapter at
 * the end holds it through a guarded pointer and passes on its destruction from the event loop.
 */
#include "calendar/views/forms/FvdReminder.h"

#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdReminder.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/forms/FvdEventIcons.h"
#include "shell/CSoundPlayer.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

namespace {

constexpr const char* kOwnWave = ":/vdsounds/MAILBEEP";

QPixmap ItemIcon(const TvdCustomEvent* item)
{
    if (!item)
        return {};
    // value<QPixmap>() gives a null pixmap when the item supplies none, and the alarm icon then
    // takes its place.
    const QPixmap icon = item->IconImage().value<QPixmap>();
    return icon.isNull() ? EventIcon(QStringLiteral("VDALARM")) : icon;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Runs a step with the item's collection opening single occurrences without asking.
template <class Fn>
void OpeningSilently(TvdCustomEvent* item, Fn fn)
{
    // The collection is fetched once, before the step, so the flag can be put back without
    // touching the item again, even if the step removed it. The collection itself must outlive the
    // step.
    TvdCustomEvents* events = item->Events();
    // The earlier value is restored rather than plain false, so a nested call does not switch the
    // flag off for the outer one.
    const bool was = events ? events->OpenOccurrenceSilently : false;
    if (events)
        events->OpenOccurrenceSilently = true;
    try {
        fn();
    } catch (...) {
        // The flag is restored on this path too; otherwise a throwing step would leave the
        // collection opening occurrences silently from then on.
        if (events)
            events->OpenOccurrenceSilently = was;
        throw;
    }
    if (events)
        events->OpenOccurrenceSilently = was;
}

} // namespace

// Returns a reference to one function shared by all reminder windows, so assigning to it changes
// how each of them plays from then on.
std::function<void(const QString&)>& TfrmReminder::PlaySound()
{
    static std::function<void(const QString&)> play = [](const QString& file) {
        SoundPlayer::Play(file.isEmpty() ? QString::fromLatin1(kOwnWave) : file, QDir::tempPath());
    };
    return play;
}

TfrmReminder::TfrmReminder(const TvdReminderWindowSetup& setup)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      imgEvent(new QLabel(this)), lblSubject(new QLabel(this)), lblDescription(new QLabel(this)),
      grdEvents(new QTableWidget(this)), btnDismissAll(Button(this, "btnDismissAll", "Dismiss All")),
      btnCustom(Button(this, "btnCustom", "")), btnOpenItem(Button(this, "btnOpenItem", "&Open Item")),
      btnDismiss(Button(this, "btnDismiss", "&Dismiss")),
      lblSnooze(new QLabel(QStringLiteral("&Click Snooze to be reminded again in:"), this)),
      cboSnoozeLead(new QComboBox(this)), btnSnooze(Button(this, "btnSnooze", "&Snooze")),
      FModel(setup.Reminder, setup.DueList), FReminder(setup.Reminder), FCustomClick(setup.CustomButtonClick)
{
    setObjectName(QStringLiteral("frmReminder"));
    // Closing also destroys the form, so anything that keeps a pointer to it across a close needs
    // a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Reminder"));
    imgEvent->setFixedSize(16, 16);
    lblSubject->setWordWrap(true);
    QFont bold = lblSubject->font();
    bold.setBold(true);
    lblSubject->setFont(bold);
    grdEvents->setObjectName(QStringLiteral("grdEvents"));
    grdEvents->setColumnCount(3);
    grdEvents->setHorizontalHeaderLabels({QString(), QStringLiteral("Subject"), QStringLiteral("Due in")});
    grdEvents->setColumnWidth(0, 21);
    grdEvents->setColumnWidth(1, 338);
    grdEvents->setColumnWidth(2, 108);
    grdEvents->verticalHeader()->hide();
    grdEvents->verticalHeader()->setDefaultSectionSize(20);
    grdEvents->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdEvents->setSelectionMode(QAbstractItemView::SingleSelection);
    grdEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdEvents->setIconSize(QSize(16, 16));
    grdEvents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdEvents->horizontalHeader()->setStretchLastSection(true);
    // The three columns take 21 + 338 + 108 = 467 pixels; the frame on both sides and the vertical
    // scroll bar are added so that the bar does not cover the last column.
    grdEvents->setFixedSize(21 + 338 + 108 + 2 * grdEvents->frameWidth() +
                                grdEvents->verticalScrollBar()->sizeHint().width(),
                            130);
    grdEvents->installEventFilter(this);
    // The minutes travel as item data beside the caption, and btnSnoozeClick reads them from
    // there, not from the text.
    for (const TvdSnoozeChoice& choice : SnoozeChoices())
        cboSnoozeLead->addItem(QString::fromLatin1(choice.Caption), choice.Minutes);
    lblSnooze->setBuddy(cboSnoozeLead);
    btnOpenItem->setDefault(true);
    btnCustom->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(imgEvent, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(lblSubject);
    texts->addWidget(lblDescription);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDismissAll);
    buttons->addWidget(btnCustom);
    buttons->addStretch(1);
    buttons->addWidget(btnOpenItem);
    buttons->addWidget(btnDismiss);
    auto* snooze = new QGridLayout;
    snooze->addWidget(lblSnooze, 0, 0, 1, 2);
    snooze->addWidget(cboSnoozeLead, 1, 0);
    snooze->addWidget(btnSnooze, 1, 1);
    snooze->setColumnStretch(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdEvents);
    layout->addLayout(buttons);
    layout->addLayout(snooze);
    // The window follows its layout's size hint, so it grows or shrinks with the wrapped subject
    // and the description, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(grdEvents, &QTableWidget::itemSelectionChanged, this, [this] { SelectEvent(); });
    connect(grdEvents, &QTableWidget::cellDoubleClicked, this, [this] { btnOpenItemClick(); });
    connect(btnOpenItem, &QPushButton::clicked, this, [this] { btnOpenItemClick(); });
    connect(btnDismiss, &QPushButton::clicked, this, [this] { btnDismissClick(); });
    connect(btnDismissAll, &QPushButton::clicked, this, [this] { btnDismissAllClick(); });
    connect(btnSnooze, &QPushButton::clicked, this, [this] { btnSnoozeClick(); });
    if (FCustomClick) {
        btnCustom->setText(setup.CustomButtonCaption);
        connect(btnCustom, &QPushButton::clicked, this, [this] { FCustomClick(); });
    }
    // The current item is set before the list is filled, because RefreshList selects its row, or
    // falls back to the first item if the due list does not contain it.
    SetCurrentEvent(setup.Item);
    RefreshList();
}

TfrmReminder::~TfrmReminder() = default;

void TfrmReminder::SetCurrentEvent(TvdCustomEvent* item)
{
    FModel.SetCurrentEvent(item);
    ShowCurrentItem();
}

void TfrmReminder::SetReminderEvents(const QList<TvdCustomEvent*>* list)
{
    if (FModel.SetReminderEvents(list))
        RefreshList();
}

void TfrmReminder::ShowCurrentItem()
{
    TvdCustomEvent* item = FModel.CurrentItem();
    lblSubject->setText(item ? item->Subject() : QString());
    imgEvent->setPixmap(ItemIcon(item));
    ShowDescription();
}

void TfrmReminder::ShowDescription()
{
    TvdCustomEvent* item = FModel.CurrentItem();
    lblDescription->setText(item ? ReminderDescription(*item) : QString());
}

void TfrmReminder::RefreshList()
{
    const int count = FModel.Count();
    // An item that left the list (deleted in a view) is no longer current.
    if (FModel.CurrentItem() && !FModel.DueList().contains(FModel.CurrentItem()))
        FModel.SetCurrentEvent(FModel.Item(0));
    // Filling and selecting would otherwise fire itemSelectionChanged and run SelectEvent on a
    // half-built grid. With the signals blocked, the labels have to be updated by the
    // ShowCurrentItem call at the end.
    const QSignalBlocker quiet(grdEvents);
    grdEvents->setRowCount(count);
    for (int i = 0; i < count; ++i)
        FillRow(i);
    setWindowTitle(ReminderCaption(count));
    // indexOf gives -1 when there is no current item in the list, and then no row is selected.
    const int current = FModel.DueList().indexOf(FModel.CurrentItem());
    if (current >= 0)
        grdEvents->selectRow(current);
    ShowCurrentItem();
}

// The index must be below the model's count, as the item is used unchecked. The due text is worked
// out once, against the clock at this moment, and stays as it is until the next RefreshList. The
// grid owns the new cells and deletes those they replace.
void TfrmReminder::FillRow(int index)
{
    TvdCustomEvent* item = FModel.Item(index);
    auto* icon = new QTableWidgetItem;
    icon->setIcon(QIcon(ItemIcon(item)));
    grdEvents->setItem(index, 0, icon);
    grdEvents->setItem(index, 1, new QTableWidgetItem(item->Subject()));
    grdEvents->setItem(index, 2, new QTableWidgetItem(ReminderDueText(*item, CalendarNow())));
}

// Follows the grid's selection into the model. A row without an item leaves the current item
// alone, and reselecting the same item only renews its description.
void TfrmReminder::SelectEvent()
{
    const int row = grdEvents->currentRow();
    TvdCustomEvent* item = FModel.Item(row);
    if (item && item != FModel.CurrentItem())
        SetCurrentEvent(item);
    ShowDescription();
    update();
}

void TfrmReminder::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; they must not play the sound again or reset the snooze choice.
    if (!event->spontaneous())
        FormShow();
}

void TfrmReminder::FormShow()
{
    cboSnoozeLead->setCurrentIndex(0);
    TvdCustomEvent* item = FModel.CurrentItem();
    const QString defaultFile = FReminder ? FReminder->DefaultAlarmFilename.Filename() : QString();
    PlaySound()(ReminderAlarmFile(item ? item->AlarmFile() : QString(), defaultFile));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        const QRect frame = frameGeometry();
        // If the window hangs over the right or bottom edge, it moves near the top left. On a
        // screen whose right edge is 1919, a frame ending at 1950 is moved to (10, 10).
        if (frame.right() > area.right() || frame.bottom() > area.bottom())
            move(10, 10);
    }
    btnCustom->setVisible(bool(FCustomClick));
    ShowCurrentItem();
}

void TfrmReminder::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Coming back to the window redraws the current item, so a subject or start changed elsewhere
    // in the meantime shows up.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ShowCurrentItem();
}

void TfrmReminder::keyPressEvent(QKeyEvent* event)
{
    // A plain QWidget, unlike a QDialog, does not close on Escape by itself.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TfrmReminder::eventFilter(QObject* watched, QEvent* event)
{
    // Return and Enter in the grid open the current item; returning true keeps the key from the
    // grid's own handling.
    if (watched == grdEvents && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnOpenItemClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmReminder::SetOnTop(bool onTop)
{
    // Changing window flags hides a visible window in Qt, so visibility is noted first and the
    // window shown again afterwards. A hidden window stays hidden.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (shown)
        show();
}

void TfrmReminder::btnOpenItemClick()
{
    TvdCustomEvent* item = FModel.CurrentItem();
    if (!item)
        return;
    // The form may be deleted while the item is open, so the guarded pointer is tested before any
    // member is used again.
    QPointer<TfrmReminder> self(this);
    // The window gives up its place on top first, or it could cover the editor being opened.
    SetOnTop(false);
    OpeningSilently(item, [item] {
        if (auto* task = dynamic_cast<TvdTask*>(item)) {
            if (TvdTasks* tasks = task->Tasks())
                tasks->OpenTask(task);
        } else if (auto* appointment = dynamic_cast<TvdAppointment*>(item)) {
            if (TvdAppointments* appointments = appointment->Appointments())
                appointments->OpenAppointment(appointment);
        }
    });
    // A reminder check while the editor was open may have closed the window.
    if (self)
        SetOnTop(true);
}

// Moves on after items have left the list: closes the window if the model finds no first item,
// otherwise rebuilds the grid before selecting row 0, since the old rows no longer match the
// model.
void TfrmReminder::SelectFirstItem()
{
    if (!FModel.SelectFirstItem()) {
        close();
        return;
    }
    RefreshList();
    grdEvents->selectRow(0);
}

void TfrmReminder::btnDismissClick()
{
    FModel.DismissCurrent();
    SelectFirstItem();
}

void TfrmReminder::btnDismissAllClick()
{
    FModel.DismissAll();
    // The count is asked again rather than assumed to be zero; if items remain, the window stays
    // open on the first of them.
    if (FModel.Count() == 0)
        close();
    else
        SelectFirstItem();
}

void TfrmReminder::btnSnoozeClick()
{
    // With nothing chosen, 0 minutes go to the model. If the model refuses the snooze, the window
    // and its list stay as they were.
    const int minutes = cboSnoozeLead->currentIndex() >= 0 ? cboSnoozeLead->currentData().toInt() : 0;
    if (!FModel.Snooze(minutes, CalendarNow()))
        return;
    SelectFirstItem();
}

// --- the model's window

namespace {

// Lets the model drive the form without owning its lifetime alone: the form may go first by
// closing, after which the calls below do nothing and CurrentItem is null.
class TReminderWindow final : public IvdReminderWindow {
public:
    explicit TReminderWindow(const TvdReminderWindowSetup& setup)
        : FForm(new TfrmReminder(setup)), FDestroyed(setup.Destroyed), FAlive(std::make_shared<bool>(true))
    {
        // The reminder hears of the closing after it, from the event loop.
        QObject::connect(FForm, &QObject::destroyed, qApp, [alive = FAlive, destroyed = FDestroyed] {
            // The callback may drop this adapter, so it runs on a later turn of the event loop,
            // once the form's destruction has finished. The lambda has its own copies of the flag
            // and the function and never reads the adapter.
            QTimer::singleShot(0, qApp, [alive, destroyed] {
                if (*alive && destroyed)
                    destroyed();
            });
        });
    }
    // The flag is cleared before the form is deleted, because that deletion also emits destroyed;
    // the queued callback then finds false and does nothing.
    ~TReminderWindow() override
    {
        *FAlive = false;
        delete FForm.data();
    }
    void Show() override
    {
        if (FForm)
            FForm->show();
    }
    void Refresh() override
    {
        if (FForm)
            FForm->RefreshList();
    }
    void Repaint() override
    {
        if (FForm)
            FForm->update();
    }
    void Close() override
    {
        if (FForm)
            FForm->close();
    }
    TvdCustomEvent* CurrentItem() const override { return FForm ? FForm->Model().CurrentItem() : nullptr; }

private:
    QPointer<TfrmReminder> FForm;
    std::function<void()> FDestroyed;
    std::shared_ptr<bool> FAlive;
};

} // namespace

std::unique_ptr<IvdReminderWindow> MakeReminderWindow(const TvdReminderWindowSetup& setup)
{
    return std::make_unique<TReminderWindow>(setup);
}
