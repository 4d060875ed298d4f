/*
 * Checks the tray parts without a real tray or main window. The animation reports icons, sounds
 * and notices through callbacks that a recorder collects, and its timer is ticked by hand. The
 * tray control works on a fake frame whose flags show the result. Only the click and sound tests
 * wait for real time, as they depend on a timer and on a started process.
 */
#include "shell/CArtwork.h"
#include "shell/CDialUpControl.h"
#include "shell/CSettingsSections.h"
#include "shell/CSoundPlayer.h"
#include "shell/CTrayAnimation.h"
#include "shell/CTrayClicks.h"
#include "shell/CTrayControl.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <functional>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The callbacks hold this object's address, so it must stay in place for as long as the animation
// may call them.
struct Recorder {
    QStringList icons;
    QStringList sounds;
    int notices = 0;

    void Bind(TTrayAnimation& animation)
    {
        animation.OnSetIcon = [this](const QString& name) { icons << name; };
        animation.OnPlaySound = [this](const QString& file) { sounds << file; };
        animation.OnShowNotice = [this] { ++notices; };
    }
};

// Calls the tick directly, so no event loop or waiting is needed. The icons are cleared first and
// the result holds just those of these ticks; sounds and notices are kept.
QStringList Ticks(TTrayAnimation& animation, Recorder& recorder, int count)
{
    recorder.icons.clear();
    for (int i = 0; i < count; ++i)
        animation.TimerTick();
    return recorder.icons;
}

// The frame as a few flags; records what the tray asked of it.
class FakeFrame : public ITrayFrame {
public:
    bool Visible = true, Minimized = false, Maximized = false, Tray = true, HelpFlyShown = true;
    QStringList Calls;

    bool FrameVisible() const override { return Visible; }
    bool FrameMinimized() const override { return Minimized; }
    bool FrameMaximized() const override { return Maximized; }
    void ShowFrameNormal() override { Calls << "normal"; Visible = true; Minimized = Maximized = false; }
    void ShowFrameMaximized() override { Calls << "maximized"; Visible = true; Minimized = false; Maximized = true; }
    // Visible stays true: minimised and hidden are separate states, and the test without a tray
    // relies on telling them apart.
    void MinimizeFrame() override { Calls << "minimize"; Minimized = true; }
    // Leaves Maximized as it is, so the control has to remember that state by itself.
    void HideFrame() override { Calls << "hide"; Visible = false; }
    void ActivateFrame() override { Calls << "activate"; }
    bool TrayAvailable() const override { return Tray; }
    void HideHelpFly() override { HelpFlyShown = false; }
    void ShowHelpFly() override { HelpFlyShown = true; }
};

} // namespace

TEST(TrayAnimation, FramesAndIntervals)
{
    TProgramSettings program;
    TTrayAnimation animation(program);
    Recorder recorder;
    recorder.Bind(animation);

    // False: no new-mail animation was interrupted. The check started during one further down
    // returns true.
    EXPECT_FALSE(animation.AnimateCheckMail());
    EXPECT_TRUE(animation.TimerAnim.isActive());
    EXPECT_EQ(animation.TimerAnim.interval(), 100);
    // Six frames, so the seventh tick is back at 1; the next call goes on with 2 and does not
    // start over.
    EXPECT_EQ(Ticks(animation, recorder, 7),
              QStringList({"TRAYICONCHECK_1", "TRAYICONCHECK_2", "TRAYICONCHECK_3", "TRAYICONCHECK_4",
                           "TRAYICONCHECK_5", "TRAYICONCHECK_6", "TRAYICONCHECK_1"}));
    EXPECT_EQ(Ticks(animation, recorder, 2), QStringList({"TRAYICONCHECK_2", "TRAYICONCHECK_3"}));

    // A send after a check counts down from the check's frame.
    EXPECT_FALSE(animation.AnimateSendMail());
    // Frame 3 was the last one shown and 4 was next, so the send begins at 4, runs down to 1 and
    // wraps to 6.
    EXPECT_EQ(Ticks(animation, recorder, 5),
              QStringList({"TRAYICONCHECK_4", "TRAYICONCHECK_3", "TRAYICONCHECK_2", "TRAYICONCHECK_1",
                           "TRAYICONCHECK_6"}));

    animation.AnimateNewMail();
    EXPECT_EQ(animation.TimerAnim.interval(), 200);
    EXPECT_TRUE(animation.NewMailAnimating);
    // AnimationFrame is the frame the next tick shows. Set by hand, it makes the list start at 1
    // wherever the send left off.
    animation.AnimationFrame = 1;
    EXPECT_EQ(Ticks(animation, recorder, 5),
              QStringList({"TRAYICONNEW_1", "TRAYICONNEW_2", "TRAYICONNEW_3", "TRAYICONNEW_4", "TRAYICONNEW_1"}));

    // A check during the new-mail animation remembers it for the end of the check.
    EXPECT_TRUE(animation.AnimateCheckMail());
    EXPECT_FALSE(animation.NewMailAnimating);
    EXPECT_TRUE(animation.NewMailWasAnimating);
    // The frame number carries over: new mail ended on 1 after its wrap from 4, so the check shows
    // 2.
    EXPECT_EQ(Ticks(animation, recorder, 1), QStringList({"TRAYICONCHECK_2"}));

    // A full stop: it brings back the idle icon and also forgets the remembered new-mail
    // animation.
    animation.AnimateStop();
    EXPECT_FALSE(animation.TimerAnim.isActive());
    EXPECT_EQ(recorder.icons.last(), "TRAYICON_0");
    EXPECT_FALSE(animation.NewMailWasAnimating);
    // A tick that still arrives after the stop must not change the idle icon.
    EXPECT_EQ(Ticks(animation, recorder, 1), QStringList()) << "idle: no frames";
}

TEST(TrayAnimation, StopAnimatingNewMailOnlyStopsNewMail)
{
    TProgramSettings program;
    TTrayAnimation animation(program);
    animation.AnimateCheckMail();
    animation.StopAnimatingNewMail();
    EXPECT_TRUE(animation.TimerAnim.isActive()) << "a running check keeps its animation";
    animation.AnimateNewMail();
    animation.StopAnimatingNewMail();
    EXPECT_FALSE(animation.TimerAnim.isActive());
}

TEST(TrayAnimation, AlertsRaisedOnce)
{
    QTemporaryDir dir;
    TProgramSettings program;
    TTrayAnimation animation(program);
    Recorder recorder;
    recorder.Bind(animation);

    // Both flags are requests for one alert. The first AnimateNewMail uses them up, so the second
    // raises nothing.
    animation.SoundPending = animation.NoticePending = true;
    animation.AnimateNewMail();
    animation.AnimateNewMail();
    EXPECT_EQ(recorder.sounds, QStringList({Artwork::Path("SOUND1")})) << "built-in chime, once";
    EXPECT_EQ(recorder.notices, 1);

    program.UserSound = true;
    // The blanks around the path are there on purpose: they must be trimmed before the file is
    // looked for.
    program.SoundFile = "  " + dir.filePath("missing.wav") + " ";
    recorder.sounds.clear();
    animation.SoundPending = true;
    animation.AnimateNewMail();
    EXPECT_TRUE(recorder.sounds.isEmpty()) << "a missing user sound plays nothing, not the chime";
    // The request is used up even though nothing played, so no late sound follows on the next new
    // mail.
    EXPECT_FALSE(animation.SoundPending);

    // The temporary QFile closes at the end of the statement and leaves an empty file; for this
    // test it only has to exist.
    QFile(dir.filePath("mine.wav")).open(QIODevice::WriteOnly);
    program.SoundFile = " " + dir.filePath("mine.wav");
    animation.SoundPending = true;
    animation.AnimateNewMail();
    EXPECT_EQ(recorder.sounds, QStringList({dir.filePath("mine.wav")})) << "trimmed";
}

TEST(TrayAnimation, ArtworkForEveryName)
{
    QStringList names = {"SPLASH", "TRAYICON_0", "SOUND1"};
    // Four new-mail and six check frames, the same numbers at which the animation wraps; a longer
    // animation needs more pictures here.
    for (int i = 1; i <= 4; ++i)
        names << QStringLiteral("TRAYICONNEW_%1").arg(i);
    for (int i = 1; i <= 6; ++i)
        names << QStringLiteral("TRAYICONCHECK_%1").arg(i);
    for (const QString& name : names)
        EXPECT_FALSE(Artwork::Data(name).isEmpty()) << qPrintable(name);
    for (int i = 0; i <= 24; ++i)
        EXPECT_TRUE(QFile::exists(Artwork::FolderIconPath(i))) << i;
    // A name past the last frame gives empty data, not an error.
    EXPECT_TRUE(Artwork::Data("TRAYICONCHECK_7").isEmpty());
}

TEST(TrayClicks, ClickAfterDoubleClickTimeAndDoubleClickAlone)
{
    TTrayClicks clicks(60);
    int single = 0, dbl = 0;
    clicks.OnClick = [&] { ++single; };
    clicks.OnDblClick = [&] { ++dbl; };
    // A loaded machine may run the timer late: wait for the state, not a time.
    const auto waitFor = [](const std::function<bool()>& done) { return TestWait::WaitFor(done, 30000); };

    clicks.ButtonDown();
    // No events have been processed since the press, so the timer cannot have fired yet.
    EXPECT_EQ(single, 0) << "not before the double-click time";
    EXPECT_TRUE(waitFor([&] { return single == 1; }));

    clicks.ButtonDown();
    // The press before it has already started the wait for a single click; the double click has to
    // call that off.
    clicks.DoubleClick();
    EXPECT_TRUE(waitFor([&] { return !clicks.ClickPending(); }));
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(single, 1) << "a double click is no click";

    const QString tip(70, QLatin1Char('x'));
    // 70 characters are cut to 62, while the short text below passes unchanged.
    EXPECT_EQ(TTrayClicks::CutToolTip(tip).size(), 62);
    EXPECT_EQ(TTrayClicks::CutToolTip("Sorla"), "Sorla");
}

TEST(TrayControl, HideShowAndMinimise)
{
    TProgramSettings program;
    TTrayAnimation animation(program);
    FakeFrame frame;
    TTrayControl tray(frame, animation, program);

    frame.Maximized = true;
    tray.TrayIconDblClick();
    EXPECT_FALSE(frame.Visible);
    EXPECT_TRUE(tray.WasMaximized);
    // The caption is worked out as the menu opens, from the state of the frame at that moment.
    tray.PopupAppPopup();
    EXPECT_EQ(tray.HideItemCaption, "S&how Application");

    tray.TrayIconDblClick();
    EXPECT_TRUE(frame.Visible);
    EXPECT_TRUE(frame.Maximized) << "comes back maximised";
    // The menu was not opened again in between: showing the frame updates the caption too.
    EXPECT_EQ(tray.HideItemCaption, "&Hide Application");

    // The console is not bound: the tray click shows the frame.
    frame.Calls.clear();
    animation.AnimateNewMail();
    frame.Minimized = true;
    tray.TrayIconClick();
    EXPECT_FALSE(animation.NewMailAnimating);
    EXPECT_FALSE(frame.Minimized);
    EXPECT_TRUE(frame.Calls.contains("activate"));

    // Minimise with MinToTray: hidden to the tray, help hidden; restore shows help.
    program.MinToTray = true;
    tray.AppMinimize();
    EXPECT_FALSE(frame.Visible);
    EXPECT_FALSE(frame.HelpFlyShown);
    tray.ShowApp();
    EXPECT_TRUE(frame.HelpFlyShown);

    // No tray: hiding minimises, so the program stays reachable.
    frame.Tray = false;
    // MinToTray is still on, but without a tray icon a hidden frame could not be brought back.
    tray.TrayIconDblClick();
    EXPECT_TRUE(frame.Visible);
    EXPECT_TRUE(frame.Minimized);
    tray.AppMinimize();
    EXPECT_TRUE(frame.Visible);
    tray.PopupAppPopup();
    // A minimised frame counts as not shown, so the menu offers to show it although Visible is
    // true.
    EXPECT_EQ(tray.HideItemCaption, "S&how Application");
}

TEST(TrayControl, ClickWithConsole)
{
    TProgramSettings program;
    TTrayAnimation animation(program);
    FakeFrame frame;
    TTrayControl tray(frame, animation, program);
    bool exists = false, active = false;
    QStringList console;
    tray.Console.Exists = [&] { return exists; };
    tray.Console.IsActive = [&] { return active; };
    tray.Console.BringToFront = [&] { console << "front"; };
    // Sets both flags, as a console that was just opened exists and is in front.
    tray.Console.Display = [&] { console << "display"; exists = active = true; };

    tray.TrayIconClick();
    // The console now exists but is not active, so the second click brings it forward and does not
    // open another.
    active = false;
    tray.TrayIconClick();
    EXPECT_EQ(console, QStringList({"display", "front"}));
    active = true;
    frame.Visible = false;
    tray.TrayIconClick();
    EXPECT_TRUE(frame.Visible) << "the console is the active window: the frame shows";
    // With the console switched off in the settings, the click must not touch it, even though it
    // exists.
    program.UseTavoConsole = false;
    console.clear();
    tray.TrayIconClick();
    EXPECT_TRUE(console.isEmpty());
}

TEST(DialUp, NoDialUpNetworking)
{
    TDialUpControl dial;
    QList<bool> item;
    dial.OnDisconnectItemVisible = [&](bool visible) { item << visible; };
    // True although nothing was dialled: having no dial-up is no failure for the caller.
    EXPECT_TRUE(dial.DialUp());
    EXPECT_FALSE(dial.DialledByProgram) << "nothing was dialled, so nothing is hung up";
    EXPECT_TRUE(dial.HangUp());
    // Set by hand, as if a call were under way, to see that the menu command clears both.
    dial.Dialling = dial.DialledByProgram = true;
    dial.DisconnectModem1Click();
    EXPECT_FALSE(dial.Dialling || dial.DialledByProgram);
    EXPECT_EQ(item, QList<bool>({false, false}));
}

TEST(SoundPlayer, FirstPlayerOnPathGetsTheFile)
{
    QTemporaryDir bin;
    const QString log = bin.filePath("played");
    const QString player = bin.filePath("paplay");
    QFile script(player);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes each of its arguments on a line of its own, so a second argument would
    // show up in the comparison below.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + log.toUtf8() + "'\n");
    // Closed before it is run: the text must be on disk, and Linux refuses to execute a file still
    // open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // The temporary folder is the whole PATH, so a real player on the machine cannot be found in
    // place of the script.
    qputenv("PATH", bin.path().toUtf8());
    EXPECT_EQ(SoundPlayer::FindPlayer(), player);
    EXPECT_TRUE(SoundPlayer::Play(Artwork::Path("SOUND1"), bin.filePath("tmp")));
    // No ASSERT may stand between the change and this line, or a failure would leave the later
    // tests with the wrong PATH.
    qputenv("PATH", oldPath);
    QDeadlineTimer deadline(30000); // a guard only: the player may start late on a busy machine
    // Size 0 covers both a file not yet there and one the shell has made but not filled. A new
    // QFileInfo each time avoids a remembered size.
    while (QFileInfo(log).size() == 0 && !deadline.hasExpired())
        QThread::msleep(10);
    QFile played(log);
    ASSERT_TRUE(played.open(QIODevice::ReadOnly));
    const QString file = QString::fromUtf8(played.readAll()).trimmed();
    EXPECT_EQ(file, bin.filePath("tmp/SOUND1.wav")) << "one argument: the chime written out";
    QFile chime(file);
    ASSERT_TRUE(chime.open(QIODevice::ReadOnly));
    // WAV files begin with "RIFF", so the chime was written out as real sound data.
    EXPECT_TRUE(chime.read(4) == "RIFF");
}
