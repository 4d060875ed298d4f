/*
 * Checks a data set kept as text lines, where a header such as [1] opens a record and key=value
 * lines follow it. The tests write a file into a temporary folder, move the cursor through First,
 * Next or LocateRecord, edit fields, and compare the raw lines in memory or the bytes that Save
 * leaves on disk. RecordLine, Eof and Saved are the state shared by these calls. Later tests run
 * saves in a child process to make them fail or to kill them midway, and the last one compares
 * LocateRecord with a plain scan through many random edits.
 */
#include "calendar/model/CtwFileDataSet.h"
#include "foundation/tests/support/TestFileBytes.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test gets its own fixture object and so its own temporary folder, which is removed with it;
// no file carries over from one test to the next.
class FileDataSet : public ::testing::Test {
protected:
    QString Path(const QString& name = QStringLiteral("Calendar.dat")) const { return Dir.filePath(name); }
    // A data set over a file holding the lines, each ended by CR LF.
    std::unique_ptr<TtwFileDataSet> Over(const QByteArrayList& lines)
    {
        // An empty list has to give a file of zero bytes. Joining it and adding the line end would
        // write one blank line instead.
        EXPECT_TRUE(WriteFileBytes(Path(), lines.isEmpty() ? QByteArray() : lines.join("\r\n") + "\r\n"));
        return std::make_unique<TtwFileDataSet>(Path());
    }
    // The subjects of the records a reading loop visits.
    static QStringList Visited(TtwFileDataSet& file)
    {
        QStringList seen;
        // First does not clear Eof, so this loop runs over a newly opened data set and leaves it
        // at the end; a second call needs Open first.
        file.First();
        while (!file.Eof) {
            seen.append(file.FieldByName(QStringLiteral("Subject")).AsString());
            file.Next();
        }
        return seen;
    }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(FileDataSet, ReadingLoopVisitsRecordsButNotAHeaderOnTheLastLine)
{
    // Besides plain records, the rows cover lines before the first header, which belong to no
    // record, blank lines inside a record, and a key in another case. A header with nothing after
    // it is not visited, so [2] on the last line gives no entry.
    const struct {
        QByteArrayList Lines;
        QStringList Seen;
    } cases[] = {
        {{"[1]", "Subject=a", "[2]", "Subject=b"}, {"a", "b"}},
        {{"[1]", "Subject=a", "[2]"}, {"a"}},
        {{"stray", "", "[3]", "", "subject=c"}, {"c"}},
        {{"[1]"}, {}},
        {{}, {}},
        {{"no header"}, {}},
    };
    for (const auto& c : cases) {
        auto file = Over(c.Lines);
        EXPECT_EQ(Visited(*file), c.Seen) << c.Lines.join('|').constData();
    }
}

TEST_F(FileDataSet, FirstLeavesEofSoASecondLoopNeedsOpen)
{
    auto file = Over({"[1]", "Subject=a"});
    ASSERT_EQ(Visited(*file), QStringList{"a"});
    EXPECT_TRUE(Visited(*file).isEmpty());
    // Open resets Eof, which makes the same object readable again.
    file->Open();
    EXPECT_EQ(Visited(*file), QStringList{"a"});
}

TEST_F(FileDataSet, AppendNumbersFromTheLastHeader)
{
    // The new number is one more than that of the last header in the file, not of the highest:
    // after [9] and [5] it is [6]. A header without a number counts as 0, so [abc] is followed by
    // [1].
    const struct {
        QByteArrayList Lines;
        QByteArray Header;
    } cases[] = {
        {{}, "[1]"},
        {{"[5]", "Subject=x"}, "[6]"},
        {{"[9]", "[5]"}, "[6]"},
        {{"[abc]", "x=1"}, "[1]"},
    };
    for (const auto& c : cases) {
        auto file = Over(c.Lines);
        file->AppendRecord();
        EXPECT_EQ(file->Lines().last(), c.Header);
        // The cursor moves to the new header, so fields set next belong to the appended record.
        EXPECT_EQ(file->RecordLine, file->Lines().size() - 1);
    }
}

TEST_F(FileDataSet, DeleteRecordKeepsTheCursorOnANeighbour)
{
    auto file = Over({"[1]", "Subject=a", "[2]", "Subject=b", "Notes=n", "[3]", "Subject=c"});
    ASSERT_TRUE(file->LocateRecord(QStringLiteral("Subject"), QStringLiteral("b"), 0));
    file->DeleteRecord();
    EXPECT_EQ(file->Lines().ToList(), (QByteArrayList{"[1]", "Subject=a", "[3]", "Subject=c"}));
    EXPECT_EQ(file->FieldByName(QStringLiteral("Subject")).AsString(), "c");
    EXPECT_FALSE(file->Saved);
    file->DeleteRecord();
    EXPECT_EQ(file->Lines().ToList(), (QByteArrayList{"[1]", "Subject=a"}));
    EXPECT_EQ(file->RecordLine, 0);
    file->DeleteRecord();
    EXPECT_TRUE(file->Lines().isEmpty());
    EXPECT_EQ(file->RecordLine, 0);
}

TEST_F(FileDataSet, DeleteRecordLeavesLinesBeforeTheFirstHeader)
{
    auto file = Over({"# kept", "[1]", "Subject=a"});
    file->DeleteRecord();
    // No header is left by now, so this second call has nothing to delete and must not take the
    // stray line.
    file->DeleteRecord();
    EXPECT_EQ(file->Lines().ToList(), QByteArrayList{"# kept"});
}

TEST_F(FileDataSet, AbsentFieldReadsEmptyZeroAndTrue)
{
    auto file = Over({"[1]", "Subject=a"});
    // An absent field still gives a usable object, marked by LineIndex -1. Its boolean reads true,
    // unlike its zero and empty text, so code reading a flag has to expect true when the line is
    // absent.
    TtwField& field = file->FieldByName(QStringLiteral("Private"));
    EXPECT_EQ(field.LineIndex, -1);
    EXPECT_TRUE(field.AsBoolean());
    EXPECT_EQ(field.AsInteger(), 0);
    EXPECT_EQ(field.AsFloat(), 0);
    EXPECT_EQ(field.AsString(), QString());
}

TEST_F(FileDataSet, ValuesAreEscapedAndReadBack)
{
    // The equals sign is the escape character and so is escaped itself. CR and LF are escaped to
    // keep a value on one line, and other characters are stored as their UTF-8 bytes. Brackets
    // need nothing, because the line starts with the key and cannot be taken for a header.
    const struct {
        QString Value;
        QByteArray Raw;
    } cases[] = {
        {QStringLiteral("a=b"), "a=3Db"},
        {QStringLiteral("one\r\ntwo"), "one=0D=0Atwo"},
        {QStringLiteral("Caf\u00e9"), "Caf=C3=A9"},
        {QStringLiteral("[not a header]"), "[not a header]"},
    };
    for (const auto& c : cases) {
        auto file = Over({"[1]"});
        file->FieldByName(QStringLiteral("Notes")).SetAsString(c.Value);
        EXPECT_EQ(file->Lines().last(), "Notes=" + c.Raw);
        EXPECT_EQ(file->FieldByName(QStringLiteral("notes")).AsString(), c.Value);
    }
}

TEST_F(FileDataSet, BytesThatAreNoUtf8ReadInTheSystemCodePage)
{
    // E9 followed by a space is not valid UTF-8, so the whole value is read in the code page,
    // where 80 is the euro sign. ZZ is not a hex pair, and =ZZ becomes a single space, which gives
    // three in a row.
    auto file = Over({"[1]", "Subject=Caf=E9 =80", "Notes=bad =ZZ pair"});
    EXPECT_EQ(file->FieldByName(QStringLiteral("Subject")).AsString(), QStringLiteral("Caf\u00e9 \u20ac"));
    EXPECT_EQ(file->FieldByName(QStringLiteral("Notes")).AsString(), QStringLiteral("bad   pair"));
}

TEST_F(FileDataSet, SettersRewriteTheirLineOrInsertBeforeTheNextHeader)
{
    auto file = Over({"[1]", "subject=a", "[2]", "Subject=b"});
    file->First();
    // The line is rewritten with the name as the caller spelled it, so subject becomes Subject.
    file->FieldByName(QStringLiteral("Subject")).SetAsString(QStringLiteral("A"));
    TtwField& done = file->FieldByName(QStringLiteral("Done"));
    done.SetAsBoolean(false);
    // The first call inserted the line ahead of [2]; this one must rewrite that line and not add a
    // second Done.
    done.SetAsBoolean(true);
    EXPECT_EQ(file->Lines().ToList(), (QByteArrayList{"[1]", "Subject=A", "Done=1", "[2]", "Subject=b"}));
}

TEST_F(FileDataSet, AnUnchangedValueKeepsItsStoredBytes)
{
    // Each value is written in a form the setters would not produce, such as the lower-case =3d or
    // yes for true. Setters compare the decoded value first, so setting an equal one changes no
    // bytes and leaves Saved true.
    const QByteArrayList lines{"[1]", "SUBJECT=a=3db", "Done=yes", "Size= 12", "StartDate=4529241666"};
    auto file = Over(lines);
    file->FieldByName(QStringLiteral("Subject")).SetAsString(QStringLiteral("a=b"));
    file->FieldByName(QStringLiteral("Done")).SetAsBoolean(true);
    file->FieldByName(QStringLiteral("Size")).SetAsInteger(12);
    TtwField& start = file->FieldByName(QStringLiteral("StartDate"));
    start.SetAsFloat(start.AsFloat());
    EXPECT_EQ(file->Lines().ToList(), lines);
    EXPECT_TRUE(file->Saved);
}

TEST_F(FileDataSet, FloatsAreStoredTimesOneHundredThousandTruncated)
{
    EXPECT_EQ(FloatToStored(0.5), 50000);
    // 0.123456789 times 100000 is 12345.6789, and the fraction is cut off, not rounded.
    EXPECT_EQ(FloatToStored(0.123456789), 12345);
    EXPECT_EQ(StoredToFloat(50000), 0.5);
    // 10:00 is stored as 41666 and must read back as 10:00, not 9:59:59.4.
    EXPECT_EQ(StoredToFloat(FloatToStored(10.0 / 24)), 10.0 / 24);
}

TEST_F(FileDataSet, EveryWholeSecondReadsBackExactly)
{
    // The larger day numbers leave a double fewer bits for the time of day, so they test the
    // precision that small ones would not.
    const TDateTime days[] = {0, 1, 45292, 46387, 73050};
    for (TDateTime day : days) {
        for (int s = 0; s < 86400; ++s) {
            const TDateTime value = day + s / 86400.0;
            // One stored unit is 0.864 seconds, so truncation can lose more than half a second.
            // Four seconds are 4.63 units, stored as 4, which is 3.456 seconds; rounding to the
            // nearest second would give 3 instead of 4.
            const TDateTime back = StoredToFloat(FloatToStored(value));
            ASSERT_EQ(std::llround(back * 86400), std::llround(value * 86400)) << day << " " << s;
            // Written again, it still reads as the same second: no drift.
            ASSERT_EQ(StoredToFloat(FloatToStored(back)), back) << day << " " << s;
        }
    }
}

TEST_F(FileDataSet, LocateRecordMatchesNameAndValueOnOneLine)
{
    // The two headers are at indexes 1 and 5, the values expected below. The first line precedes
    // any header, so its value must not be found.
    const QByteArrayList lines{"Subject=before", "[1]", "Subject=Alpha", "EventID=7", "Notes=a=3Db",
                               "[2]", "Subject=Beta", "EventID=12", "Done=1"};
    // Values are compared with the stored text, so a=3Db is found and a=b is not. A partial match
    // may start inside the name: ject with Bet finds Subject=Beta. The number 12 and true are
    // looked up as 12 and 1, and an empty value is found on Done=1. The last row fails because its
    // name and value stand on different lines of one record.
    const struct {
        QString Name;
        QVariant Value;
        int Options;
        int Header; // -1: not found
    } cases[] = {
        {"EventID", QStringLiteral("12"), 0, 5},
        {"eventid", QStringLiteral("7"), 0, 1},
        {"Subject", QStringLiteral("alpha"), 0, -1},
        {"Subject", QStringLiteral("alpha"), loCaseInsensitive, 1},
        {"Subject", QStringLiteral("et"), loPartialKey, 5},
        {"ject", QStringLiteral("Bet"), loPartialKey, 5},
        {"Subject", QStringLiteral("before"), 0, -1},
        {"Notes", QStringLiteral("a=b"), 0, -1},
        {"Notes", QStringLiteral("a=3Db"), 0, 1},
        {"Done", QString(), 0, 5},
        {"EventID", 12, 0, 5},
        {"Done", true, 0, 5},
        {"Subject", QStringLiteral("12"), 0, -1},
    };
    for (const auto& c : cases) {
        auto file = Over(lines);
        // A known starting position, needed to show that a failed locate leaves the cursor where
        // it was.
        file->RecordLine = 1;
        const bool found = file->LocateRecord(c.Name, c.Value, c.Options);
        EXPECT_EQ(found, c.Header >= 0) << c.Name.toStdString() << " " << c.Value.toString().toStdString();
        EXPECT_EQ(file->RecordLine, found ? c.Header : 1);
    }
}

TEST_F(FileDataSet, SaveWritesEveryLineBackAndRaisesSaved)
{
    // Stray, blank and keyless lines are included because Save must write back what it does not
    // understand, byte for byte.
    const QByteArray text = "stray first\r\n[1]\r\nSubject=a\r\nnot a key line\r\n\r\n[2]\r\nSubject=b\r\n";
    ASSERT_TRUE(WriteFileBytes(Path(), text));
    TtwFileDataSet file(Path());
    EXPECT_TRUE(file.Saved);
    ASSERT_TRUE(file.Save());
    EXPECT_EQ(ReadFileBytes(Path()), text);
    // The data set starts on the first record, so one step reaches [2].
    file.Next();
    file.FieldByName(QStringLiteral("Subject")).SetAsString(QStringLiteral("B"));
    EXPECT_FALSE(file.Saved);
    ASSERT_TRUE(file.Save());
    EXPECT_TRUE(file.Saved);
    // The replacement works on a copy, since replace changes the array it is called on.
    EXPECT_EQ(ReadFileBytes(Path()), QByteArray(text).replace("Subject=b", "Subject=B"));
}

TEST_F(FileDataSet, AMissingFileIsEmptyAndCreatedBySave)
{
    TtwFileDataSet file(Path());
    EXPECT_FALSE(file.Exists);
    EXPECT_TRUE(file.Eof);
    // A file that was absent when opened and still is counts as unchanged.
    EXPECT_FALSE(file.ChangedOnDisk());
    // There is no record to hold the field, so setting it creates the header [1] first.
    file.FieldByName(QStringLiteral("Subject")).SetAsString(QStringLiteral("new"));
    ASSERT_TRUE(file.Save());
    EXPECT_EQ(ReadFileBytes(Path()), "[1]\r\nSubject=new\r\n");
}

TEST_F(FileDataSet, AFolderInThePlaceOfTheFileIsNeverWrittenOver)
{
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("Calendar.dat")));
    TtwFileDataSet file(Path());
    // Exists is false here just as for a missing file; Readable is what tells the two apart, and
    // it makes Save refuse with an error text.
    EXPECT_FALSE(file.Readable());
    EXPECT_FALSE(file.Exists);
    file.FieldByName(QStringLiteral("Subject")).SetAsString(QStringLiteral("x"));
    QString error;
    EXPECT_FALSE(file.Save(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(Path()).isDir());
}

TEST_F(FileDataSet, ChangedOnDiskComparesTheExactModificationTime)
{
    auto file = Over({"[1]", "Subject=a"});
    EXPECT_FALSE(file->ChangedOnDisk());
    // The new content has the same length as the old, so comparing sizes would miss the change.
    ASSERT_TRUE(WriteFileBytes(Path(), "[1]\r\nSubject=b\r\n"));
    EXPECT_TRUE(file->ChangedOnDisk());
    file->Open();
    EXPECT_FALSE(file->ChangedOnDisk());
    // Save takes over the new modification time, otherwise the data set would report its own write
    // as a change from outside.
    ASSERT_TRUE(file->Save());
    EXPECT_FALSE(file->ChangedOnDisk());
}

TEST_F(FileDataSet, ASaveBeyondTheFileSizeLimitFailsAndKeepsTheFile)
{
    const QByteArray old = "[1]\r\nSubject=old\r\n";
    ASSERT_TRUE(WriteFileBytes(Path(), old));
    // The size limit applies to a whole process and a lowered hard limit cannot normally be raised
    // again, so it is set in a child.
    const pid_t child = fork();
    if (child == 0) {
        // By default this signal ends the process; ignored, it lets the write fail with an error
        // that Save can report.
        signal(SIGXFSZ, SIG_IGN);
        // The old file has 18 bytes and fits, but 200 more characters of notes take the new one
        // past 64.
        rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        TtwFileDataSet file(Path());
        file.FieldByName(QStringLiteral("Notes")).SetAsString(QString(200, u'x'));
        QString error;
        const bool saved = file.Save(&error);
        // Leaves without running destructors or exit handlers, so the child does not remove the
        // temporary folder the parent still uses. The exit code carries the result, because a
        // failed expectation in the child would not reach the parent.
        _exit(!saved && !error.isEmpty() && !file.Saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFileBytes(Path()), old);
    // A failed save must not leave a partly written helper file beside the original.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"Calendar.dat"});
}

namespace {

// The content of the file after the n-th save of the loop below.
QByteArray Generation(int n)
{
    // The modulo is taken first, so n = 3 gives 21 characters and the length runs from 0 to 6832.
    // Content put together from two saves then differs from the content for any one number.
    return "[1]\r\nSubject=" + QByteArray::number(n) + "\r\nNotes=" + QByteArray(n % 977 * 7, 'x') + "\r\n";
}

} // namespace

TEST_F(FileDataSet, AKilledSaveLeavesTheOldOrTheNewContent)
{
    QRandomGenerator random(20240101);
    for (int round = 0; round < 25; ++round) {
        // Generation 0 is valid content too, so a child killed before its first save still passes
        // the check.
        ASSERT_TRUE(WriteFileBytes(Path(), Generation(0)));
        const pid_t child = fork();
        if (child == 0) {
            TtwFileDataSet file(Path());
            // This loop has no end of its own: the child saves until it is killed, or leaves with
            // code 2 if a save fails.
            for (int n = 1;; ++n) {
                file.FieldByName(QStringLiteral("Subject")).SetAsInteger(n);
                file.FieldByName(QStringLiteral("Notes")).SetAsString(QString(n % 977 * 7, u'x'));
                if (!file.Save())
                    _exit(2);
            }
        }
        // Between 1 and about 31 milliseconds, so that the kill lands at different points of a
        // save.
        usleep(1000 + random.bounded(30000));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so nothing writes while the file is read below.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const QByteArray content = ReadFileBytes(Path());
        TtwFileDataSet file(Path());
        // The number in the file tells which generation it claims to be; the whole content must
        // then match that generation exactly.
        const int n = file.FieldByName(QStringLiteral("Subject")).AsInteger();
        EXPECT_EQ(content, Generation(n)) << "round " << round;
    }
}

namespace {

// The first record holding a line key=value (the key in any case), by reading
// every line: what an exact locate must find.
int FirstRecordWith(const QByteArrayList& lines, const QByteArray& key, const QByteArray& value)
{
    // Stays -1 until a header is seen, which leaves out matching lines ahead of the first record.
    int header = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (TtwFileDataSet::IsHeader(lines[i]))
            header = i;
        else if (header >= 0 && lines[i].left(key.size()).toLower() == key.toLower() &&
                 lines[i].mid(key.size()) == '=' + value)
            return header;
    }
    return -1;
}

// Line indexes of all headers, used to put the cursor on a random record.
QList<int> Headers(const QByteArrayList& lines)
{
    QList<int> headers;
    for (int i = 0; i < lines.size(); ++i)
        if (TtwFileDataSet::IsHeader(lines[i]))
            headers << i;
    return headers;
}

} // namespace

// Exact locates are answered from what was seen before; through records
// appended, ids written, changed and repeated, lines inserted before them and
// records deleted, each still finds the first record with the value.
TEST_F(FileDataSet, ExactLocateFindsTheFirstRecordThroughEdits)
{
    // Id 1 occurs twice, in [1] and [3], so the first of the two must win from the start.
    auto file = Over({"stray", "[1]", "EventID=1", "[2]", "Subject=x", "EventID=2", "[3]", "EventID=1"});
    // Few values make repeated ids frequent, while 3, 4 and 5 are absent at first and test the
    // answer for a value that is not found.
    const QByteArrayList values{"1", "2", "3", "4", "5"};
    // A fixed seed repeats the same edits on each run, so the step printed by a failure can be
    // reproduced.
    QRandomGenerator random(5);
    for (int step = 0; step < 1500; ++step) {
        const QList<int> headers = Headers(file->Lines().ToList());
        // Deletions can empty the file; the cursor then stays as it is, and there is no header to
        // choose.
        if (!headers.isEmpty())
            file->RecordLine = headers[random.bounded(int(headers.size()))];
        const QString value = QString::fromLatin1(values[random.bounded(int(values.size()))]);
        switch (random.bounded(6)) {
        case 0:
            file->AppendRecord();
            file->FieldByName(QStringLiteral("Subject")).SetAsString(QStringLiteral("new"));
            break;
        case 1:
            file->FieldByName(QStringLiteral("EventID")).SetAsString(value);
            break;
        case 2: {
            // A second id line of another spelling: either line may be located.
            TtwField& field = file->FieldByName(QStringLiteral("eventid"));
            // With -1 the field counts as having no line, so PostField inserts a new one where a
            // setter would rewrite the existing id.
            field.LineIndex = -1;
            field.RawValue = value.toLatin1();
            file->PostField(field);
            break;
        }
        case 3:
            // The step number makes the name new each time, so this inserts a line and shifts the
            // records after it, which would expose remembered line numbers that are not updated.
            file->FieldByName(QStringLiteral("Notes%1").arg(step)).SetAsString(value);
            break;
        case 4:
            // Deletes on one in four of these steps, far less often than records are appended, so
            // the file tends to grow.
            if (random.bounded(4) == 0)
                file->DeleteRecord();
            break;
        default:
            break;
        }
        const QByteArrayList lines = file->Lines().ToList();
        for (const QByteArray& v : values) {
            const int expected = FirstRecordWith(lines, "EventID", v);
            // Read again for each value because a successful locate moves the cursor, while a
            // failed one must leave it here.
            const int before = file->RecordLine;
            const bool found = file->LocateRecord(QStringLiteral("EventID"), QString::fromLatin1(v), 0);
            ASSERT_EQ(found, expected >= 0) << step << " " << v.constData();
            ASSERT_EQ(file->RecordLine, found ? expected : before) << step << " " << v.constData();
        }
    }
}
