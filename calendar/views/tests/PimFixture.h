// A data folder with "Notes" and "Diary", the calendar data over a recording
// host, and the legacy files written by python3 as the old program left them.
#pragma once
#include "SorlaTestPaths.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/tests/TestSupport.h"
#include "calendar/model/tests/support/RecordingCalendarHost.h"
#include "calendar/views/CPimController.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Each test gets its own temporary folder, a clock fixed at 9:36 on 18 March 2026 and US formats,
// so paths, dates and texts don't depend on the machine. The constructor makes the two subfolders,
// then points the controller's notes at their file. Tests read files back as bytes or as a hash.
class PimFixture : public ::testing::Test {
protected:
    PimFixture()
    {
        QDir(Data()).mkpath(QStringLiteral("Notes"));
        QDir(Data()).mkpath(QStringLiteral("Diary"));
        Pim.Notes.FileName = NotesFile();
    }
    QString Data() const { return Dir.path() + u'/'; }
    QString NotesFile() const { return Data() + QStringLiteral("Notes/Notes.dat"); }
    QString DiaryFile() const { return Data() + QStringLiteral("Diary/Diary.dat"); }

    // kind: "legacy" (Windows-1252 letters) or "ascii".
    void WriteLegacyFiles(const char* kind)
    {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {SORLA_TEST_DATA + QStringLiteral("/write-legacy-pim-files.py"), Data(), QLatin1String(kind)});
        // A fatal assertion returns from this helper only, so the calling test still runs on after
        // a failure here.
        ASSERT_TRUE(python.waitForFinished());
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A file that can't be opened hashes like an empty one, because Read gives no bytes for both.
    static QByteArray Sha(const QString& path)
    {
        return QCryptographicHash::hash(Read(path), QCryptographicHash::Sha256).toHex();
    }

    // The order matters: Host takes its path from Dir, Calendar takes Host, and Pim takes
    // Calendar.
    QTemporaryDir Dir;
    TFixedClock Clock{DateTimeUtil::EncodeDate(2026, 3, 18) + 0.4};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{UsProfile()};
    TRecordingCalendarHost Host{Dir.path()};
    TFrmCalendarDB Calendar{Host};
    TPimController Pim{Calendar};
};
