// One message's life in a composer, without a window: the fields, building
// the outgoing message, sending, queueing and splitting, drafts, loading a
// message into the fields, templates and closing. The compose window owns one
// and forwards its controls and commands; the body is reached through
// IBodyEditor, the window through IComposeHost, the program through
// TComposeServices.
//
// The work is spread over files by concern: CCompose.cpp (fields, modes,
// account, caption), CComposeBuild.cpp (SaveToMessage, PrepareMessage),
// CComposeSend.cpp (Send, Queue, split), CComposeDraft.cpp (drafts, local
// edits), CComposeLoad.cpp (OpenMessage), CComposeTemplate.cpp (templates) and
// CComposeClose.cpp (closing, Open and Save As).
#pragma once
#include "compose/CSignatureLines.h"
#include "foundation/CHtmlBody.h"
#include "shell/IPimServices.h"
#include "mail/model/CmsMessage.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class IBodyEditor;
class IComposeHost;
class TComposeServices;
class TIndexItem;
class TOutgoingThread;
class TtwAccount;
class TtwMailbox;
class TtwTemplate;
class TtwTemplates;

// The values of the program settings a composer reads.
struct TComposeSettings {
    QString CharSet = QStringLiteral("iso-8859-1"); // [Program] CharSet
    bool QPHeaders = true;
    bool ConfirmEmptySubject = false;
    bool SpellCheck = false;
    bool AskSpell = true;
    bool SpellProceed = true;
    int SMTPThreshold = 50;
    bool EncodeAttOut = false;
    bool ErrorsToFront = true;
    bool ConfirmClose = true;
    bool CursorBelow = false;  // [Message]
    bool ColourQuoted = true;  // [Program]
    bool InsertQuoted = true;  // [Position] QuoteInsertQuoted
    bool Reflow = true;        // [Message]
    int WrapAt = 70;           // [Message]
    bool QuoteWrap = true;     // [Message]
    bool DebugLog = false;
    QString XMailer;           // the program's mailer text
    // Folders, each with a trailing "/".
    QString DataFolder;
    QString MailFolder;
    QString AttachFolder;
    QString TemplatesFolder;
    QString SignaturesFolder;
    // The program's private temporary folder (0700); loaded pictures go there.
    QString TempFolder;
    QString DebugLogFile;
    TQuoteColors QuoteColors = DefaultQuoteColors(0);
};

// The settings a closing composer hands back; an empty value is left as it is.
struct TComposeClosingValues {
    bool SigLast = true;
    bool UseSignaturePane = false;
    int FormatLast = -1;          // not in news mode, not when kept
    QString ComposeShowHeaders;   // mail mode only
    int WrapAll = -1;             // "Enable Forced Word Wrap" as the window left it; -1 untouched
};

// Message formats of the format items.
enum TComposeFormat : int { cfPlain = 0, cfStyled = 1, cfBoth = 2 };

// An entry of the attachment list: a file path, or the name of a part kept
// from a loaded message (Part points into AttachmentParts).
struct TAttachEntry {
    QString Caption;
    TmsAttItem* Part = nullptr;
    // A stored file kept under another name: the name it came with, which it
    // is shown and sent under.
    QString Name;
};

// What the close query decided.
enum class TCloseAnswer { Refuse, Allow };

class TComposeModel {
public:
    TComposeModel(IBodyEditor& body, IComposeHost& host, TComposeServices& services,
                  const TComposeSettings& settings);
    ~TComposeModel();
    TComposeModel(const TComposeModel&) = delete;
    TComposeModel& operator=(const TComposeModel&) = delete;

    // --- The controls' values ---
    QString MemoTo, MemoCc, MemoBcc;
    QString EditSubject, EditFrom, EditReplyTo, EditCustHead, EditCustData, EditGroup;
    QString AccountsList;        // the account combo box's text
    QStringList AccountNames;    // its entries
    int Format = cfPlain;        // the checked format item
    TmsPriority Priority = ptNormal;
    bool QPDisabled = false;     // "Disable QP encoding"
    bool SigPaneEnabled = false; // "Enable Signature &Pane"
    bool IncludeSignature = true;
    bool SigMemoEnabled = true;
    bool SplitChecked = false;   // "Split Message on Send/Queue"
    bool EncodingOriginal = false; // "Use Original Message Encoding" checked
    bool EncodingOriginalEnabled = false;
    QString HeadersVisibility = QStringLiteral("1111100");
    QStringList MemoSig;
    TSignatureFont SigFont;
    bool SignatureFontSet = false;
    bool UseSignatureFont = false;
    QList<TAttachEntry> ListAttach;
    QString Caption;
    // Status-bar panels 7, 9, 11: the To, Cc and Bcc counts.
    int ToCount = 0, CcCount = 0, BccCount = 0;

    // --- The composer's fields ---
    quint8 EditMode = 0;
    quint8 AnswerKind = 0;
    TmsMessage SourceMessage;
    std::unique_ptr<TIndexItem> SourceItem;
    TtwMailbox* SourceMailbox = nullptr;
    quint8 SavedSourceFlags = 0;
    std::unique_ptr<TIndexItem> DraftItem; // a copy of the record in Draft
    TmsMailAddress RedirectFrom;
    QString InReplyTo, References, SourceSenderName, SourceSenderAddress;
    int CodePage = 0, MessageCodePage = 0;
    QString CharSet, MessageCharSet;
    TmsAttList AttachmentParts, InlineParts;
    QStringList InlineFiles;
    QStringList InlineMap; // "content id=path"
    bool Saved = true;
    bool Typing = false, SavePending = false;
    bool RawViewActive = false;
    QString RawViewText;
    bool RawViewLatin1 = false; // the stored text was not UTF-8
    bool Preparing = false;
    bool SendFailed = false;
    bool WasQueued = false, DraftSaved = false, CloseWithoutAsking = false, AbandonWarned = false;
    bool UpdateSourceState = true;
    bool ReturnReceipt = false;
    bool SplitChosen = false;
    bool KeepFormatLast = false;
    bool Created = true;
    QString AccountSignatureName, SignatureName;
    QString TemplateName;
    QString QuotePrefix;
    bool QuotePending = false;
    QString BackgroundFile;
    bool UseDefaultTextColour = false;
    TColor DefaultTextColour = 0;
    TmsMessage MailMessage;
    // The program's templates (none: no template menus).
    TtwTemplates* Templates = nullptr;

    // --- Modes, account, caption (CCompose.cpp) ---
    void SetEditMode(quint8 mode);
    TtwAccount* GetCurrentAccount() const;
    QString GetCurrentAccountName() const;
    void AccountsListChange();
    // With fromUser (a field changed) the composer is no longer saved.
    void EditSubjectChange(bool fromUser = false);
    void SetCharSet();
    void SetFormat(int format);
    void EnableStyled();
    void DisableStyled();
    void BodyPasteStyled();
    void BodyInsertImage();
    void EditGroupChange();
    void ToggleSplitMenu();
    void ChooseSplit(); // the item chosen by hand
    void SetPriority(TmsPriority priority);
    void BtnRRClick();
    bool HeaderVisible(int row) const;
    void SetHeaderVisible(int row, bool visible);
    void SetSigMemoEnabled(bool enabled);
    void InsertSigIntoMemo(const QString& name);
    int InsertSig(const QString& name, bool lineBreak);
    bool SpellBeforeSending();
    // The field's addresses resolved into one line; sets the counts and split.
    int ContactExit(QString& memo);
    void InitMailTo(const QString& url, bool decode);
    // The attachment list; a part is kept from a loaded message.
    void AttachFile(const QString& path, TmsAttItem* part = nullptr);
    // Prints the stored draft through the print preview.
    void BodyPrint();

    // --- Building (CComposeBuild.cpp) ---
    void SaveToMessage(TmsMessage& message, bool resolve);
    bool PrepareMessage(bool forDraft, bool hide, bool resolve);

    // --- Sending (CComposeSend.cpp) ---
    void BtnSendClick();
    void BtnQueueClick(bool withSender = true);
    int PromptSplitMessage(TmsMessage& message);
    void DoSplitMessage(TmsMessage& message, int partSize);
    // A send or post job ended; after the last one the composer closes or
    // comes back with its message.
    void FinishSending();
    // Jobs still running.
    int RunningJobs() const { return FRunningJobs; }

    // --- Drafts and local edits (CComposeDraft.cpp) ---
    bool SaveToDraft();
    void RemoveDraftCopy();
    void TimerSaveTimer();
    // The editor's typing pause ended.
    void TypingPaused();
    // The body changed: typing, unsaved.
    void BodyChanged();
    void BtnDraftClick();
    void MenuSaveToDraftClick() { SaveToDraft(); }
    void MenuSaveLocalClick();
    void BtnSaveLocalClick();
    void BtnRawViewClick();
    void BtnDeleteClick();

    // --- Loading (CComposeLoad.cpp) ---
    bool OpenMessage(TmsMessage& message, TIndexItem* item, quint8 kind, TtwTemplate* templ, bool insertSig,
                     bool show);
    // A stored message that could not be parsed: its text as a plain body,
    // with nothing to write back to.
    void OpenUnparsable(const QByteArray& text);
    void DecodeEncoded(TmsMessage& message);
    void FillRecipientMemo(const TmsAddressList& list, QString& memo);
    void DisplayForQuoting(TmsMessage& message);
    // The quote pane got a height.
    void PnlQuoteResize();
    // Text selected in the quote pane, inserted at the caret.
    void InsertQuoteSelection(const QString& selection, TColor windowTextColour);

    // --- Templates (CComposeTemplate.cpp) ---
    void InsertTemplate(TtwTemplate* templ, TmsMessage* source, bool bodyOnly, bool addBody);
    QString ExpandTemplateField(const QString& value, TmsMessage* source);
    void OpenTemplate(int index);
    void OpenTemplateBodyOnly(int index);
    void OpenTemplateAddBody(int index);
    void SaveasTemplate1Click();
    void SaveTemplateClick();
    bool SaveTemplate(const QString& name);
    void InsertTag(const QString& hint);
    QString AskTagFile(const QString& title);
    void OrganizeTemplates();
    // The template menus as data: the names in menu order, then, with
    // saveAs, "Save as Template..."; last "Organize Templates...".
    QStringList InitTemplates(bool saveAs) const;
    TtwTemplate* TemplateAt(int index) const;
    // The composer as template values (the file a template save writes).
    TTemplateValues TemplateValues();

    // --- Auto-text (CComposeAutoText.cpp) ---
    // The shortcut's text from the shortcuts file with its message variables
    // expanded (against the answered message for replies, forwards and
    // redirects, else the message as composed), LF removed, one trailing CR
    // dropped: paragraphs separated by CR.
    QString GetParsedShortcut(const QString& shortcutsFile, const QString& name);

    // --- Closing and files (CComposeClose.cpp) ---
    // fromSelf: the window's own close request (its close button); else the
    // program is closing: work not saved since its last change is saved to
    // Draft, or dropped, only as the user answers; nothing is left to a
    // balloon that the program's end would hide.
    TCloseAnswer FormCloseQuery(bool fromSelf);
    TComposeClosingValues FormClose();
    void ClearAll();
    // Open and Save As of a chosen file.
    bool OpenFile(const QString& fileName);
    bool SaveAsFile(const QString& fileName);

    // "Insert Quoted" switched.
    void SetInsertQuoted(bool on) { FSettings.InsertQuoted = on; }

    IBodyEditor& Body() const { return FBody; }
    const TComposeSettings& Settings() const { return FSettings; }

private:
    friend class TComposeBuilder;
    TCloseAnswer ProgramCloseQuery();
    bool CommonStart(bool spellCheck);
    bool AttachEntriesTo(TmsMessage& message);
    QStringList FileEntryPaths() const;
    // Kept file name -> the name it came with, for the file entries named apart.
    QHash<QString, QString> FileEntryNames() const;
    QStringList QueueAttachmentPaths();
    void StartJob(bool post);
    void JobFinished(TOutgoingThread* thread, bool done, bool stored);
    void EndSendSession();
    void MarkStoredForm(TmsMessage& message);
    void ClearInlineFiles();
    void LoadTemplateImages(const TtwTemplate& templ);
    void AddOpenedPictures(const QString& fileName);
    QStringList ResolvedEntries(const QString& text);
    // The message variables read: a copy of source, else the composer's own
    // fields; "X-Account" the composer's account (or the default one).
    void MakeVariableMessage(TmsMessage& variables, const TmsMessage* source);

    IBodyEditor& FBody;
    IComposeHost& FHost;
    TComposeServices& FServices;
    TComposeSettings FSettings;
    std::vector<std::unique_ptr<TOutgoingThread>> FJobs;
    int FRunningJobs = 0;
    int FLastSplitSize = -1;
    bool FSentStored = true;
    bool FDialled = false;
    QStringList FTempFiles; // made by this composer, deleted with it
};
