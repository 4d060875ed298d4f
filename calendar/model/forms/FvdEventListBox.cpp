/*
 * Shows either one day's appointment pieces or a whole task list as rows, and hands the drawing to
 * a delegate. Fill rebuilds the rows from the current source and date, storing a raw model pointer
 * in each; the delegate and ItemOfLine read that pointer back to reach the appointment or task.
 * The rows own nothing in the model, so Fill has to run again after pieces or tasks are replaced
 * or deleted, before the next paint.
 */
#include "calendar/model/forms/FvdEventListBox.h"

#include "calendar/model/CvdAppointment.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdEventTypes.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/forms/FvdApptPainter.h"
#include "calendar/model/forms/FvdDrawing.h"
#include "calendar/model/forms/FvdEventIcons.h"
#include "calendar/model/forms/FvdFontBinding.h"
#include "calendar/model/forms/FvdImageList.h"
#include "shell/forms/FSkinColours.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <cmath>

namespace {

// A row sets one of the two roles. The other reads back as an invalid QVariant, whose void pointer
// is null, and that is how paint and ItemOfLine tell the kinds apart.
enum { kPieceRole = Qt::UserRole + 1, kTaskRole };

} // namespace

void DrawTask(TvdTasks& tasks, QPainter& painter, const QRect& rect, bool showIcons, int index)
{
    if (!tasks.IndexValid(index) || rect.isEmpty())
        return;
    TvdTask* task = tasks.GetItem(index);
    painter.save();
    painter.setFont(ToQFont(task->Font()));
    TvdImageList images(16, 16);
    // The read-only mark and the type's picture ignore showIcons; the alarm and notes depend on
    // it. The order of the Add calls is the order in the list.
    if (task->IsReadonly())
        images.Add(EventIcon(QStringLiteral("VDREADONLY")));
    if (showIcons && task->Reminder())
        images.Add(EventIcon(QStringLiteral("VDALARM")));
    if (showIcons && !task->Notes().isEmpty())
        images.Add(EventIcon(QStringLiteral("VDNOTES")));
    if (const TvdEventType* type = tasks.GetEventTypes().FindByName(task->EventTypeName()))
        if (const QPixmap picture = EventPicture(type->IconImage); !picture.isNull())
            images.Add(picture);
    DrawImageTextChecked(painter, rect, task->Subject(), -1, true, 0, nullptr, -1, &images);
    painter.restore();
}

class TvdEventListBox::TDelegate : public QStyledItemDelegate {
public:
    explicit TDelegate(TvdEventListBox* box) : QStyledItemDelegate(box), FBox(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class goes first and paints the row's background and selection; called later it
        // would cover the content. For a piece the fill below is one pixel smaller on each side,
        // so a 100 by 20 row gets a 98 by 18 coloured area and the selection stays visible as a
        // rim.
        QStyledItemDelegate::paint(painter, option, index);
        if (auto* piece = static_cast<TvdApptDrawItem*>(index.data(kPieceRole).value<void*>())) {
            TvdAppointment& item = *piece->Appointment;
            painter->fillRect(option.rect.adjusted(1, 1, -1, -1), ToQColor(item.Color()));
            PaintContent(item, *painter, option.rect.adjusted(2, 0, -2, 0), true, false, false,
                         item.DrawItems().IndexOf(piece));
        } else if (auto* task = static_cast<TvdTask*>(index.data(kTaskRole).value<void*>())) {
            DrawTask(*FBox->FTasks, *painter, option.rect, true, task->Index());
        }
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 20);
    }

private:
    TvdEventListBox* FBox;
};

TvdEventListBox::TvdEventListBox(QWidget* parent) : QListWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    // setItemDelegate takes no ownership; the delegate is freed as a child of the box.
    setItemDelegate(new TDelegate(this));
}

TvdEventListBox::~TvdEventListBox() = default;

void TvdEventListBox::SetAppointments(TvdAppointments* appointments)
{
    FAppointments = appointments;
    FTasks = nullptr;
    Fill();
}

void TvdEventListBox::SetTasks(TvdTasks* tasks)
{
    FTasks = tasks;
    FAppointments = nullptr;
    Fill();
}

void TvdEventListBox::SetEventListBoxDate(TDateTime date)
{
    // Whole days are compared, so 45000.75 becomes 45000 and another time on the same day leaves
    // the rows alone.
    const TDateTime day = std::floor(date);
    if (day == FDate)
        return;
    FDate = day;
    Fill();
}

void TvdEventListBox::Fill()
{
    clear();
    if (FAppointments) {
        for (int i = 0; i < FAppointments->Count(); ++i) {
            TvdApptDrawItems& pieces = FAppointments->GetItem(i)->DrawItems();
            for (int k = 0; k < pieces.Count(); ++k) {
                if (std::floor(pieces.GetItem(k)->Date) != FDate)
                    continue;
                // Constructing the item with the list as its parent also appends it.
                auto* line = new QListWidgetItem(this);
                line->setData(kPieceRole, QVariant::fromValue(static_cast<void*>(pieces.GetItem(k))));
            }
        }
    } else if (FTasks) {
        for (int i = 0; i < FTasks->Count(); ++i) {
            auto* line = new QListWidgetItem(this);
            line->setData(kTaskRole, QVariant::fromValue(static_cast<void*>(FTasks->GetItem(i))));
        }
    }
}

TvdCustomEvent* TvdEventListBox::ItemOfLine(int row) const
{
    const QListWidgetItem* line = item(row);
    if (!line)
        return nullptr;
    if (auto* piece = static_cast<TvdApptDrawItem*>(line->data(kPieceRole).value<void*>()))
        return piece->Appointment;
    // The pointer went in as a TvdTask, so it must come out of void as one before it converts to
    // the base class.
    return static_cast<TvdTask*>(line->data(kTaskRole).value<void*>());
}

// takeItem only detaches a row, so the row is deleted here. The search goes through ItemOfLine,
// which follows piece->Appointment, so call this while the pieces still exist.
void TvdEventListBox::RemoveItemLine(TvdEventListBox* box, TvdCustomEvent* item)
{
    if (!box || !item)
        return;
    for (int row = 0; row < box->count(); ++row) {
        if (box->ItemOfLine(row) == item) {
            delete box->takeItem(row);
            return;
        }
    }
}

void TvdEventListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (FAppointments) {
        // The fraction of the date value is the time of day: 0.75 stands for 18:00.
        const QString now = FormatTimeText(QString(), CalendarNow() - std::floor(CalendarNow()));
        FAppointments->AddAppointment(now, now, false, false, -1, false, false, false, QStringLiteral("Appt"),
                                      QStringLiteral("New Appointment"), CalendarToday(), CalendarToday());
        Fill();
    } else if (FTasks) {
        FTasks->AddTask(QStringLiteral("New ToDo"), QStringLiteral("ToDo"), FDate, FDate + 1, true);
        Fill();
    }
}
