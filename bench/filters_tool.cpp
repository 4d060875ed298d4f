// The filter engine timed by filters.sh: every message of an mbox goes
// through the Incoming list as a mail check puts it (the user's rules, then
// the default junk rules as kind 8) and is filed into real mailboxes.
//   filters_tool DATA MBOX RULES LABELS [nobayes]
// DATA is a new data folder; RULES holds "FIELD\tVALUE\tACTION\tARGUMENT"
// lines; LABELS "N ham|spam" lines for the messages the junk databases learn
// first (untimed). Prints "seconds messages"; writes DATA/landed.txt with a
// "MESSAGE-ID\tMAILBOX" line for each stored copy.
#include "automation/CFilterEngine.h"
#include "automation/CJunkMailService.h"
#include "automation/IFilterHost.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CStatusHeaders.h"
#include "mail/model/CmsMessage.h"
#include "shell/CMailboxTreeStore.h"
#include "shell/CSettingsSections.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include <cstdio>

namespace {

// Gives the engine the store and folders that main set up. The store is held by reference, so it
// must outlive this object; main declares it first for that.
class TBenchHost final : public IFilterHost {
public:
    TBenchHost(IMailStore& store, const QString& data) : FStore(store), FData(data) {}
    IMailStore* MailStore() override { return &FStore; }
    // FData already ends in a slash, so plain joining works: "/work/out/" gives "/work/out/Mail/",
    // the same path main builds for the store.
    QString MailFolder() const override { return FData + QStringLiteral("Mail/"); }
    QString TempFolder() const override { return FData; }

private:
    IMailStore& FStore;
    QString FData;
};

// The messages of an mbox, "From " lines dropped and ">From " unquoted, as
// CR LF text the way a check receives it.
QList<QByteArray> ReadMbox(const QString& path)
{
    QFile file(path);
    QList<QByteArray> messages;
    // An unreadable file gives an empty list, which main reports and stops on.
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QByteArray current;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.startsWith("From ")) {
            // The first separator has nothing before it, so no empty message is stored and the
            // first real one gets index 0.
            if (!current.isEmpty())
                messages.append(current);
            current.clear();
            continue;
        }
        // Just one level of quoting is undone: ">From me" becomes "From me", while ">>From me"
        // stays as it is.
        if (line.startsWith(">From "))
            line.remove(0, 1);
        line.chop(line.endsWith('\n') ? 1 : 0);
        current += line + "\r\n";
    }
    // No separator follows the last message, so it is added here.
    if (!current.isEmpty())
        messages.append(current);
    return messages;
}

// The text is taken by value because QBuffer needs a QByteArray it may modify; the caller's list
// stays unchanged.
void Parse(QByteArray text, TmsMessage& message)
{
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    // Callers reuse one message object for many texts, so the previous one is cleared out before
    // loading.
    message.Clear();
    message.LoadFromStream(buffer);
}

// Turns each line of four fields into one Incoming rule with a single condition and a single
// action, both in slot 0. Rules keep the order of the file. False means only that the file could
// not be opened; skipped lines are not reported.
bool AddRules(TFilterEngine& engine, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        const QStringList parts = QString::fromUtf8(file.readLine()).chopped(1).split(u'\t');
        if (parts.size() != 4)
            continue;
        auto rule = std::make_unique<TtwFilter>();
        rule->ConditionFields[0] = parts[0];
        rule->ConditionValues[0] = parts[1];
        rule->SetActionKeyword(0, parts[2]);
        rule->ActionArguments[0] = parts[3];
        // The list takes ownership, so rule is empty after this.
        engine.Lists.List(flkIncoming).Append(std::move(rule));
    }
    return true;
}

// Trains the junk databases from the labelled messages. It must run before the timed loop, so that
// filtering sees what was learned.
bool Learn(TJunkMailService& junk, const QList<QByteArray>& messages, const QString& labels)
{
    QFile file(labels);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    TmsMessage message;
    while (!file.atEnd()) {
        const QList<QByteArray> parts = file.readLine().trimmed().split(' ');
        // The number is a zero-based position in the mbox: "0 spam" teaches the first message as
        // spam. With 50 messages, 49 is the last one accepted and 50 is skipped.
        const int n = parts.value(0).toInt();
        if (parts.size() != 2 || n < 0 || n >= messages.size())
            continue;
        Parse(messages.at(n), message);
        // Only the exact word "spam" selects spam; another second word counts as good mail.
        parts[1] == "spam" ? junk.BayesMessageIsSpam(message, false) : junk.BayesMessageIsGood(message, false);
    }
    return true;
}

// Writes the stored items of one tree. The caller passes the same set for both trees, so a mailbox
// reached twice, by two paths or from both trees, is written once.
void WriteLanded(TtwMailboxes& tree, QSet<TtwMailbox*>& written, QFile& out)
{
    QStringList paths;
    FillMailboxList(tree, paths);
    for (const QString& path : std::as_const(paths)) {
        TtwMailbox* mailbox = tree.FindMailbox(path);
        // "New Mail" and the other virtual folders only link to stored items.
        if (!mailbox || mailbox->Virtual || written.contains(mailbox))
            continue;
        written.insert(mailbox);
        // Items is read directly below, so the index has to be loaded first.
        mailbox->EnsureIndexLoaded();
        for (const TIndexItem* item : std::as_const(mailbox->Items))
            if (!item->Deleted)
                out.write((item->MessageId + u'\t' + mailbox->GetDisplayName() + u'\n').toUtf8());
    }
}

} // namespace

// Returns 2 for wrong usage and 1 when setup or the landed file fails. Messages that could not be
// stored are counted on stderr but still give 0.
int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: filters_tool DATA MBOX RULES LABELS [nobayes]\n");
        return 2;
    }
    // The trailing slash matters, as later paths are made by plain joining: "out" run from /work
    // becomes "/work/out/".
    const QString data = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + u'/';
    const QString mail = data + QStringLiteral("Mail/");
    QDir().mkpath(mail);
    TMailboxTreeStore store;
    store.InitSystemMailboxes(mail);
    QString error;
    if (!store.InitMailboxes(mail, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    TProgramSettings program;
    program.JunkFilterEnabled = true;
    // Without Bayes the labels are still learned below; only this setting differs between the two
    // kinds of run.
    program.JunkBayesOn = !(argc > 5 && QByteArray(argv[5]) == "nobayes");
    TJunkMailService junk;
    junk.Program = &program;
    if (!junk.OpenDatabases(mail + QStringLiteral("DBGood.ini"), mail + QStringLiteral("DBSpam.ini"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QList<QByteArray> messages = ReadMbox(QString::fromLocal8Bit(argv[2]));
    if (messages.isEmpty() || !Learn(junk, messages, QString::fromLocal8Bit(argv[4]))) {
        std::fprintf(stderr, "nothing to read\n");
        return 1;
    }
    // One account serves as the default, as the receiver in FilterMessage and as the owner in
    // FileReceived. The engine's callback captures it by reference, so it is declared before the
    // engine and destroyed after it.
    TtwAccount account;
    account.Name = QStringLiteral("Bench");
    account.Email = QStringLiteral("me@home.example");
    TBenchHost host(store, data);
    TFilterEngine engine(program, host);
    engine.Context.JunkMail = &junk;
    engine.Context.DefaultAccount = [&account] { return &account; };
    // Both file names have to be set before LoadFilters. They lie in DATA, outside the Mail
    // folder.
    engine.Lists.FiltersFile = data + QStringLiteral("filters.ini");
    engine.Lists.JunkMailFile = data + QStringLiteral("junkmail.ini");
    // The order counts: stored filters are loaded, the user's rules appended, then the junk rule
    // ensured. The first failure stops the chain.
    if (!engine.LoadFilters(&error) || !AddRules(engine, QString::fromLocal8Bit(argv[3])) ||
        !engine.Lists.EnsureJunkRule(&error)) {
        std::fprintf(stderr, "rules: %s\n", qPrintable(error));
        return 1;
    }
    // Switched on explicitly, so the run does not depend on the state the rule was loaded or made
    // with.
    engine.Lists.JunkRule()->Enabled = true;

    TtwMailboxes& tree = store.LocalTree();
    TtwMailbox* in = tree.InMailbox();
    QElapsedTimer clock;
    // Started after setup and learning; from here parsing, filtering, filing and saving are timed.
    clock.start();
    TmsMessage message;
    int failed = 0;
    for (const QByteArray& text : messages) {
        Parse(text, message);
        try {
            engine.FilterMessage(message, nullptr, in, &account, TFilterList::Incoming);
        } catch (const std::exception& e) {
            // A check keeps such a message on the server: it lands nowhere.
            ++failed;
            continue;
        }
        // A message the rules marked for deletion is not filed and is not a failure; one that
        // FileReceived refuses is.
        if (!HasDeleteFlag(&message) && !tree.FileReceived(message, &account))
            ++failed;
    }
    // Both trees are saved before the clock is read, so index writing is part of the result.
    tree.SaveAllIndexes();
    store.SystemTree().SaveAllIndexes();
    // Nanoseconds become seconds: 2,500,000,000 prints as 2.500. The count is of messages read,
    // including failed ones.
    std::printf("%.3f %lld\n", double(clock.nsecsElapsed()) / 1e9, static_cast<long long>(messages.size()));
    if (failed)
        std::fprintf(stderr, "%d messages not stored\n", failed);
    QFile landed(data + QStringLiteral("landed.txt"));
    if (!landed.open(QIODevice::WriteOnly))
        return 1;
    // Shared by the two calls below, which is what keeps a mailbox from being listed twice.
    QSet<TtwMailbox*> written;
    WriteLanded(tree, written, landed);
    WriteLanded(store.SystemTree(), written, landed);
    return 0;
}
