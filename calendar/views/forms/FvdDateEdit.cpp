/*
 * Turns typed text, arrow keys, spinner clicks and calendar picks into a date held by FModel,
 * which writes its text back through ShowText and reports changes through OnDateChanged. Typed
 * text is committed before a step or a drop-down, so both start from what the user sees. DropDown
 * hands the calendar its date and settings at each opening, and CloseUp either takes the
 * calendar's date or drops it. The buttons sit on a panel inside the line edit, placed by
 * LayoutButtons whenever the size or a button setting changes.
 */
#include "calendar/views/forms/FvdDateEdit.h"

#include "calendar/model/CvdClock.h"
#include "calendar/views/forms/FvdArtwork.h"
#include "calendar/views/forms/FvdMonthGrid.h"
#include "calendar/views/forms/FvdSpinEdit.h"
#include "foundation/CDateTime.h"
#include "shell/CSoundPlayer.h"

#include <QDir>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>

TvdDateEdit::TvdDateEdit(QWidget* parent)
    : QLineEdit(parent), FPanel(new QWidget(this)), FSeparator(new QWidget(FPanel)),
      FUp(new TvdSpinnerButton(true, FPanel)), FDown(new TvdSpinnerButton(false, FPanel)),
      FButton(new TDropDownButton(FPanel)), FPopup(new TvdPopupCalendar(this))
{
    resize(width(), 21);
    FButton->SetGlyph(VdBitmap(QStringLiteral("VDDOWNARROW")));
    FButton->setToolTip(QStringLiteral("Calendar"));
    // The button never takes the focus, so clicking it does not make the field lose focus and
    // commit its text.
    FButton->setFocusPolicy(Qt::NoFocus);
    FSeparator->setAutoFillBackground(true);
    FSeparator->setPalette(QPalette(Qt::gray));
    // Starts from the calendar's own options, so a field whose options nobody sets hands the same
    // ones back in DropDown.
    CldrOptions = FPopup->Model().Options();
    PlaySound = [](const QString& name) { SoundPlayer::Play(QStringLiteral(":/vdsounds/") + name, QDir::tempPath()); };
    connect(FButton, &QPushButton::clicked, this, [this] { DropDown(); });
    connect(FUp, &QAbstractButton::clicked, this, [this] { StepUp(); });
    connect(FDown, &QAbstractButton::clicked, this, [this] { StepDown(); });
    FModel.ShowText = [this](const QString& text) { setText(text); };
    // OnDateChanged is looked up at each change, so an owner can set or replace it at any time
    // after construction.
    FModel.OnDateChanged = [this](TDateTime oldDate, TDateTime newDate) {
        FButton->update();
        if (OnDateChanged)
            OnDateChanged(oldDate, newDate);
    };
    FPopup->OnCloseUp = [this](bool accept) { CloseUp(accept); };
    FPopup->Model().OnMouseOverDayCell = nullptr;
    setText(FModel.DisplayText());
    LayoutButtons();
}

TvdDateEdit::~TvdDateEdit()
{
    // The popup is not deleted here and its callback captures this field. Clearing it keeps a
    // popup that closes during teardown from calling CloseUp on a partly destroyed object.
    FPopup->OnCloseUp = nullptr;
}

void TvdDateEdit::SetButtonWidth(int value)
{
    FButtonWidth = value;
    LayoutButtons();
}

void TvdDateEdit::SetShowSpinner(bool value)
{
    FShowSpinner = value;
    LayoutButtons();
}

void TvdDateEdit::SetCalendarButton(bool value)
{
    FCalendarButton = value;
    LayoutButtons();
}

// The state is kept in three places: the model's flag stops steps and calendar picks, the line
// edit's stops typing, and the disabled button shows that there is no drop-down.
void TvdDateEdit::SetReadOnly(bool value)
{
    FModel.ReadOnly = value;
    setReadOnly(value);
    FButton->setEnabled(!value);
}

// Places the panel by hand at the right edge and reserves room for it in the text margins, so long
// text does not run under the buttons. Without the calendar button the whole panel goes, the
// spinner included.
void TvdDateEdit::LayoutButtons()
{
    if (!FCalendarButton) {
        FPanel->setGeometry(width() - 1, 2, 0, 0);
        FPanel->hide();
        setTextMargins(0, 0, 0, 0);
        return;
    }
    // A field 21 pixels high leaves 17 for the panel. The lower bound keeps the height positive in
    // a very low field.
    const int h = std::max(1, height() - 4);
    const int spin = TvdSpinEdit::kButtonWidth;
    const int panelWidth = PanelWidth();
    FPanel->setGeometry(width() - panelWidth - 1, 2, panelWidth, h);
    FPanel->show();
    FUp->setVisible(FShowSpinner);
    FDown->setVisible(FShowSpinner);
    FSeparator->setVisible(FShowSpinner);
    if (FShowSpinner) {
        FUp->setGeometry(1, 0, spin, h / 2);
        // The lower button takes the odd pixel: a height of 17 splits into 8 and 9.
        FDown->setGeometry(1, h / 2, spin, h - h / 2);
        FSeparator->setGeometry(0, 0, 1, h);
        FButton->setGeometry(spin + 2, 0, panelWidth - spin - 2, h);
    } else {
        FButton->setGeometry(0, 0, panelWidth, h);
    }
    setTextMargins(0, 0, panelWidth + 2, 0);
}

int TvdDateEdit::PanelWidth() const
{
    // The default button width of 16 makes a panel of 20. With the spinner shown FButtonWidth is
    // not used: the calendar button gets what the spinner column and separator leave.
    return FShowSpinner ? 2 * TvdSpinEdit::kButtonWidth + 3 : FButtonWidth + 4;
}

int TvdDateEdit::TextFitWidth() const
{
    // Every day of a year in both formats: the longest weekday and month
    // names with the widest day numbers.
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    const TDateTime first = DateTimeUtil::EncodeDate(2026, 1, 1);
    // An empty format is skipped, and the widest text of either one counts, since the field
    // switches between them with the focus.
    for (const QString& format : {FModel.DisplayFormat, FModel.EditFormat})
        for (int day = 0; !format.isEmpty() && day < 365; ++day)
            widest = std::max(widest, metrics.horizontalAdvance(TvdDateEditModel::FormatDate(format, first + day)));
    const QMargins frame = contentsMargins();
    // The line edit's own inner margin on either side, and its cursor.
    constexpr int kInner = 2 * 2 + 1;
    // The same panel width plus 2 that LayoutButtons reserves as the right text margin; the two
    // must be changed together.
    const int buttons = FCalendarButton ? PanelWidth() + 2 : 0;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize contents(widest + kInner + buttons + frame.left() + frame.right(), metrics.height());
    // The style adds its own frame and padding, so the width suits whichever style is running.
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, this).width();
}

void TvdDateEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    LayoutButtons();
}

bool TvdDateEdit::PopupVisible() const
{
    return FPopup->isVisible();
}

// The model takes the text and returns what the field should show, so what was typed may be
// replaced.
void TvdDateEdit::CommitText(bool force)
{
    setText(FModel.CommitText(text(), force));
}

// Moves the date by whole days. A read-only field still gets the focus but keeps its date.
void TvdDateEdit::Step(int days)
{
    setFocus();
    if (FModel.ReadOnly)
        return;
    // Must precede the step, or a date typed but not yet committed would be lost and the old one
    // moved instead.
    CommitText(true);
    FModel.StepDays(days);
    if (!FModel.FieldLink)
        setText(FModel.EditText());
    selectAll();
}

void TvdDateEdit::DoBeforeCloseUp()
{
    if (OnBeforeCloseUp)
        OnBeforeCloseUp();
}

void TvdDateEdit::DoAfterCloseUp()
{
    if (OnAfterCloseUp)
        OnAfterCloseUp();
}

void TvdDateEdit::DoAfterDropDown()
{
    if (OnAfterDropDown)
        OnAfterDropDown();
}

// Runs before the calendar gets its date and settings, so a handler can still change them for this
// opening.
void TvdDateEdit::DoBeforeDropDown()
{
    if (OnBeforeDropDown)
        OnBeforeDropDown();
}

// Opens the calendar, or closes it and takes its date if it is already open.
void TvdDateEdit::DropDown()
{
    if (FModel.ReadOnly || !FCalendarButton)
        return;
    if (PopupVisible())
        return CloseUp(true);
    CommitText(true);
    setFocus();
    DoBeforeDropDown();
    TvdCustomMonthModel& calendar = FPopup->Model();
    // The width is read before the resize to kPopupSize. If it was 180, the popup becomes 185 wide
    // with CldrMatchWidth and returns to 180 without; if it was 240, it stays 240 either way.
    const int widthBefore = std::max(FPopup->width(), kCalendarSize.width());
    FPopup->resize(kPopupSize);
    // An empty field opens on today's month without being given a date itself.
    calendar.SetCalendarDate(CurDate() ? CurDate() : CalendarToday());
    if (Sound && PlaySound)
        PlaySound(QStringLiteral("OPEN"));
    if (!CldrMatchWidth || FPopup->width() < widthBefore)
        FPopup->resize(widthBefore, FPopup->height());
    calendar.SetOptions(CldrOptions);
    calendar.SetStartOfWeek(CldrWeekStarts);
    calendar.SetColor(ColorCalendar);
    calendar.HighlightColor = CldrHighlightColor;
    calendar.SetMonthHeadingColor(CldrHeadingColor);
    calendar.SpecialDaysControl = SpecialDaysControl;
    QFont small = font();
    small.setPointSize(8);
    FPopup->setFont(small);
    selectAll();
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // The popup is placed on the screen, so the field's rectangle is needed in global coordinates.
    const QRect field(mapToGlobal(QPoint(0, 0)), size());
    ShowPopupAt(TvdDateEditModel::PopupPlacement(field, FPopup->size(), CldrAlignRight, CldrTopOffset,
                                                 screen->geometry()));
    DoAfterDropDown();
}

void TvdDateEdit::ShowPopupAt(const QPoint& point)
{
    FPopup->ShowAt(point);
}

void TvdDateEdit::HidePopup()
{
    FPopup->HidePopup();
}

// Every way of closing the calendar comes through here. The visibility test makes a repeated call
// harmless, such as one arriving after the popup has been hidden.
void TvdDateEdit::CloseUp(bool accept)
{
    if (!PopupVisible())
        return;
    DoBeforeCloseUp();
    if (Sound && PlaySound)
        PlaySound(QStringLiteral("CLICK"));
    HidePopup();
    setFocus();
    update();
    if (accept && !FModel.ReadOnly) {
        // The date is set after the popup is hidden and before DoAfterCloseUp, so a handler there
        // already reads the new date.
        FModel.SetCurDate(FPopup->Model().CalendarDate());
        FModel.Picked = true;
        if (hasFocus())
            selectAll();
    }
    DoAfterCloseUp();
}

void TvdDateEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // While the calendar is open, Enter takes its date, Escape drops it, and other keys are
    // swallowed so that they do not edit the text behind it.
    if (PopupVisible()) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return CloseUp(true);
        if (key == Qt::Key_Escape)
            return CloseUp(false);
        return;
    }
    // Tested before the plain arrows, which would otherwise step the date when Alt is held.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && (event->modifiers() & Qt::AltModifier))
        return DropDown();
    if (key == Qt::Key_Up)
        return StepUp();
    if (key == Qt::Key_Down)
        return StepDown();
    if (IvdDateFieldLink* field = FModel.FieldLink) {
        // In a linked field Escape brings back the text from the model and discards what was
        // typed.
        if (key == Qt::Key_Escape) {
            FModel.DataChanged();
            selectAll();
            return;
        }
        // Any change of the text starts editing the record.
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace || !event->text().isEmpty() ||
            (key == Qt::Key_Insert && (event->modifiers() & Qt::ShiftModifier)) ||
            event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))
            field->Edit();
    }
    QLineEdit::keyPressEvent(event);
}

void TvdDateEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Only an unlinked, editable field switches to its edit format. With the popup open the text
    // is left as it is.
    if (!FModel.FieldLink && !FModel.ReadOnly && !PopupVisible())
        setText(FModel.EditText());
}

// An open calendar is closed without taking its date; then the typed text is committed, with force
// off, and the mark of a calendar pick is cleared.
void TvdDateEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (PopupVisible())
        CloseUp(false);
    CommitText(false);
    FModel.Picked = false;
}

void TvdDateEdit::mousePressEvent(QMouseEvent* event)
{
    // The click only closes the calendar and takes its date; it is not passed on, so the text
    // cursor stays where it was.
    if (PopupVisible())
        return CloseUp(true);
    QLineEdit::mousePressEvent(event);
}
