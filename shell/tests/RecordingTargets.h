// Command targets that record every operation as "Name(arg|arg)", with a
// command router that records every menu command; lookups answer from fixed
// data.
#pragma once
#include "shell/CCommandRouter.h"
#include "shell/ICommandTargets.h"

#include <QStringList>
#include <vector>

namespace {


// Shortens a sender to a fixed word for the call log, so expectations need no window or frame
// object. Every kind other than a message window or a frame reads "none". The unnamed namespace
// gives each source that includes this header its own copy.
QString SenderName(const TCommandSender& s)
{
    switch (s.Kind) {
    case TCommandSender::TKind::MessageWindow:
        return QStringLiteral("msg");
    case TCommandSender::TKind::Frame:
        return QStringLiteral("frame");
    default:
        return QStringLiteral("none");
    }
}

// Records every operation as "Name(arg|arg)" and every menu command run
// through Router as "Menu(Name|sender)"; lookups answer from fixed data.
class TRecordingTargets : public ICommandTargets {
public:
    // Registers one handler for each menu command, in numeric order, so that the route of command
    // n sits at index n of FRoutes. Each handler captures n by value and calls the virtual
    // RunMenuCommand, so a derived class can answer menu commands differently by overriding that
    // one method.
    TRecordingTargets()
    {
        for (int n = 0; n < kMenuCommandCount; ++n)
            FRoutes.push_back(Router.Register(
                TMenuCommand(n), [this, n](const TCommandSender& s) { RunMenuCommand(TMenuCommand(n), s); },
                "recording"));
    }
    // The registered handlers hold this object's address, so a copy would have routes that report
    // to the original.
    TRecordingTargets(const TRecordingTargets&) = delete;
    TRecordingTargets& operator=(const TRecordingTargets&) = delete;

    // Declared before FRoutes, so it is destroyed after it: the routes are released while their
    // router still exists.
    TCommandRouter Router;
    // Holds the calls in the order they were made, menu commands and direct operations together,
    // so a test can compare a whole sequence.
    QStringList Calls;
    // The fields from here to AsksReply are answers, not records: set them before the call under
    // test to steer the branch it takes.
    int FolderType = 3;
    bool NewFilterResult = true;
    bool MarkResult = true;
    QString EventCode = QStringLiteral("RSVP");
    bool AsksReply = false;

    // Joins the arguments with a bar: Add("EditNote", {"5"}) gives "EditNote(5)", and no arguments
    // give "NewNote()". Nothing is escaped, so an argument that contains a bar looks like two, and
    // an empty argument alone looks like none.
    void Add(const char* name, const QStringList& args = {})
    {
        Calls << QLatin1String(name) + u'(' + args.join(u'|') + u')';
    }

    virtual void RunMenuCommand(TMenuCommand c, const TCommandSender& s)
    {
        // The command appears under its MenuCommandName text, so expectations don't depend on the
        // numeric value of the enum.
        Add("Menu", {QLatin1String(MenuCommandName(c)), SenderName(s)});
    }
    // Nothing routes the command any more, as when its owner is not there.
    void Unroute(TMenuCommand c) { FRoutes[size_t(c)].Reset(); }
    void CheckMail(const QString& a) override { Add("CheckMail", {a}); }
    void SetHeadersState(const TCommandSender& s, int st) override
    {
        Add("SetHeadersState", {SenderName(s), QString::number(st)});
    }
    void ToggleHeaders(const TCommandSender& s) override { Add("ToggleHeaders", {SenderName(s)}); }
    void RefreshOnlineFolder(const QString& a) override { Add("RefreshOnlineFolder", {a}); }
    bool RefreshShownServerFolder() override
    {
        // Answers false after recording, so the caller takes the path for a refresh that was not
        // done here.
        Add("RefreshShownServerFolder", {});
        return false;
    }
    void StopOnlineFolder(const QString& a) override { Add("StopOnlineFolder", {a}); }
    void BringMainToFront() override { Add("BringMainToFront"); }
    void NextWindow(const TCommandSender& s) override { Add("NextWindow", {SenderName(s)}); }
    void PrevWindow(const TCommandSender& s) override { Add("PrevWindow", {SenderName(s)}); }
    void ToggleGuideOnStartUp(bool on) override { Add("ToggleGuideOnStartUp", {on ? "on" : "off"}); }
    void OpenMailboxByName(const QString& n) override { Add("OpenMailboxByName", {n}); }
    // Folders are logged by their enum number, so inserting a value into TViewFolder changes the
    // expected text.
    void OpenViewFolder(TViewFolder f) override { Add("OpenViewFolder", {QString::number(int(f))}); }
    bool OpenViewFolderThroughTree(TViewFolder f) override
    {
        // Always reports that the tree did not open the folder; the log therefore shows what the
        // caller does next.
        Add("OpenViewFolderThroughTree", {QString::number(int(f))});
        return false;
    }
    void OpenEventByUID(const QString& id) override { Add("OpenEventByUID", {id}); }
    // QString::number keeps six significant digits by default, so 46083.512 is logged as
    // "46083.5"; compare whole days or expect the rounding.
    void DisplayCalendarOnDate(double d) override { Add("DisplayCalendarOnDate", {QString::number(d)}); }
    void NewNote() override { Add("NewNote"); }
    void EditNote(const QString& id) override { Add("EditNote", {id}); }
    void EditDiary(const QString& f) override { Add("EditDiary", {f}); }
    void btnSendClick(const QString& t, const QString& a) override { Add("btnSendClick", {t, a}); }
    void NewFromTemplateToContact(const QString& t, const QString& p, const QString& s) override
    {
        Add("NewFromTemplateToContact", {t, p, s});
    }
    void DoCloseOnReply(const TCommandSender& s) override { Add("DoCloseOnReply", {SenderName(s)}); }
    void GoToNewsgroup(const QString& a) override { Add("GoToNewsgroup", {a}); }
    void EditMessageByKey(const QString& f, const QString& k) override { Add("EditMessageByKey", {f, k}); }
    void DisplayMessageByKey(const QString& f, const QString& k) override { Add("DisplayMessageByKey", {f, k}); }
    void MarkReadBeforeReply(const TCommandSender& s) override { Add("MarkReadBeforeReply", {SenderName(s)}); }
    void Resend(const TCommandSender& s, int kind, bool all, const QString& t, const QString& a) override
    {
        // The flag becomes a word and the kind stays a number, as in "Resend(msg|1|all||)" when
        // template and address are empty.
        Add("Resend", {SenderName(s), QString::number(kind), all ? "all" : "one", t, a});
    }
    void ResendWithTemplate(int kind, const QString& t, const QString& a) override
    {
        Add("ResendWithTemplate", {QString::number(kind), t, a});
    }
    void AnnotateCurrentMessage(const TCommandSender& s) override { Add("AnnotateCurrentMessage", {SenderName(s)}); }
    void AnnotateSelectedMessages() override { Add("AnnotateSelectedMessages"); }
    void PrintPreviewMsg(const TCommandSender& s) override { Add("PrintPreviewMsg", {SenderName(s)}); }
    bool MarkServerMessage(const QString& a, const QString& id, int m) override
    {
        Add("MarkServerMessage", {a, id, QString::number(m)});
        // The call is logged even when MarkResult is false, so a test can tell a refused request
        // from one never made.
        return MarkResult;
    }
    void WriteMessage(const TCommandSender& s) override { Add("WriteMessage", {SenderName(s)}); }
    void ShellOpen(const QString& t) override { Add("ShellOpen", {t}); }
    void OpenFileWithShell(const QString& f) override { Add("OpenFileWithShell", {f}); }
    // Lookups such as this one leave no entry in Calls; only operations do.
    int CurrentFolderType() override { return FolderType; }
    // The bool becomes "out" or "in" in the log, and the answer comes from NewFilterResult, so a
    // cancelled filter can be played as well.
    bool NewFilter(const QString& h, const QString& s, bool out) override
    {
        Add("NewFilter", {h, s, out ? "out" : "in"});
        return NewFilterResult;
    }
    void SaveFilters() override { Add("SaveFilters"); }
    // Only the book "Home" exists, compared with case.
    bool FindAddressBook(const QString& b) override { return b == u"Home"; }
    // Only the group "Friends" exists, and the book name is ignored, so it is found in whatever
    // book is asked for.
    bool FindAddressGroup(const QString&, const QString& g) override { return g == u"Friends"; }
    void AddContactFromAddress(const QString& b, const QString& a) override { Add("AddContactFromAddress", {b, a}); }
    void AddAddressToGroup(const QString& b, const QString& g, const QString& a) override
    {
        Add("AddAddressToGroup", {b, g, a});
    }
    void RemoveAddressFromBook(const QString& b, const QString& a) override { Add("RemoveAddressFromBook", {b, a}); }
    void RemoveAddressFromGroup(const QString& b, const QString& g, const QString& a) override
    {
        Add("RemoveAddressFromGroup", {b, g, a});
    }
    void ShowAddressReport(const QString& a) override { Add("ShowAddressReport", {a}); }
    // The read-only flag is logged as "view" and its opposite as "edit".
    void EditContact(const QString& uid, bool ro) override { Add("EditContact", {uid, ro ? "view" : "edit"}); }
    void HelpOnPath(const QString& p) override { Add("HelpOnPath", {p}); }
    void CustomizeClick(int page) override { Add("CustomizeClick", {QString::number(page)}); }
    void ShowSettings(const QString& c) override { Add("ShowSettings", {c}); }
    void EditAccountName(const QString& n) override { Add("EditAccountName", {n}); }
    QStringList CalendarPart(const TCommandSender&, int index) override
    {
        // Part 0 is a minimal calendar of two lines; any other index gives an empty list, which
        // stands for no such part.
        return index == 0 ? QStringList {QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("END:VCALENDAR")}
                          : QStringList();
    }
    QString MessageAccountEmail(const TCommandSender&, const QStringList&) override { return QStringLiteral("me@example.org"); }
    // Succeeds every time and hands back EventCode, which decides how the caller goes on. The code
    // pointer is written without a check, so the caller must pass a valid one.
    bool ImportCalendarText(const QStringList& lines, const QString&, QString* code) override
    {
        // Only the number of lines is logged: the calendar from CalendarPart(…, 0) gives
        // "ImportCalendarText(2)".
        Add("ImportCalendarText", {QString::number(lines.size())});
        *code = EventCode;
        return true;
    }
    bool InvitationAsksReply(const QStringList&, const QString&) override { return AsksReply; }
    // The three invitation answers log the account only; the calendar lines are dropped, so a test
    // cannot check them here.
    void AcceptInvitation(const QStringList&, const QString& a) override { Add("AcceptInvitation", {a}); }
    void TentativeInvitation(const QStringList&, const QString& a) override { Add("TentativeInvitation", {a}); }
    void DeclineInvitation(const QStringList&, const QString& a) override { Add("DeclineInvitation", {a}); }
    void BtnDelClick(const TCommandSender& s) override { Add("BtnDelClick", {SenderName(s)}); }
    // The link handlers log the link text without the sender, unlike most operations that are
    // given one.
    void HandleAddressLink(const QString& t, const TCommandSender&) override { Add("HandleAddressLink", {t}); }
    void HandleDecryptLink(const QString& t, const TCommandSender&) override { Add("HandleDecryptLink", {t}); }
    void HandleMessagePartLink(const QString& t, const TCommandSender&) override
    {
        Add("HandleMessagePartLink", {t});
    }

private:
    // Indexed by command number, which Unroute relies on: append nothing and keep the order, or it
    // would reset another command's route. Being the last member, it is destroyed first.
    std::vector<TCommandRoute> FRoutes;
};

// The targets and their router bound for a scope.
class TBoundRecording {
public:
    // Keeps pointers into the given targets, so these must outlive this object: declare the
    // targets first in the test.
    explicit TBoundRecording(TRecordingTargets& targets) : FTargets(&targets), FRouter(&targets.Router) {}

private:
    // The two bindings end in reverse order, the router before the targets.
    TScopedBinding<SetCommandTargets> FTargets;
    TScopedBinding<SetCommandRouter> FRouter;
};

} // namespace
