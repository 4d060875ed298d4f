// A driver for ingestor.sh: imports count generated messages (seeded, the same
// texts the script's python side renders) from an in-memory Outlook folder into
// one mailbox and prints the seconds the import took.
// Usage: ingestor_tool FOLDER COUNT
#include "ingestor/CMailImporter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// Message n: what the python side renders for the same n.
class TGeneratedItem : public IOutlookItem {
public:
    explicit TGeneratedItem(int n) : N(n) {}
    // Answers by property tag. The low half of the tag goes with the kind of value: 0x001E returns
    // text, 0x0040 a time and 0x0003 a number. A tag not listed gets an empty value.
    TOutlookValue Property(quint32 tag) override
    {
        switch (tag) {
        case 0x001A001E: return TOutlookValue::FromText(QStringLiteral("IPM.Note"));
        case 0x0037001E: return TOutlookValue::FromText(QStringLiteral("Generated message %1").arg(N));
        case 0x1000001E: return TOutlookValue::FromText(Body());
        // The senders repeat after 97 messages: 3 and 100 both come from Sender 3. Name and
        // address use the same remainder, so they stay paired.
        case 0x0C1A001E: return TOutlookValue::FromText(QStringLiteral("Sender %1").arg(N % 97));
        case 0x0C1F001E: return TOutlookValue::FromText(QStringLiteral("sender%1@example.org").arg(N % 97));
        case 0x0C1E001E: return TOutlookValue::FromText(QStringLiteral("SMTP"));
        // Each message is a thousandth of a day, 86.4 seconds, later than the one before.
        case 0x00390040: return TOutlookValue::FromTime(45000.0 + N / 1000.0);
        case 0x0FF40003: return TOutlookValue::FromInt(2);
        case 0x0E070003: return TOutlookValue::FromInt(1);
        default: return {};
        }
    }
    TOutlookValue NamedProperty(const TNamedProperty&, bool) override { return {}; }
    int RecipientCount() override { return 1; }
    TOutlookRecipient Recipient(int) override
    {
        return {QStringLiteral("Reader"), QStringLiteral("reader@example.org"), 1};
    }
    int AttachmentCount() override { return 0; }
    TOutlookAttachment Attachment(int) override { return {}; }
    QString HtmlBody() override { return {}; }
    QString SenderName() override { return {}; }
    QString ReceivedOnBehalfOfName() override { return {}; }

private:
    // Seeded lines of 40 to 119 letters, as the python side makes them.
    QString Body() const
    {
        // The arithmetic is unsigned and wraps at 32 bits; another implementation has to cut to 32
        // bits at each step to get the same text. The seed depends on N alone, so a message has
        // the same body however often it is asked for.
        quint32 state = quint32(N) * 2654435761u + 7;
        QString text;
        for (int line = 0; line < 20; ++line) {
            state = state * 1103515245u + 12345u;
            // One draw sets the length and each letter takes a further one, so the order of draws
            // is part of the format. For N = 0 the state goes from 7 to 3429651764; shifted by 8
            // and taken modulo 80 that gives 37, a first line of 77 letters.
            const int length = 40 + int((state >> 8) % 80);
            for (int i = 0; i < length; ++i) {
                state = state * 1103515245u + 12345u;
                text += QChar(u'a' + int((state >> 16) % 26));
            }
            text += QStringLiteral("\r\n");
        }
        return text;
    }
    int N;
};

// Holds only a count and makes messages on request, so memory does not grow with COUNT on this
// side.
class TGeneratedFolder : public IOutlookFolder {
public:
    explicit TGeneratedFolder(int count) : Count(count) {}
    QString Name() override { return QStringLiteral("Inbox"); }
    QString FullFolderPath() override { return QStringLiteral("\\\\Bench\\Inbox"); }
    QString FolderPath() override { return FullFolderPath(); }
    QString DefaultMessageClass() override { return QStringLiteral("IPM.Note"); }
    int DefaultItemType() override { return 0; }
    TOutlookValue Property(quint32 tag) override
    {
        return tag == 0x0FF40003 ? TOutlookValue::FromInt(2) : TOutlookValue{};
    }
    int ItemCount() override { return Count; }
    // The index is used directly as the message number. Every call makes a new object, but equal
    // indexes give equal content.
    std::shared_ptr<IOutlookItem> Item(int index) override { return std::make_shared<TGeneratedItem>(index); }
    int FolderCount() override { return 0; }
    std::shared_ptr<IOutlookFolder> Folder(int) override { return nullptr; }

private:
    int Count;
};

// Has no stores: its one folder can be reached only by asking for the default inbox, and other
// kinds give a null pointer.
class TGeneratedSource : public IOutlookSource {
public:
    explicit TGeneratedSource(int count) : Inbox(std::make_shared<TGeneratedFolder>(count)) {}
    int StoreCount() override { return 0; }
    std::shared_ptr<IOutlookFolder> Store(int) override { return nullptr; }
    std::shared_ptr<IOutlookFolder> DefaultFolder(int kind) override { return kind == olFolderInbox ? Inbox : nullptr; }

private:
    std::shared_ptr<IOutlookFolder> Inbox;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER COUNT\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    TGeneratedSource source(atoi(argv[2]));
    TMailImporter importer(source, folder);
    // The target mailbox has to be set before Import runs.
    importer.FolderPair.Target = folder + QStringLiteral("/Outlook.mbx");
    QElapsedTimer timer;
    timer.start();
    // Bodies are generated when the importer asks for them, so that work is part of the measured
    // time.
    importer.Import();
    std::printf("%.3f\n", timer.nsecsElapsed() / 1e9);
    // Success is read from the importer's messages, so the exit code depends on this exact
    // wording.
    return importer.Messages.join(u'\n').contains(QStringLiteral("Successfully imported")) ? 0 : 1;
}
