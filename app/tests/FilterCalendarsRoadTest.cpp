// "add attached appointment" in the Create Filter dialog of the running
// program offers the calendars the filter may file into: the main one.
#include "app/tests/CalendarProgramTest.h"

#include "app/automation/CAutomationBindings.h"
#include "app/shell/CFrameCommandBindings.h"
#include "automation/CCreateFilter.h"
#include "automation/forms/FCreateFilter.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "shell/ICommandTargets.h"
#include "shell/CInternalCommand.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QComboBox>

// Runs the whole path a user takes: the bindings connect the filter command to the program, the
// command opens the dialog, and the dialog's own boxes are read while it is modal.
class FilterCalendarsRoad : public CalendarProgramTest {};

TEST_F(FilterCalendarsRoad, AddAttachedAppointmentOffersTheCalendars)
{
    RunProgram(
        [this](TFormUiServices& ui) {
            TAutomationBindings* automation = Add<TAutomationBindings>(ui);
            Add<TFrameCommandBindings>(ui, *automation);
        },
        [&](TFrmMain&, TFrmApp&) {
            // Loaded before the command runs, since the dialog is opened, read and closed inside
            // that command.
            Calendar->CalendarDB().LoadCalendars();
            QStringList offered;
            FormsTest::WhenModal([&](QWidget* modal) {
                auto* dialog = qobject_cast<TFrmCreateFilter*>(modal);
                ASSERT_NE(dialog, nullptr);
                QComboBox* action = dialog->cbAction[0];
                // The entry is looked up by its action kind, so the order of the box does not
                // matter here.
                for (int entry = 0; entry < action->count(); ++entry)
                    if (ActionKindOfEntry(entry) == faAddAppt)
                        action->setCurrentIndex(entry);
                for (int i = 0; i < dialog->cbDest[0]->count(); ++i)
                    offered << dialog->cbDest[0]->itemText(i);
                FormsTest::Screenshot(dialog, QStringLiteral("create-filter-calendars"));
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
            // Returns once Escape has closed the dialog, so the list is complete below; had no
            // dialog opened, it would still be empty and the comparison would fail.
            ExecuteInternalCommand(QStringLiteral("filter/add/From/x"), {TCommandSender::TKind::Frame, nullptr});
            EXPECT_EQ(offered, QStringList{QStringLiteral("<Main Calendar>")});
        });
}
