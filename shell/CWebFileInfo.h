// The update check: reads the product data from the META lines of a web page
// and tells the user when a newer version exists. It never downloads or runs
// anything; a newer version's page is opened in the browser when the user
// agrees.
#pragma once
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <functional>



enum class TWfiDateFormat { wfidNone, wfidDFSDate };
enum class TWfiVersionFormat { wfivSimpleString, wfivBuildNumber };
enum TWfiOption : int {
    wfioAlwaysOverwrite = 1,
    wfioDisplayUI = 2,
    wfioDisplayReadMe = 4,
    wfioRunUpdate = 8,
    wfioExitDuringUpdate = 16,
};

// The tag names looked for in the page's META lines.
struct TWfiTags {
    QString AuthorTag, AuthorEMailTag, DateTag, DownloadTag, ProductNameTag, ReadMeTag, ReadMeExtTag, RedirectTag,
        RunParamsTag, VersionTag, OpenUrlTag;
};

// The values a page carries, by tag.
struct TWfiPage {
    QString ProductAuthor, ProductAuthorEMail, ProductDateStr, DownloadURL, ProductName, ProductReadMe,
        ProductReadMeExt, Redirect, RunParams, ProductVersion, OpenURL;
};

// A tag line holds "META HTTP-EQUIV" (any case); the name starts 17 characters
// after it and the value 9 after the first upper-case "CONTENT=", each ending
// at the next double quote. A line without that "CONTENT=" carries nothing.
TWfiPage ParseUpdatePage(const QStringList& lines, const TWfiTags& tags);

// "Dec 11, 2006" as a TDateTime; 0 when the text is not such a date.
double ParseProductDate(const QString& text);

// Whether product is newer than current. The build-number form compares the
// dot-separated numbers of current only, so current 2.8 against 2.8.1 is not.
bool IsNewerVersion(const QString& product, const QString& current, TWfiVersionFormat format);

class TWebFileInfo {
public:
    TWebFileInfo();
    ~TWebFileInfo();

    QString CurrentVersion;
    TWfiDateFormat DateFormat = TWfiDateFormat::wfidDFSDate;
    TWfiTags InfoTags;
    int Options = wfioDisplayUI | wfioDisplayReadMe | wfioRunUpdate | wfioExitDuringUpdate;
    QString ProxyHost;
    int ProxyPort = 80;
    TWfiVersionFormat VersionFormat = TWfiVersionFormat::wfivBuildNumber;
    // Suppresses the "no update" message of an automatic check.
    bool SilentCheck = false;

    // The wait window while a page is fetched; the read-me window.
    std::function<void(const QString& text)> OnWaitBegin;
    std::function<void()> OnWaitEnd;
    std::function<void(const QStringList& lines)> OnShowReadMe;
    // Opens an address in the browser; the desktop's opener when unset.
    std::function<void(const QString& address)> OnOpenAddress;

    bool Active() const { return IsActive; }
    // Setting false forgets the product data; setting true does nothing.
    void SetActive(bool active);
    QString HomeURL() const { return Home; }
    // Only "https://" addresses are taken; taking one forgets the product data.
    void SetHomeURL(const QString& address);
    QString LastError() const { return Error; }

    QString DownloadURL() const { return Page.DownloadURL; }
    QString ProductAuthor() const { return Page.ProductAuthor; }
    QString ProductAuthorEMail() const { return Page.ProductAuthorEMail; }
    QString ProductDateStr() const { return Page.ProductDateStr; }
    double ProductDate() const { return Date; }
    QString ProductName() const { return Page.ProductName; }
    QString ProductReadMe() const { return Page.ProductReadMe; }
    QString ProductReadMeExt() const { return Page.ProductReadMeExt; }
    QString ProductVersion() const { return Page.ProductVersion; }
    QString RunParams() const { return Page.RunParams; }
    // The page's "open" address (srl_openurl), for the controller.
    QString OpenURL() const { return Page.OpenURL; }

    // Trusted in addition to the system store (the tests' own authority).
    void AddCaCertificates(const QList<QSslCertificate>& certificates);

    // Fetches and parses the page; true when the product data are held.
    bool Retrieve();
    bool IsNewVersionAvailable() const;
    // The whole interactive check; true when the user chose to open the page.
    bool CheckForUpdate();
    // Offers the read-me (asking first when ask is set) and shows it.
    bool ShowReadMe(bool ask);
    // An http or https address, in the browser.
    void OpenAddress(const QString& address);

private:
    struct TFetch {
        bool Ok = false;
        int Status = 0;
        QByteArray Body;
        QString Error;
    };
    TFetch Fetch(const QString& address, const QString& waitText);
    bool RetrieveFrom(const QString& address, int redirectsLeft);
    QString AvailableText() const;

    QString Home;
    QString Error;
    TWfiPage Page;
    double Date = 0;
    bool IsActive = false;
    QList<QSslCertificate> ExtraCertificates;
};
