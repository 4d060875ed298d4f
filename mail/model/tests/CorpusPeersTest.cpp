// The parser and composer against real MIME software on a corpus written by
// Python's email package: reformime and munpack must extract what we decode,
// a store cycle must keep every byte, and Python must read what we compose.
#include "MessageTools.h"
#include "PeerTools.h"

#include "mail/model/CIndexItem.h"
#include "SorlaTestPaths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Shares one generated corpus among the tests of this suite, which only read it. SetUpTestSuite
// has the files written before the first test, Files lists them, and the tests parse them one by
// one and compare the results.
class Corpus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        RunPeer(QStringLiteral("/usr/bin/python3"),
                {SORLA_SOURCE_DIR + QStringLiteral("/mail/model/tests/corpus/make_corpus.py"), Dir->path()});
    }
    static void TearDownTestSuite()
    {
        delete Dir;
        Dir = nullptr;
    }

    // Sorted by name, so the order is the same on each call; the test of the index entries also
    // matches Python's output lines to these files by position.
    static QStringList Files()
    {
        QStringList files;
        for (const QFileInfo& info : QDir(Dir->path()).entryInfoList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name))
            files.append(info.filePath());
        return files;
    }

    // Uses EXPECT because GoogleTest allows ASSERT only in functions returning void; after a
    // failed open the failure is recorded and the text is empty.
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    static QTemporaryDir* Dir;
};

QTemporaryDir* Corpus::Dir = nullptr;

// Every leaf section reformime lists, extracted one by one.
QByteArrayList ReformimeLeaves(const QByteArray& raw)
{
    const QString info = QString::fromLatin1(RunPeer(QStringLiteral("reformime"), {QStringLiteral("-i")}, raw));
    QByteArrayList leaves;
    // reformime prints the type on the line right after the section number, so one pattern
    // captures both.
    static const QRegularExpression kSection(QStringLiteral("section: (\\S+)\\ncontent-type: (\\S+)"));
    for (auto it = kSection.globalMatch(info); it.hasNext();) {
        auto match = it.next();
        if (match.captured(2).startsWith(QLatin1String("multipart/")))
            continue;
        leaves.append(RunPeer(QStringLiteral("reformime"), {QStringLiteral("-e"), QStringLiteral("-s"), match.captured(1)}, raw));
    }
    return leaves;
}

QByteArray WithLfBreaks(QByteArray text) { return text.replace("\r\n", "\n"); }

// munpack writes what it extracts as files, so a fresh directory holds nothing but its result.
// Names are dropped and only contents returned; the directory goes when the function ends.
QByteArrayList MunpackFiles(const QByteArray& raw)
{
    QTemporaryDir dir;
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral("munpack"), {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("-C"), dir.path()});
    process.waitForStarted();
    process.write(raw);
    // Without this end of input munpack would keep waiting for more and run into the 60 second
    // limit.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    QByteArrayList files;
    for (const QFileInfo& info : QDir(dir.path()).entryInfoList(QDir::Files)) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly))
            files.append(file.readAll());
    }
    return files;
}

// Python's policy.default reading a composed message: "DEFECT" lines for any
// defect on the message or a part, then one "LEAF" line per leaf payload.
const QByteArray kPythonReader = R"(
import sys, base64, email
from email import policy
msg = email.message_from_binary_file(sys.stdin.buffer, policy=policy.default)
for part in msg.walk():
    if not part.is_multipart():
        data = part.get_payload(decode=True) or b''
        print('LEAF', base64.b64encode(data).decode())
    for d in part.defects:
        print('DEFECT', part.get_content_type(), type(d).__name__)
)";

// The check runs one way: every leaf we decode must be among reformime's, while extra sections on
// its side, or another order, do not fail.
TEST_F(Corpus, EveryLeafEqualsWhatReformimeExtracts)
{
    ASSERT_TRUE(PeerAvailable(QStringLiteral("reformime")));
    const QStringList files = Files();
    // An empty corpus would let the loop pass without comparing anything.
    ASSERT_GE(files.size(), 20);
    for (const QString& path : files) {
        const QByteArray raw = Read(path);
        auto message = ParseMessage(raw);
        // reformime reads neither uuencoding nor CR-only line ends; Python does (below).
        if (message->Encoding == meUU || raw.contains("x-uuencode") || !raw.contains('\n'))
            continue;
        const QByteArrayList theirs = ReformimeLeaves(raw);
        for (const QByteArray& leaf : LeafBytes(*message))
            EXPECT_TRUE(theirs.contains(leaf)) << path.toStdString() << ": " << ::testing::PrintToString(leaf.left(200));
    }
}

TEST_F(Corpus, Base64AttachmentsEqualWhatMunpackWrites)
{
    ASSERT_TRUE(PeerAvailable(QStringLiteral("munpack")));
    // Counts real comparisons, because the filters below could skip everything and still pass; at
    // least eight must remain.
    int compared = 0;
    for (const QString& path : Files()) {
        const QByteArray raw = Read(path);
        auto message = ParseMessage(raw);
        // Matches the exact spelling with CRLF, so a file with other line ends or letter case is
        // left out.
        if (message->Encoding == meUU || !raw.contains("Content-Transfer-Encoding: base64\r\n"))
            continue;
        const QByteArrayList files = MunpackFiles(raw);
        for (int i = 0; i < message->Attachments().Count(); ++i) {
            const TmsAttItem& item = *message->Attachments().Items(i);
            if (item.Encoding != aeBase64 || item.ContentType.startsWith(QLatin1String("text/")))
                continue;
            EXPECT_TRUE(files.contains(item.Data)) << path.toStdString() << ": " << item.FileName.toStdString();
            ++compared;
        }
    }
    EXPECT_GE(compared, 8);
}

TEST_F(Corpus, PythonDecodesTheOriginalsAsWeDo)
{
    for (const QString& path : Files()) {
        const QByteArray raw = Read(path);
        auto message = ParseMessage(raw);
        // Python sees a uuencoded block in a plain body as ordinary text and prints one leaf,
        // where we have a body and attachments.
        if (message->Encoding == meUU)
            continue;
        QByteArrayList theirs;
        // Each such line is "LEAF " plus base64, and mid(5) drops the five-character prefix. An
        // empty leaf prints as "LEAF " with nothing after it and still counts, giving an empty
        // array.
        for (const QByteArray& line : RunPython(kPythonReader, raw).split('\n'))
            if (line.startsWith("LEAF "))
                theirs.append(QByteArray::fromBase64(line.mid(5)));
        for (const QByteArray& leaf : LeafBytes(*message))
            EXPECT_TRUE(theirs.contains(leaf) || theirs.contains(WithLfBreaks(leaf)))
                << path.toStdString() << ": " << ::testing::PrintToString(leaf.left(200));
    }
}

TEST_F(Corpus, StoreCycleKeepsEveryByteAndSecondComposeIsIdentical)
{
    // Boundaries are new each time; everything else must be identical.
    static const QRegularExpression kBoundary(QStringLiteral("\\d{8}-TAVO-\\d{8}"));
    // Replaces each boundary with "B", so that two outputs of one message can be compared as text.
    auto sameText = [](const QByteArray& composed) {
        return QString::fromLatin1(composed).replace(kBoundary, QStringLiteral("B"));
    };
    for (const QString& path : Files()) {
        auto first = ParseMessage(Read(path));
        // Fingerprints are taken before composing: the composer moves KOI8-R
        // bodies to Windows-1251 in memory after writing them.
        const QByteArray firstPrint = Fingerprint(*first);
        // Only the fingerprint has to match here; the file's own layout may change when it is
        // first composed.
        auto second = ParseMessage(ComposeMessage(*first));
        EXPECT_EQ(Fingerprint(*second), firstPrint) << path.toStdString();
        // Taken before second is composed, for the same reason as firstPrint.
        const QByteArray secondPrint = Fingerprint(*second);
        const QByteArray again = ComposeMessage(*second);
        auto third = ParseMessage(again);
        EXPECT_EQ(Fingerprint(*third), secondPrint) << path.toStdString();
        // From the composer's own output on, the text has to be stable: composing third must
        // repeat what second gave.
        EXPECT_EQ(sameText(ComposeMessage(*third)), sameText(again)) << path.toStdString();
    }
}

TEST_F(Corpus, PythonReadsComposedMessagesWithoutDefects)
{
    for (const QString& path : Files()) {
        auto message = ParseMessage(Read(path));
        // Collected before composing, which can change the body in memory.
        const QByteArrayList ours = LeafBytes(*message);
        const QByteArray composed = ComposeMessage(*message);
        const QByteArray report = RunPython(kPythonReader, composed);
        QByteArrayList leaves;
        for (const QByteArray& line : report.split('\n')) {
            EXPECT_FALSE(line.startsWith("DEFECT")) << path.toStdString() << ": " << line.toStdString();
            if (line.startsWith("LEAF "))
                leaves.append(QByteArray::fromBase64(line.mid(5)));
        }
        if (message->Encoding == meUU)
            continue;
        // For an empty Body the output can hold an empty text part ahead of the attachments, which
        // LeafBytes does not list. With two attachments Python then gives three leaves where ours
        // has two; dropping the empty first one lines the indexes up.
        if (message->Body.isEmpty() && leaves.size() == ours.size() + 1 && leaves.front().isEmpty())
            leaves.removeFirst();
        // Python hands unencoded text back with LF line ends.
        ASSERT_EQ(leaves.size(), ours.size()) << path.toStdString();
        // Compared position by position, so the order of the parts is checked too, unlike in the
        // tests on the original files.
        for (qsizetype i = 0; i < ours.size(); ++i)
            EXPECT_TRUE(leaves[i] == ours[i] || leaves[i] == WithLfBreaks(ours[i]))
                << path.toStdString() << ": " << ::testing::PrintToString(ours[i].left(200));
    }
}

} // namespace

namespace {

// Python's policy.default reading each file's header: one JSON line per file
// with the subject, the first From and To address, the date as written with
// its offset, and the Message-ID.
const QByteArray kPythonHeaderReader = R"(
import sys, json, email
from email import policy
def first(header):
    try:
        a = header.addresses[0]
        return [a.display_name, a.addr_spec]
    except Exception:
        return None
for path in sys.argv[1:]:
    with open(path, 'rb') as f:
        msg = email.message_from_binary_file(f, policy=policy.default)
    out = {'subject': str(msg['subject'] or ''), 'from': first(msg['from']) if msg['from'] else None,
           'to': first(msg['to']) if msg['to'] else None, 'id': str(msg['message-id'] or '').strip()}
    date = msg['date']
    if date is not None and date.datetime is not None:
        out['date'] = date.datetime.strftime('%Y-%m-%d %H:%M:%S')
        offset = date.datetime.utcoffset()
        out['offset'] = None if offset is None else int(offset.total_seconds() // 60)
    print(json.dumps(out))
)";

QString IndexAddress(const QJsonValue& pair)
{
    const QJsonArray a = pair.toArray();
    const QString name = a.at(0).toString();
    const QString address = u'<' + a.at(1).toString() + u'>';
    return name.isEmpty() ? address : QString(u'"' + name + "\" " + address);
}

} // namespace

TEST_F(Corpus, IndexEntriesAgreeWithPythonsReadingOfTheHeaders)
{
    const QStringList files = Files();
    QStringList arguments{QStringLiteral("-c"), QString::fromUtf8(kPythonHeaderReader)};
    arguments += files;
    // One run handles all files and prints one line for each, so report[n] belongs to files[n].
    // The split leaves an empty entry after the last line break, hence the check for at least as
    // many.
    const QList<QByteArray> report = RunPeer(QStringLiteral("/usr/bin/python3"), arguments).split('\n');
    ASSERT_GE(report.size(), files.size());
    int dated = 0;
    for (qsizetype n = 0; n < files.size(); ++n) {
        const std::string file = files[n].toStdString();
        const QJsonObject theirs = QJsonDocument::fromJson(report[n]).object();
        auto message = ParseMessage(Read(files[n]));
        TIndexItem entry;
        entry.FillFromHeaders(nullptr, message->Headers);
        EXPECT_EQ(entry.Subject, theirs.value("subject").toString()) << file;
        // JSON null here means Python found no header or no readable address, so there is nothing
        // to compare with.
        if (theirs.value("from").isArray()) {
            EXPECT_EQ(entry.From, IndexAddress(theirs.value("from"))) << file;
        }
        if (theirs.value("to").isArray()) {
            EXPECT_EQ(entry.To, IndexAddress(theirs.value("to"))) << file;
        }
        EXPECT_EQ(entry.MessageId, theirs.value("id").toString()) << file;
        if (theirs.contains("date")) {
            ++dated;
            // Date is expected to hold the time as written in the header, not converted: "09:15:00
            // +0100" must give 09:15:00 with ZoneOffset 60. Formatting as UTC keeps the machine's
            // local zone out of it.
            EXPECT_EQ(DateTimeUtil::ToQDateTime(entry.Date, QTimeZone::utc()).toString("yyyy-MM-dd HH:mm:ss"),
                      theirs.value("date").toString()) << file;
            // A date without a known offset arrives as null, which toInt(-1) turns into -1, the
            // value expected in ZoneOffset.
            EXPECT_EQ(entry.ZoneOffset, theirs.value("offset").toInt(-1)) << file;
        }
    }
    EXPECT_GE(dated, 10);
}

// mpack writes LF line ends and the boundary "-", so its closing line "-----"
// also reads as a delimiter followed by "--"; a description goes in a part
// without headers.
TEST(Mpack, PackedFilesComeBackWhole)
{
    ASSERT_TRUE(PeerAvailable(QStringLiteral("mpack")));
    QTemporaryDir dir;
    QByteArray binary;
    // The i / 7 term keeps the pattern from repeating every 256 bytes: i = 0 gives 0, but i = 256
    // gives 36.
    for (int i = 0; i < 5000; ++i)
        binary.append(char((i * 131 + i / 7) & 0xff));
    // These LF line ends must come back unchanged in the attachment's data.
    const QByteArray text = "hello\nworld\n";
    // The QFile closes at the end of each call, so the data is written out before mpack starts.
    const auto write = [&](const QString& name, const QByteArray& data) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    };
    write(QStringLiteral("data.bin"), binary);
    write(QStringLiteral("note.txt"), text);
    write(QStringLiteral("desc.txt"), "Two files\nfor you\n");
    struct Case { QString file; QByteArray data; bool described; };
    for (const Case& c : {Case{QStringLiteral("data.bin"), binary, false}, Case{QStringLiteral("note.txt"), text, true}}) {
        const QString out = dir.filePath(c.file + QStringLiteral(".eml"));
        QStringList arguments{QStringLiteral("-s"), QStringLiteral("Packed"), QStringLiteral("-o"), out};
        if (c.described)
            arguments += {QStringLiteral("-d"), dir.filePath(QStringLiteral("desc.txt"))};
        QProcess mpack;
        mpack.setWorkingDirectory(dir.path());
        mpack.start(QStringLiteral("mpack"), arguments + QStringList{c.file});
        ASSERT_TRUE(mpack.waitForFinished(30000));
        QFile packed(out);
        ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
        const QByteArray raw = packed.readAll();
        ASSERT_TRUE(raw.contains("boundary=\"-\"\n")) << "LF line ends and the boundary \"-\"";

        auto message = ParseMessage(raw);
        ASSERT_EQ(message->Attachments().Count(), 1) << c.file.toStdString();
        EXPECT_EQ(message->Attachments()[0]->FileName, c.file);
        EXPECT_EQ(message->Attachments()[0]->Data, c.data) << c.file.toStdString();
        EXPECT_EQ(message->Subject, QStringLiteral("Packed"));
        if (c.described) {
            EXPECT_EQ(BodyBytes(*message), "Two files\r\nfor you\r\n");
        }
        // The print of message is taken after composing here, so the check relies on composing
        // leaving its content unchanged.
        auto stored = ParseMessage(ComposeMessage(*message));
        EXPECT_EQ(Fingerprint(*stored), Fingerprint(*message)) << c.file.toStdString();
    }
}
