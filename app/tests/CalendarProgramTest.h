// A frame test with the mail windows' and calendar units bound as main()
// binds them, and the units a test adds over them: bound in the order added,
// freed in reverse before the calendar and mail units.
#pragma once
#include "app/tests/MailUiFrameTest.h"

#include "app/calendar/CCalendarBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "SorlaTestPaths.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <memory>
#include <vector>

// The calendar fixture's files in the program's calendar folder, loaded.
inline void LoadCalendarFixture(TFrmMain& main, TFrmCalendarDB& calendar)
{
    const QString from = QString(SORLA_SOURCE_DIR) + QStringLiteral("/calendar/model/tests/data/calendar_folder/");
    QDir().mkpath(main.CalendarFolder);
    for (const char* name : {"Calendar.dat", "Recur.dat"}) {
        QFile::remove(main.CalendarFolder + QLatin1String(name));
        ASSERT_TRUE(QFile::copy(from + QLatin1String(name), main.CalendarFolder + QLatin1String(name)));
    }
    calendar.LoadCalendars();
}

class CalendarProgramTest : public FrameTest {
protected:
    // addUnits makes the test's units (through Add) once Mail and Calendar exist.
    void RunProgram(const std::function<void(TFormUiServices&)>& addUnits,
                    const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               Mail = std::make_unique<TMailUiBindings>(ui);
                               Calendar = std::make_unique<TCalendarBindings>();
                               addUnits(ui);
                               AlsoBind = [this](TFrmMain* main) { BindAll(main); };
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }

    template <class T, class... Args>
    T* Add(Args&&... args)
    {
        auto unit = std::make_unique<T>(std::forward<Args>(args)...);
        T* added = unit.get();
        Units.push_back(std::move(unit));
        return added;
    }

    // The calendar fixture's files in the program's calendar folder, loaded.
    void LoadCalendarFixture(TFrmMain& main) { ::LoadCalendarFixture(main, Calendar->CalendarDB()); }

    // The calendar's storage as the program saves it.
    QByteArray SavedCalendar(TFrmMain& main)
    {
        QString error;
        EXPECT_TRUE(Calendar->CalendarDB().SaveCalendars(&error)) << qPrintable(error);
        QFile file(main.CalendarFolder + QStringLiteral("Calendar.dat"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<TMailUiBindings> Mail;
    std::unique_ptr<TCalendarBindings> Calendar;

private:
    void BindAll(TFrmMain* main)
    {
        if (!main) {
            while (!Units.empty())
                Units.pop_back();
            Calendar.reset();
            Mail.reset();
            return;
        }
        Calendar->Bind(main);
        Mail->Bind(main);
        for (const auto& unit : Units)
            unit->Bind(main);
    }

    std::vector<std::unique_ptr<IBindingUnit>> Units;
};
