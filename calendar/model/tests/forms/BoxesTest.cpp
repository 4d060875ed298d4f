// Appointment boxes painted on a stand-in grid in each view kind, and the
// in-place subject editor driven with real keys.
#include "calendar/model/tests/TestSupport.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/forms/FvdApptDragImage.h"
#include "calendar/model/forms/FvdApptPainter.h"
#include "calendar/model/forms/FvdEventIcons.h"
#include "calendar/model/forms/FvdSubjectEditor.h"
#include "shell/forms/FSkinColours.h"
#include "calendar/model/tests/support/CalendarStandIns.h"

#include <QDir>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Whole-day value; Add puts the time of day on top as a fraction of a day, so 9 o'clock is kDay +
// 9 / 24.0. LayoutDay gets the plain value, which keeps the tests independent of today's date.
const TDateTime kDay = DateTimeUtil::EncodeDate(2026, 3, 10);

// The pictures are for looking at only: no test reads them back or checks the result of save.
// QImage::save makes no folders, so a directory named in the environment variable has to exist for
// the files to appear.
QString ShotPath(const QString& name)
{
    return qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath()) + u'/' + name + QStringLiteral(".png");
}

// Appends one appointment on kDay. The hours are whole numbers divided by 24.0, not 24, since
// integer division would turn every hour below 24 into midnight. The collection keeps the item;
// the pointer returned is for further setup and for reading the draw items after LayoutDay. TColor
// holds red in its low byte, so 0xF0E0D0 is red 0xD0, green 0xE0, blue 0xF0, and pixels must be
// compared through ToQColor.
TvdAppointment* Add(TvdAppointments& appointments, int startHour, int endHour, const char* subject)
{
    auto* a = static_cast<TvdAppointment*>(appointments.Add());
    a->SetStartDateTime(kDay + startHour / 24.0);
    a->SetEndDateTime(kDay + endHour / 24.0);
    a->SetSubject(QLatin1String(subject));
    a->SetColor(0xF0E0D0);
    return a;
}

QColor PixelAt(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace

// Lays out four appointments in one day column, paints them and probes single pixels. LayoutDay
// must come after all the setters and before the painting, as both the painter and the checks use
// the draw items it makes.
TEST(AppointmentBoxes, TimeSlotBoxes)
{
    TFormatProfileBinding profile(GermanProfile());
    TStandInViewControl view;
    TStandInGrid grid;
    grid.View = &view;
    TvdAppointments appointments;
    appointments.SetGrid(&grid);
    TvdAppointment* plain = Add(appointments, 8, 9, "Plain");
    TvdAppointment* notes = Add(appointments, 9, 11, "With notes");
    notes->SetNotes(QStringLiteral("Bring the slides and the projector cable."));
    // Shares the hour from 9 to 10 with the appointment that has notes, so the layout has to deal
    // with two items at the same time.
    TvdAppointment* hatched = Add(appointments, 9, 10, "No overlap");
    hatched->SetNoOverlap(true);
    hatched->ShareID = QStringLiteral("S");
    hatched->SetPrivateEvent(true);
    TvdAppointment* selected = Add(appointments, 12, 13, "Selected");
    selected->Selected = true;
    selected->SetReadonly(true);
    appointments.LayoutDay(QRect(0, 40, 300, 960), kDay);

    QImage image(300, 560, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The day is laid out from y 40 to 999 but the image is only 560 high. The shift brings grid
    // rows 240 to 799 into view, which cuts off the early morning and the late evening.
    painter.translate(0, -240);
    for (int i = 0; i < appointments.Count(); ++i)
        PaintAppointment(*appointments.GetItem(i), painter);
    painter.end();
    image.save(ShotPath(QStringLiteral("calendar-boxes-time-slot")));

    // Draw items keep grid coordinates, so each rectangle needs the painter's shift of -240 before
    // it can be used to look into the image.
    const QRect box = plain->DrawItems().GetItem(0)->Rect.translated(0, -240);
    EXPECT_EQ(PixelAt(image, box.x() + 2, box.y() + 10), ToQColor(plain->ShowTimeAsColor()))
        << "the show-time-as bar";
    // Probed far to the right and near the bottom, to stay clear of the bar at the left edge and
    // the title at the top.
    EXPECT_EQ(PixelAt(image, box.x() + 150, box.y() + box.height() - 4), ToQColor(0xF0E0D0)) << "the box colour";
    const QRect notesBox = notes->DrawItems().GetItem(0)->Rect.translated(0, -240);
    EXPECT_EQ(PixelAt(image, notesBox.x() + notesBox.width() - 4, notesBox.y() + notesBox.height() - 4),
              ToQColor(notes->NotesColor))
        << "the notes band";
    // Four appointments were painted and four rectangles recorded. An appointment split into more
    // pieces, or one skipped, would change the number.
    EXPECT_EQ(appointments.PaintedRects.size(), 4);
    EXPECT_FALSE(hatched->DrawItems().GetItem(0)->BarRect.isEmpty());
}

// Runs the same three appointments through the week and the month kind. The collection is new in
// each round, so no layout or selection carries over, while the grid is shared and must get its
// Kind before the layout.
TEST(AppointmentBoxes, CellPagesAndAllDay)
{
    TFormatProfileBinding profile(UsProfile());
    TStandInViewControl view;
    TStandInGrid grid;
    grid.View = &view;
    for (TViewKind kind : {vk7Days, vkMonth}) {
        grid.Kind = kind;
        TvdAppointments appointments;
        appointments.SetGrid(&grid);
        TvdAppointment* allDay = Add(appointments, 0, 23, "Holiday");
        allDay->SetAllDay(true);
        TvdAppointment* timed = Add(appointments, 9, 10, "Standup");
        timed->Selected = true;
        TvdAppointment* recurring = Add(appointments, 11, 12, "Weekly");
        // The collection takes over the recurrences by move, so the entry "W" is added while the
        // test still holds them. The appointment is given that ID only after the collection has
        // the matching entry.
        auto recurrences = std::make_unique<TTestRecurrences>();
        recurrences->Add(QStringLiteral("W"));
        appointments.SetRecurrences(std::move(recurrences));
        recurring->SetRecurrenceID(QStringLiteral("W"));
        recurring->SetReminder(true);
        appointments.LayoutDay(QRect(0, 0, 200, 100), kDay);
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int i = 0; i < appointments.Count(); ++i)
            PaintAppointment(*appointments.GetItem(i), painter);
        painter.end();
        image.save(ShotPath(kind == vk7Days ? QStringLiteral("calendar-boxes-week") : QStringLiteral("calendar-boxes-month")));
        const QRect box = timed->DrawItems().GetItem(0)->Rect;
        // The probe sits on the top row of the box, which belongs to the frame, and 20 pixels in
        // from the corner.
        EXPECT_EQ(PixelAt(image, box.x() + 20, box.y()), QColor(0, 0, 0x80)) << "navy frame when selected";
    }
}

// Guards against pictures that are missing or blank. It counts the pixels that are at least partly
// opaque in each 16 by 16 icon; more than 20 of the 256 must be, whatever the picture shows.
TEST(AppointmentBoxes, IconsAreDrawn)
{
    for (const char* name : {"VDREADONLY", "VDKEY", "VDALARM", "VDRECURREVENT", "VDRECURREVENTEXCEPT", "VDNOTES",
                             "VDSHARE"}) {
        const QImage icon = EventIcon(QLatin1String(name)).toImage();
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += qAlpha(icon.pixel(x, y)) > 0 ? 1 : 0;
        EXPECT_GT(opaque, 20) << name;
    }
}

// Typing into an occurrence of a series has to record its change once, on the first key, and not
// again for later keys. The recording action keeps the verbs in the order they were raised, so the
// test checks both their number and their order.
TEST(SubjectEditor, FirstKeyOfAnOccurrenceMakesItAnException)
{
    TFormatProfileBinding profile(GermanProfile());
    TRecordingDataAction action;
    TStandInGrid grid;
    TvdAppointments appointments;
    appointments.SetGrid(&grid);
    TvdCollection::SetDataAction(&appointments, &action);
    auto recurrences = std::make_unique<TTestRecurrences>();
    recurrences->Add(QStringLiteral("S1"));
    appointments.SetRecurrences(std::move(recurrences));
    TvdAppointment* occurrence = Add(appointments, 9, 10, "Weekly");
    occurrence->SetRecurrenceID(QStringLiteral("S1"));
    appointments.LayoutDay(QRect(0, 40, 300, 960), kDay);
    // Adding the appointment and setting its properties may raise verbs too. They are dropped here
    // so that the list below holds only what the editor causes.
    action.Verbs.clear();

    QWidget host;
    host.resize(300, 600);
    TImmediateSubjectEditor editor(&host, 18);
    // A child widget counts as visible only when its parent is shown, so without this the
    // isVisible check below could not pass.
    host.show();
    editor.SetDrawItem(occurrence->DrawItems().GetItem(0));
    ASSERT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("Weekly"));
    // The result "xWeekly" shows that the cursor starts before the first letter and that the old
    // text is not selected, as a selection would have been replaced.
    QTest::keyClick(&editor, Qt::Key_X);
    EXPECT_EQ(occurrence->Subject(), QStringLiteral("xWeekly"));
    EXPECT_EQ(action.Verbs, QList<int>({14, 2, 1}));
    QTest::keyClick(&editor, Qt::Key_Y);
    // The same three verbs as before: the second key added nothing to the list.
    EXPECT_EQ(action.Verbs, QList<int>({14, 2, 1})) << "the field is recorded";
    editor.SetAppointment(nullptr);
    EXPECT_FALSE(editor.isVisible());
}

// Checks where the drag picture is placed, how it follows the mouse and when it asks the view to
// scroll.
TEST(DragImage, ScrollsOneStepPerMoveAboveTheVisibleArea)
{
    TFormatProfileBinding profile(GermanProfile());
    TStandInViewControl view;
    TStandInGrid grid;
    grid.View = &view;
    TvdAppointments appointments;
    appointments.SetGrid(&grid);
    TvdAppointment* dragged = Add(appointments, 9, 10, "Dragged");
    appointments.LayoutDay(QRect(0, 40, 300, 960), kDay);
    QWidget host;
    host.resize(320, 1000);
    QWidget gridWidget(&host);
    // The grid widget sits 10 pixels to the right in its host, so a mix-up of grid and host
    // coordinates shows up as a wrong x.
    gridWidget.setGeometry(10, 0, 300, 1000);
    host.show();
    // SetDragItem makes the picture a child of host. It is declared after host so that it is
    // destroyed first; a QWidget deletes the children it still has, and this one lives on the
    // stack.
    TvdApptDraggingControl picture;
    TvdApptDrawItem* piece = dragged->DrawItems().GetItem(0);
    // The last argument is the point where the piece is grabbed, 10 right and 5 below its corner.
    picture.SetDragItem(piece, &gridWidget, piece->Rect.topLeft() + QPoint(10, 5));
    ASSERT_EQ(picture.parentWidget(), &host);
    // The picture is placed in the host: x gains the grid widget's 10 pixels, and the top lies 2
    // pixels above the piece.
    EXPECT_EQ(picture.geometry(), QRect(piece->Rect.x() + 10, piece->Rect.y() - 2, piece->Rect.width(), 43));
    picture.grab().save(ShotPath(QStringLiteral("calendar-drag-image")));
    // Moves to y 20, 19 and 18, all above the day's top at 40. Each call must scroll by exactly
    // one step, with no scrolling between calls.
    for (int step = 0; step < 3; ++step)
        picture.MoveDragImage(100, 20 - step, false);
    EXPECT_EQ(view.Scrolls, QList<int>({-1, -1, -1})) << "one step per move above";
    picture.MoveDragImage(100, 300, false);
    EXPECT_EQ(view.Scrolls.size(), 3) << "inside: no scroll";
    // The grab offset is taken off the mouse point: 100 - 10 is 90 and 300 - 5 is 295.
    EXPECT_EQ(picture.pos(), QPoint(90, 295));
    picture.SetDragItem(nullptr);
    EXPECT_FALSE(picture.isVisible());
}

namespace {

// A grid whose owner draws some boxes itself and renames or takes over some title lines.
class TOwnerDrawnGrid : public TStandInGrid {
public:
    // The info is copied before Handled is set, so Boxes shows what the painter passed in. The
    // copies still carry the Canvas pointer, which may only be compared with null once painting
    // has ended.
    void DrawAppt(TvdApptDrawInfo& info) override
    {
        Boxes.append(info);
        info.Handled = info.Item->Subject() == QStringLiteral("Owner");
    }
    // Counts each call, even when it then takes over the title. A changed text goes back through
    // the reference, and handled is written every time, so no earlier value stays.
    void DrawApptContent(TvdAppointment* item, void*, bool& handled, QString& text, const QRect&) override
    {
        ++Titles;
        if (item->Subject() == QStringLiteral("Renamed"))
            text = QStringLiteral("Changed by the owner");
        handled = item->Subject() == QStringLiteral("Blank title");
    }
    QList<TvdApptDrawInfo> Boxes;
    int Titles = 0;
};

} // namespace

// Follows the two hooks of the grid through one painting: the first can take the whole box, the
// second only the title line. It also checks that an event type hands its picture to the
// appointment.
TEST(AppointmentBoxes, TheOwnerMayDrawABoxOrItsTitleAndTypesBringTheirPictures)
{
    TFormatProfileBinding profile(UsProfile());
    TStandInViewControl view;
    TOwnerDrawnGrid grid;
    grid.View = &view;
    TvdAppointments appointments;
    appointments.SetGrid(&grid);
    TvdAppointment* owner = Add(appointments, 8, 10, "Owner");
    TvdAppointment* renamed = Add(appointments, 10, 11, "Renamed");
    TvdAppointment* call = Add(appointments, 11, 12, "Blank title");
    call->ApplyEventType(appointments.GetEventTypes().FindByName(QStringLiteral("Call")));
    // Set after the event type so that the box has this colour whatever the type brings along;
    // pictureDrawn below relies on it as the background.
    call->SetColor(0xF0E0D0);
    TvdAppointment* phone = Add(appointments, 12, 13, "Phone");
    phone->ApplyEventType(appointments.GetEventTypes().FindByName(QStringLiteral("Call")));
    phone->SetColor(0xF0E0D0);
    EXPECT_EQ(call->IconImage().toString(), QStringLiteral("VDPHONE")) << "the type's picture by resource name";
    EXPECT_EQ(appointments.GetEventTypes().FindByName(QStringLiteral("ToDo"))->IconImage.toString(),
              QStringLiteral("VDTODO"));
    appointments.LayoutDay(QRect(0, 40, 300, 960), kDay);

    QImage image(300, 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < appointments.Count(); ++i)
        PaintAppointment(*appointments.GetItem(i), painter);
    painter.end();
    image.save(ShotPath(QStringLiteral("calendar-boxes-owner-drawn")));
    // Both counts are kept before the drag image is painted, so that the second painting can be
    // shown to add nothing to either.
    const int boxes = int(grid.Boxes.size()), titles = grid.Titles;
    QImage dragImage(300, 1000, QImage::Format_RGB32);
    QPainter dragPainter(&dragImage);
    PaintAppointment(*renamed, dragPainter, -1, true);
    dragPainter.end();
    EXPECT_EQ(grid.Boxes.size(), boxes) << "the drag image is never owner-drawn";
    EXPECT_EQ(grid.Titles, titles);

    ASSERT_EQ(boxes, 4);
    // The first entry belongs to the "Owner" appointment, because it was added first and the loop
    // paints by index.
    const TvdApptDrawInfo& info = grid.Boxes.at(0);
    EXPECT_EQ(info.ItemRect, owner->DrawItems().GetItem(0)->Rect);
    EXPECT_EQ(info.Text, owner->GetDisplayText());
    EXPECT_TRUE(info.ShowNotes);
    EXPECT_NE(info.Canvas, nullptr);
    EXPECT_EQ(titles, 3) << "a box its owner drew gets no title of ours";
    const QRect ownerBox = owner->DrawItems().GetItem(0)->Rect;
    EXPECT_EQ(PixelAt(image, ownerBox.center().x(), ownerBox.center().y()), QColor(Qt::white)) << "nothing drawn";

    // A call's own picture leads its title line, unless the owner took the title.
    const auto pictureDrawn = [&](const TvdAppointment& item) {
        const QRect box = item.DrawItems().GetItem(0)->Rect;
        for (int y = 1; y < 17; ++y)
            for (int x = 8; x < 24; ++x)
                if (image.pixelColor(box.x() + x, box.y() + y) != ToQColor(0xF0E0D0))
                    return true;
        return false;
    };
    EXPECT_TRUE(pictureDrawn(*phone));
    EXPECT_FALSE(pictureDrawn(*call)) << "a title the owner took draws no icons either";
    // The item still has its picture although none was painted, so the empty square above comes
    // from the handled title and not from a missing icon.
    EXPECT_EQ(ItemIcon(*call).toImage(), EventIcon(QStringLiteral("VDPHONE")).toImage());
}
