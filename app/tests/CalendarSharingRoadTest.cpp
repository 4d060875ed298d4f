// Shared calendars over the program's transfer threads against the FTP and
// HTTP peers: a calendar published from one data folder is subscribed,
// read-only, by a second through its web address, and its items show once
// the changed files are read again.
#include "shell/tests/support/LoadedControllerSupport.h"
#include "shell/INetworkHost.h"

#include "PeerMaildir.h"

#include "calendar/model/CCalendarTransfers.h"
#include "app/mail/CNetworkBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/ICalendarHost.h"
#include "foundation/CCommaText.h"
#include "foundation/CScramble.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A data folder whose calendar list holds one further calendar.
class TSharingHost final : public ICalendarHost {
public:
    // Both folders are the one temporary directory, so each host has its own set of files and they
    // are removed with it.
    QString CalendarFolder() const override { return Dir.path(); }
    QString DataFolder() const override { return Dir.path(); }
    TSharedCalendarSettings SharedCalendars() const override
    {
        TSharedCalendarSettings shared;
        // Encoded twice: the inner call joins the fields of one calendar, the outer one makes that
        // text the single entry of the list. Encoding Definition once would make every field an
        // entry of its own.
        shared.AdditionalCalendars = ListToCommaText({ListToCommaText(Definition)});
        return shared;
    }
    ICalendarTransfers* Transfers() override { return &FTransfers; }
    QString Path(const QString& name) const { return Dir.filePath(name); }

    QTemporaryDir Dir;
    // The fields go by position and must be filled in before LoadResources() is called on the
    // database.
    QStringList Definition;

private:
    // Declared after Dir and so destroyed before it: the transfers end before the folder is
    // removed.
    TCalendarTransfers FTransfers;
};

// Paths on the local disk, so the test can look into what the peers store and serve without a
// further transfer.
QString FtpHome() { return TPeers::Instance().Ftp().Value(QStringLiteral("dir")) + QStringLiteral("/home"); }
QString HttpFiles() { return TPeers::Instance().Http().Value(QStringLiteral("dir")) + QStringLiteral("/files"); }

} // namespace

class CalendarSharingRoad : public LoadedController {
protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown(), so the network is bound to Main only
        // between the two.
        LoadedController::SetUp();
        Network.Bind(Main);
    }
    void TearDown() override
    {
        Network.Bind(nullptr);
        LoadedController::TearDown();
    }
    TNetworkBindings Network;
};

// Both databases live in one test but on separate folders. The test itself carries the file from
// the FTP peer to the web server.
TEST_F(CalendarSharingRoad, APublishedCalendarIsSubscribedReadOnlyByAnotherFolder)
{
    ASSERT_TRUE(QDir().mkpath(FtpHome() + QStringLiteral("/shared")));
    TSharingHost publisher;
    // Fields five to eight say where to publish: address, remote name, user and the password
    // scrambled with the calendar key.
    publisher.Definition = {QStringLiteral("Team"), publisher.Path(QStringLiteral("Team.pcal")), "1", "1",
                            QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Ftp().Port(QStringLiteral("ftp"))),
                            QStringLiteral("shared/team.pcal"), QString::fromLatin1(kPeerUser),
                            ScrambleText(QString::fromLatin1(kPeerPassword), kCalendarPasswordKey), "0"};
    TFrmCalendarDB published(publisher);
    published.LoadResources();
    // Index 0 is the folder's own calendar, index 1 the one from Definition.
    ASSERT_EQ(published.CalendarUsers.Count(), 2);
    const TDateTime today = CalendarToday();
    TvdAppointment* item = published.AppointmentsOf(1)->AddAppointment(
        QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM"), false, false, -1, false, false, false,
        QStringLiteral("Appt"), QStringLiteral("Team review"), today, today);
    bool inserted = false;
    // The insert is run through the item's collection; inserted starts false and has to come back
    // true.
    item->Collection().DoDataAction(item, davInsert, inserted);
    ASSERT_TRUE(inserted);
    QString error;
    ASSERT_TRUE(published.SaveResources(&error)) << error.toStdString();
    TtwCalendarUser& team = *published.CalendarUsers.At(1);
    // The save can return while the upload still runs on its thread, so neither Published nor the
    // remote file is looked at before TransferBusy clears.
    ASSERT_TRUE(TestWait::WaitFor([&] { return !team.TransferBusy; }, TestWait::kPeerMs));
    EXPECT_TRUE(team.Published);
    // Uploaded under the remote name with the local file's extension (the
    // series file is not there: the calendar has no series yet).
    const QString uploaded = FtpHome() + QStringLiteral("/shared/team.pcal");
    ASSERT_TRUE(QFile::exists(uploaded));
    EXPECT_FALSE(QFile::exists(FtpHome() + QStringLiteral("/shared/team.pcalr")));
    // The web server serves the folder the calendar was published into.
    QFile::remove(HttpFiles() + QStringLiteral("/team.pcal"));
    // QFile::copy() does not overwrite, hence the removal before it.
    ASSERT_TRUE(QFile::copy(uploaded, HttpFiles() + QStringLiteral("/team.pcal")));

    TSharingHost subscriber;
    // Fields five to ten stay empty, as nothing is published from here; the web address is the
    // eleventh.
    subscriber.Definition = {
        QStringLiteral("Their team"), subscriber.Path(QStringLiteral("Theirs.pcal")), "1", "0", "", "", "", "", "", "",
        QStringLiteral("http://127.0.0.1:%1/files/team.pcal").arg(TPeers::Instance().Http().Port(QStringLiteral("http"))),
        "", "", "0"};
    TFrmCalendarDB subscribed(subscriber);
    subscribed.LoadResources();
    // Nothing has been downloaded yet, so the item found later can only have come through the
    // refresh.
    ASSERT_EQ(subscribed.AppointmentsOf(1)->Count(), 0);
    EXPECT_TRUE(subscribed.Resources.GetItem(1)->Readonly());
    subscribed.RefreshCalendars();
    TtwCalendarUser& theirs = *subscribed.CalendarUsers.At(1);
    ASSERT_TRUE(TestWait::WaitFor([&] { return !theirs.SubscribeBusy; }, TestWait::kPeerMs));
    ASSERT_TRUE(QFile::exists(subscriber.Path(QStringLiteral("Theirs.pcal")))) << NetworkHost().NetworkLog().join(u'\n').toStdString();
    // The refresh brings the file; this call brings its items into the loaded calendar.
    subscribed.ReloadChangedCalendar();
    ASSERT_EQ(subscribed.AppointmentsOf(1)->Count(), 1);
    EXPECT_EQ(subscribed.AppointmentsOf(1)->GetItem(0)->Subject(), QStringLiteral("Team review"));
    EXPECT_EQ(subscribed.AppointmentsOf(1)->GetItem(0)->StartDate(), today);

    // Read-only: a save writes nothing over the downloaded copy.
    const QByteArray downloaded = [&] {
        QFile file(subscriber.Path(QStringLiteral("Theirs.pcal")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The save has to report success even so; the byte comparison shows that the file was left
    // alone.
    ASSERT_TRUE(subscribed.SaveResources(&error));
    QFile again(subscriber.Path(QStringLiteral("Theirs.pcal")));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), downloaded);
}
