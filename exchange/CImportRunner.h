// The import engine behind the import dialog and the first-run wizard: other
// clients' stores, mailbox files and address files brought into the local
// store and the address books. No window: what the dialog shows (counter,
// mailbox label, percentage, status, questions, errors) goes through
// TImportCallbacks, and Cancel or "S&top Import" through the cancel token.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class TAddressBook;
class TAddressBookService;
class TAddressItem;
class TCancelToken;
class TImportFieldOrder;
class TImportWriter;
class TMailboxAppender;
class TtwMailbox;
class TtwMailboxes;

struct TImportCallbacks {
    // The counter label of the visible page.
    std::function<void(int count)> ShowCounter;
    // The mailbox label of "All Messages".
    std::function<void(const QString& mailbox)> ShowMailbox;
    // "Percent done:" and the progress display; -1 switches it off.
    std::function<void(int percent)> ShowPercent;
    // The status-bar text; empty clears it.
    std::function<void(const QString& text)> ShowStatus;
    // An error with Yes and No; true for Yes.
    std::function<bool(const QString& question)> AskContinue;
    // An error with OK.
    std::function<void(const QString& text)> ShowError;
    // Lets the windows handle pending input (Cancel, "S&top Import").
    std::function<void()> ProcessEvents;
};

class TImportRunner {
public:
    // tree: the user's local mailbox tree; mailFolder: its folder, native,
    // with a trailing "/". The token ends a run between items.
    TImportRunner(TtwMailboxes& tree, const QString& mailFolder, TCancelToken& cancel);
    ~TImportRunner();
    TImportRunner(const TImportRunner&) = delete;
    TImportRunner& operator=(const TImportRunner&) = delete;

    TImportCallbacks Callbacks;
    // The program's books, for the address-book importers.
    TAddressBookService* AddressBooks = nullptr;
    // "Ignore first line" of the CSV page.
    bool IgnoreFirstLine = false;
    // The CSV field-order header; none: the captions' own order.
    const TImportFieldOrder* FieldOrder = nullptr;

    // --- Other clients' folders (CImportLocators.cpp) ---
    static QString GetOERoot();
    static QString GetNetscapeRoot();
    static QString GetThunderbirdRoot();
    static QString GetEudoraRoot();
    static QString GetPegasusRoot();

    // --- Outlook Express (CImportOE.cpp) ---
    bool ImportOEMailbox(const QString& fileName, const QString& folderName, const QString& target);
    bool ScanOE(const QString& storeFolder, const QString& targetFolder);

    // --- Mailbox files (CImportMailbox.cpp, CImportScanners.cpp) ---
    bool ScanNetscape(const QString& folder, const QString& targetFolder, bool thunderbird, bool topLevel);
    bool ScanEudora(const QString& folder, const QString& targetFolder, bool topLevel);
    bool ScanPegasus(const QString& folder, const QString& target, bool topLevel);
    bool ScanEML(const QString& folder, const QString& target, bool topLevel);
    // Mode 2: message by message through the repair step; any other: whole file.
    bool ImportRFCMailbox(const QString& fileName, const QString& target, int mode);
    bool ImportSingleMessage(const QString& fileName, const QString& target);

    // --- Address books (CImportAddressBook.cpp) ---
    // format: 0 LDIF, 1 Eudora, 2 CSV.
    void ImportAddressBook(const QString& fileName, const QString& bookName, int format);
    // The status of the last address-book import that ran to its end.
    QString Ended;
    void ImportLDIF(const QString& fileName, TAddressBook* book);
    void ImportEudoraNN(const QString& fileName, TAddressBook* book);
    void ImportCSV(const QString& fileName, TAddressBook* book);

private:
    // A system mailbox's name for a foreign name at the top ("inbox" → "In").
    struct TNameMap {
        const char* Foreign;
        const char* Ours;
    };
    bool Canceled() const;
    void ProcessEvents();
    void ShowCounter(int count);
    void ShowMailbox(const QString& mailbox);
    bool AskContinue(const QString& what);
    void ShowError(const QString& text);
    // The mailbox of a relative path, made when missing; none for a path that
    // would leave the mail folder.
    TtwMailbox* TargetMailbox(const QString& target);
    // The mailbox lists what was written to its file: the index gets entries
    // for it, or, when it cannot, is rebuilt by compaction at its next load
    // (at once when it was loaded before the import).
    void RelistMailbox(TtwMailbox* mailbox, TImportWriter& writer);
    bool ImportMboxMessages(const QString& fileName, TtwMailbox* mailbox, bool repair);
    // Calls visit for each entry of folder by name until it answers false or
    // the run is cancelled; links to folders, and to files outside the
    // folder the walk started from, are passed over.
    bool ScanFolder(const QString& folder, const std::function<bool(const QString& name, bool isDir)>& visit);
    bool StartScan(QString& folder, bool topLevel);
    bool PrepareTargetFolder(QString& targetFolder);
    bool ScanMessageFiles(const QString& folder, const QString& target, bool topLevel, const char* extension);
    static QString MappedName(const QString& name, const TNameMap* map, int count);

    // Outlook Express (CImportOE.cpp).
    enum class TOEImportResult { Done, Stopped, AccessError };
    TOEImportResult ImportOEFile(const QString& fileName, const QString& folderName, const QString& target,
                                 QString* error);

    // Address books (CImportAddressBook.cpp): the common frame.
    bool ReadAddressFile(const QString& fileName, QString& text);
    void BeginAddressImport();
    void ShowLineProgress(int lineNumber, int lineCount);
    // Adds the contact unless one of its addresses is already a first, second
    // or third address of a top-level contact of the book; false when dropped.
    bool FinishContact(TAddressBook* book, TAddressItem* item);
    void EndAddressImport(TAddressBook* book);
    int AddedContacts = 0;

    TtwMailboxes& Tree;
    QString MailFolder;
    TCancelToken& Cancel;
    QString ScanRoot;
};

// A name from another client's store as one path component of ours: "\"
// (our level separator) becomes "_", then it is cleaned as a file name.
QString ForeignNameComponent(const QString& name);
