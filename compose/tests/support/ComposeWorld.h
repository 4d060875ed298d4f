// A composer without a window for the tests and benchmarks: a body of plain lines, a host
// that records what the window would show, and the program around it (a data
// folder with Out, Draft and Sent, one account, the task registry, the
// network host of the send and post threads, a clock that tests move).
#pragma once
#include "compose/CCompose.h"
#include "compose/IBodyEditor.h"
#include "compose/IComposeHost.h"
#include "foundation/CHtmlText.h"
#include "foundation/CDataPaths.h"
#include "foundation/tests/TestPrinters.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "foundation/IUiPrompts.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/IMailboxLevel.h"
#include "mail/transport/FError.h"
#include "shell/IClock.h"
#include "shell/IComposeServices.h"
#include "shell/IMessageFilters.h"
#include "shell/INetworkHost.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <deque>
#include <ostream>

// The body as plain lines; styled content as the HTML lines last loaded.
class TLineBody : public IBodyEditor {
public:
    QStringList Plain;
    QStringList Html; // empty: made from Plain
    // Makes BodyToHTML return false with its lines untouched, and HTMLToBody return false although
    // it has stored the content by then.
    bool HtmlFails = false;
    bool SpellOk = true;
    int Caret = 0;
    int Scroll = 0;
    // Back at 0 when each BodyBeginUpdate has had its BodyEndUpdate, so a test can check that the
    // calls are paired.
    int UpdateDepth = 0;
    QString InsertedImage;
    QString Background;

    // "a\nb" adds two lines, and an empty text adds one empty line. Text is added at the end
    // whatever Caret says, and Html is left alone.
    void BodyAddPlainText(const QString& text) override { Plain << text.split(u'\n'); }
    void BodyAddCRLF() override { Plain << QString(); }
    void BodyClear() override
    {
        Plain.clear();
        Html.clear();
    }
    int BodyGetCursorPos() override { return Caret; }
    void BodySetCursorPos(int position) override { Caret = position; }
    void BodySetCursorToStart() override { Caret = 0; }
    // Positions count one character for each line break: the lines "ab" and "c" put the end at 4.
    void BodySetCursorToEnd() override { Caret = int(Plain.join(u'\n').size()); }
    int BodyGetVerticalScrollPosition() override { return Scroll; }
    void BodySetVerticalScrollPosition(int position) override { Scroll = position; }
    void BodyBeginUpdate() override { ++UpdateDepth; }
    void BodyEndUpdate() override { --UpdateDepth; }
    void BodySetTextColor(TColor) override {}
    void BodyLoadBackground(const QString& fileName) override { Background = fileName; }
    void BodyPasteStyled() override {}
    QString BodyInsertImage() override { return InsertedImage; }
    bool BodySpellCheckAllBeforeSending() override { return SpellOk; }
    bool BodyLoadFromFile(const QString& fileName, bool html) override
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // Carriage returns go first, so files with either kind of line end split alike. A file
        // that ends in a line break gives an empty last line.
        const QStringList lines = QString::fromUtf8(file.readAll()).remove(u'\r').split(u'\n');
        if (html)
            HTMLToBody(lines, false);
        else
            Plain = lines;
        return true;
    }
    bool BodySaveToFile(const QString& fileName, bool html) override
    {
        QStringList lines;
        if (html)
            BodyToHTML(lines);
        else
            lines = Plain;
        QFile file(fileName);
        // The write is tried only once the file is open. An empty body writes 0 bytes, which still
        // counts as success; a failed write gives -1.
        return file.open(QIODevice::WriteOnly) && file.write(lines.join(QStringLiteral("\r\n")).toUtf8()) >= 0;
    }
    bool HTMLToBody(const QStringList& lines, bool insert) override
    {
        // Without insert the new lines replace both lists; with it they go behind what is there,
        // not at Caret.
        if (!insert)
            BodyClear();
        Html << lines;
        // The conversion works in place, so it gets a copy and Html keeps the lines as they came.
        QStringList plain = lines;
        HtmlToPlainLines(plain, QString());
        Plain << plain;
        return !HtmlFails;
    }
    bool BodyToHTML(QStringList& lines) override
    {
        if (HtmlFails)
            return false;
        // Loaded HTML goes back out line for line, so a test can compare it with what went in.
        // Only a body without any is built from Plain.
        if (!Html.isEmpty()) {
            lines = Html;
            return true;
        }
        QStringList escaped = Plain;
        HtmlEscapeLines(escaped);
        // Joining and splitting again puts a <br> on every line but the last: "a" and "b" become
        // "a<br>" and "b" between the opening and closing lines.
        lines = QStringList{QStringLiteral("<html><body>")} << escaped.join(QStringLiteral("<br>\r\n")).split(QStringLiteral("\r\n"))
                                                         << QStringLiteral("</body></html>");
        return true;
    }
    void ANSIToBody(const QStringList& lines) override { Plain << lines; }
    void BodyToANSI(QStringList& lines) override { lines = Plain; }
    void BodyToANSIRaw(QStringList& lines) override { lines = Plain; }
};

// Stands in for the window: what the composer tells it is kept in lists and counters, and what the
// composer asks is answered from fields that the test sets beforehand. No call waits for a user.
class TRecordingComposeHost : public IComposeHost {
public:
    bool Visible = true;
    int Closes = 0;
    int Shows = 0;
    QStringList Balloons, Errors, Questions, Captions;
    std::deque<TComposeAnswer> Answers; // empty: Yes
    int SplitAnswer = -2;               // -2: the size offered
    int SplitRecipients = 0, SplitOffered = 0;
    QStringList QuoteHtml;
    int QuoteHeight = 100;
    bool QuoteHidden = false;
    QString InputAnswer;
    bool InputOk = true;
    QString FileAnswer;
    std::function<void()> OnClose;
    bool SpellProceed = false, SpellAskAgain = true;

    bool ComposerVisible() override { return Visible; }
    void HideComposer() override { Visible = false; }
    void ShowComposer() override
    {
        Visible = true;
        ++Shows;
    }
    void CloseComposer() override
    {
        ++Closes;
        Visible = false;
        // Runs last, so the callback already finds the close counted and the composer hidden.
        if (OnClose)
            OnClose();
    }
    void ShowBalloon(const QString& text, int) override { Balloons << text; }
    void ShowError(const QString& text) override { Errors << text; }
    TComposeAnswer Ask(const QString& text, bool) override
    {
        // The question is kept before the answer is looked up, so it is recorded when the default
        // Yes is given too. Queued answers are used from the front, one for each question.
        Questions << text;
        if (Answers.empty())
            return TComposeAnswer::Yes;
        const TComposeAnswer a = Answers.front();
        Answers.pop_front();
        return a;
    }
    bool AskContinueSending(bool& askAgain) override
    {
        // The fixed text puts this question into the same list as those of Ask, so a test can
        // check their order.
        Questions << QStringLiteral("Spell check canceled");
        askAgain = SpellAskAgain;
        return SpellProceed;
    }
    bool InputText(const QString&, const QString&, QString& value) override
    {
        // The value is replaced even when InputOk is false; a caller that honours a cancel has to
        // go by the result.
        value = InputAnswer;
        return InputOk;
    }
    QString ChooseFile(const QString&, const QString&, const QString&) override { return FileAnswer; }
    int AskSplitSize(int recipients, int partSize) override
    {
        SplitRecipients = recipients;
        SplitOffered = partSize;
        // With the default of -2 an offered part size of 50 is answered with 50; another
        // SplitAnswer is returned as it is.
        return SplitAnswer == -2 ? partSize : SplitAnswer;
    }
    void SetCaption(const QString& caption) override { Captions << caption; }
    void SetStatusPanel(int, const QString&) override {}
    int QuotePaneHeight() override { return QuoteHeight; }
    void HideQuotePane() override { QuoteHidden = true; }
    void ShowQuoteHtml(const QStringList& html) override { QuoteHtml = html; }
    void StateChanged() override {}
};

// Both times stand still until a test sets them, and moving one does not move the other, so a test
// that needs both to pass sets both.
class TFakeClock : public IClock {
public:
    TDateTime Time = 46000.5;
    qint64 Ms = 0;
    TDateTime Now() const override { return Time; }
    qint64 MonotonicMs() const override { return Ms; }
};

// Sent copies go to "Sent" of the tree.
class TComposeNetworkHost : public TQuietNetworkHost {
public:
    TtwMailboxes* Tree = nullptr;
    // Without a tree there is no mailbox to give, and the answer is null.
    TtwMailbox* GetMailbox(const QString& name) override { return Tree ? Tree->FindMailbox(name) : nullptr; }
    TtwMailboxes* MailTree() override { return Tree; }
};

// The program around the composer: calls are noted in lists and counters, while mailboxes and
// accounts are real objects owned elsewhere and reached through bare pointers, which have to be
// set before use.
class TRecordingComposeServices : public TComposeServices {
public:
    TtwAccounts* AccountList = nullptr;
    TtwMailboxes* Tree = nullptr;
    TComposeNetworkHost Network;
    // Declared after Network, which it is built on, and so destroyed before it.
    std::unique_ptr<TFrmErrors> Errors;
    TPassThroughFilters PassThrough;
    TFakeClock FakeClock;
    QStringList Status;
    QList<TIndexItem*> Changed, Deleted, Displayed;
    TIndexItem* ListItem = nullptr;
    QString ShownKey;
    bool Printable = true;
    QList<QByteArray> Printed;
    bool DialogOpen = false;
    int TemplateRescans = 0;
    QStringList OpenedFolders;
    int ListUpdates = 0;

    TtwAccounts* Accounts() override { return AccountList; }
    // The first account of the list counts as the default one.
    TtwAccount* DefaultAccount() override { return AccountList ? AccountList->Items(0) : nullptr; }
    TtwMailboxes* MailTree() override { return Tree; }
    // Unlike the network host's lookup, this one and DraftMailbox need Tree to be set.
    TtwMailbox* OutMailbox() override { return Tree->FindMailbox(QStringLiteral("Out")); }
    TtwMailbox* DraftMailbox() override { return Tree->FindMailbox(QStringLiteral("Draft")); }
    void UpdateStatusMessage(int kind, const QString& text) override
    {
        // Empty texts, which clear the status, are not kept. Kind 2 with the text "Sending" is
        // recorded as "2:Sending".
        if (!text.isEmpty())
            Status << QString::number(kind) + u':' + text;
    }
    void IndexItemChanged(TIndexItem* item, TtwMailbox*, bool) override { Changed << item; }
    QString DisplayedThreadKey() override { return ShownKey; }
    void DisplayMessage(TIndexItem* item, TtwMailbox*) override { Displayed << item; }
    void DeleteMessage(TIndexItem* item, TtwMailbox* mailbox) override
    {
        // Kept to tell which item was deleted; the mailbox purges it right after, so the pointer
        // is for comparing, not for reading through.
        Deleted << item;
        mailbox->DeleteMessage(item);
        mailbox->PurgeDeleted();
    }
    void ListBeginUpdate() override { ++ListUpdates; }
    void ListEndUpdate() override {}
    bool SelectForDisplay(TIndexItem*) override { return true; }
    TIndexItem* GetOriginalItem(const TIndexItem&) override { return ListItem; }
    bool CanPrintPreview() override { return Printable; }
    // Of a printed message just the subject is kept, enough to tell which ones were printed and in
    // what order.
    void PrintPreviewMsg(TmsMessage& message) override { Printed << message.Subject.toUtf8(); }
    INetworkHost& NetworkHost() override { return Network; }
    IProgressTasks* Tasks() override { return Errors.get(); }
    IMessageFilters& Filters() override { return PassThrough; }
    bool DialUp() override { return false; }
    void HangUp() override {}
    void AnimateSendMail() override {}
    void AnimateStop() override {}
    void ShowErrorLog(bool) override {}
    IClock& Clock() override { return FakeClock; }
    bool FileDialogOpen() override { return DialogOpen; }
    void TemplatesChanged() override { ++TemplateRescans; }
    void OpenFolder(const QString& path) override { OpenedFolders << path; }
    void KeepSpellAnswer(bool proceed) override { KeptSpellAnswers << proceed; }
    QList<bool> KeptSpellAnswers;
};

// The data folder with the store, one account and a composer on it.
class TComposeWorld {
public:
    TComposeWorld()
    {
        // Root ends in a slash, so folder and file names are appended to it directly.
        Root = Dir.path() + u'/';
        // Comes before the accounts and mailboxes are made, so that a path they take from
        // DataPaths lies in the temporary folder.
        DataPaths::SetDataRoot(Root);
        for (const char* folder : {"Attach", "Temp", "Templates", "Signatures", "Files"})
            QDir(Root).mkpath(QString::fromLatin1(folder));
        Accounts = std::make_unique<TtwAccounts>(Root + QStringLiteral("accounts.ini"));
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Work");
        // The quotes inside the name force a mail header that holds it to escape them, which puts
        // the address formatting to work.
        account->FullName = QStringLiteral("Ann \"AJ\" Writer");
        account->Email = QStringLiteral("ann@sorla.test");
        account->Sig = QString();
        Accounts->Add(std::move(account));
        Tree = std::make_unique<TtwMailboxes>();
        Tree->Directory = Root;
        // Out and Draft get EmlStore and Sent does not, so EmlFiles is of use for the first two.
        for (auto [name, type] : {std::pair{"Out", mtOut}, std::pair{"Draft", mtDraft}, std::pair{"Sent", mtSent}})
            Tree->AddMailbox(QString::fromLatin1(name), type, stLocal)->EmlStore = type != mtSent;
        Services.AccountList = Accounts.get();
        Services.Tree = Tree.get();
        // The network host has pointers of its own beside those of Services; both sets must name
        // the same accounts and tree.
        Services.Network.AccountList = Accounts.get();
        Services.Network.Tree = Tree.get();
        Services.Errors = std::make_unique<TFrmErrors>(Services.Network);
        Settings.DataFolder = Root;
        Settings.MailFolder = Root;
        Settings.AttachFolder = Root + QStringLiteral("Attach/");
        Settings.TempFolder = Root + QStringLiteral("Temp/");
        Settings.TemplatesFolder = Root + QStringLiteral("Templates/");
        Settings.SignaturesFolder = Root + QStringLiteral("Signatures/");
        Settings.XMailer = QStringLiteral("Sorla 2.0 (test)");
        Settings.CharSet = QStringLiteral("utf-8");
    }
    // The composer holds references to Body, Host, Services and Settings, so it has to go while
    // they still live.
    ~TComposeWorld() { Model.reset(); }

    TtwAccount& Account() { return *Accounts->Items(0); }
    TtwMailbox& Box(const char* name) { return *Tree->FindMailbox(QString::fromLatin1(name)); }

    // A new composer on the account.
    TComposeModel& NewModel()
    {
        // The old composer is destroyed before the next is built, so two never work on the same
        // Body and Host. Those two are not reset: their text and records carry over.
        Model.reset();
        Model = std::make_unique<TComposeModel>(Body, Host, Services, Settings);
        Model->AccountNames = {QStringLiteral("Work")};
        Model->AccountsList = QStringLiteral("Work");
        Model->AccountsListChange();
        return *Model;
    }

    // The .eml files of a mailbox, in name order.
    QList<QByteArray> EmlFiles(const char* name)
    {
        QList<QByteArray> out;
        const QDir dir(Root + QString::fromLatin1(name));
        // Sorted by name rather than left to the file system, so a test can rely on the positions
        // in the result.
        for (const QString& file : dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(file));
            f.open(QIODevice::ReadOnly);
            out << f.readAll();
        }
        return out;
    }

    // Puts the data under Files and returns the full path, ready to be attached. A second call
    // with the same name replaces the first content.
    QString WriteFile(const QString& name, const QByteArray& data)
    {
        const QString path = Root + QStringLiteral("Files/") + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return path;
    }

    // Runs the event loop until the composer's jobs have ended.
    bool WaitForJobs(int ms = 60000)
    {
        // Needs a composer, so NewModel has to come first.
        return TestWait::WaitFor([this] { return Model->RunningJobs() == 0; }, ms);
    }

    // The first member is destroyed last, so the folder is removed after the objects that work in
    // it are gone.
    QTemporaryDir Dir;
    QString Root;
    std::unique_ptr<TtwAccounts> Accounts;
    std::unique_ptr<TtwMailboxes> Tree;
    TRecordingPrompts Prompts;
    // Follows Prompts, so the binding ends before the object it points to does.
    TScopedBinding<SetUiPrompts> BoundPrompts{&Prompts};
    TRecordingComposeServices Services;
    TComposeSettings Settings;
    TLineBody Body;
    TRecordingComposeHost Host;
    std::unique_ptr<TComposeModel> Model;
};
