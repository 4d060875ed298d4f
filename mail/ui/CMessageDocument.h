// The HTML document of one shown message: the header block (style, full and
// short header tables, control strip), the attachment list, the body with
// its links and quote colours, and the attachments shown inline. Built on the
// display thread from copies: everything it reads outside the message is in
// TDocumentInput, taken on the main thread.
#pragma once
#include "foundation/CHtmlBody.h"
#include "foundation/FtwColors.h"
#include "mail/ui/CPimPages.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TmsMessage;
class TVariableSnapshot;

// One attachment of the shown message, in attachment order.
struct TDocumentAttachment {
    // The stored or saved file; for a part held inside the message the name it shows.
    QString Path;
    // A part inside the message: its index in the message's parts, else -1.
    int Part = -1;
    // The name shown when not the file's: a stored file's name it came with.
    QString Name;
};

// The settings, skin and window state the document reads.
struct TDocumentSettings {
    int HeaderMode = 1; // 0 none, 1 short, 2 full
    bool Divider = false;
    bool SubjectRow = true;
    bool DateRow = true;
    QStringList UserColumns;
    QString AddressSeparator = QStringLiteral("<br>");
    bool ShowInLine = true;
    bool ListOnTop = true;
    bool AttachmentsPane = true;
    bool ColourQuoted = true;
    TQuoteColors QuoteColours = DefaultQuoteColors(0);
    QString QuotePrefix = QStringLiteral(">");
    QString MessageFont = QStringLiteral("Tahoma");
    int MessageFontSize = 10;
    int FontSizeBias = 2;
    TColor MessageBack = 0xFFFFFF;
    QString SkinStyleSheet; // the text of the skin's "default.css"
    QString ControlStrip;   // the skin's control strip, its command links already tokened
    QString DataFolder;
    QString AttachFolder;
    QString ProgramCharSet = QStringLiteral("iso-8859-1");
};

struct TDocumentInput {
    TDocumentSettings Settings;
    QList<TDocumentAttachment> Attachments;
    QStringList ContentIds; // "id=path"
    int PartToShow = 0;
    QStringList HighlightTerms;
    bool RawView = false;
    bool HeaderBlock = true;
    bool Monospace = false;
    bool Sanitize = false;
    bool StripHtml = false;
    // The sender and recipients as address HTML (with the address-book links), X-Bcc included.
    QString FromHtml;
    QStringList ToHtml, CcHtml, BccHtml;
    // The message's server flags, for a partly downloaded message.
    int ServerFlags = 0;
    // The message's account and its own address (for invitations).
    QString Account;
    QString AccountAddress;
    // The strip file the message names (X-Tavo-Display-ControlStrip), its links tokened.
    QStringList MessageControlStrip;
    // The message variables' sources for control strips.
    std::shared_ptr<const TVariableSnapshot> Variables;
    // The width of a picture file in pixels, 0 when it cannot be read.
    std::function<int(const QString& path)> PictureWidth;
    int ViewerWidth = 0;
    // The window's invitation list already holds this many: the first form of this document gets this number.
    int InvitationBase = 0;
    // A record a search found (the shown item's kind above 0) is shown as its own page.
    int ItemKind = 0;
    TPimPageItem PimItem;
    TPimPageSettings PimSettings;
};

// What rendering tells its thread.
struct TDocumentControl {
    std::function<bool()> Canceled;
    std::function<void(int percent)> Progress;
};

// What the document decided besides its lines.
struct TDocumentResult {
    QStringList Lines;
    QString FontName;
    int FontSize = 0;
    bool Monospace = false;
    bool SentOrQueued = false;
    bool Queued = false;
    // The lines' comma texts of the invitations in this document, in order.
    QStringList Invitations;
    // The content-id map the document was built with ("id=path").
    QStringList ContentIds;
    // Where the message's own content begins in Lines (-1: the page has no
    // lines of the program's above it), and the head of the frame document
    // it is shown in, so that its markup and style cannot reach the program's
    // lines; the page's own head, without the message's style or colours,
    // stands for Lines up to FrameHeadEnd.
    int FrameStart = -1;
    int FrameHeadEnd = 0;
    QStringList FrameHead;
    QStringList FrameOuterHead;
    // The key of this page's "remotepicture:" addresses.
    QString PictureKey;
};

// The page to show: the lines before FrameStart, then the message's own
// content as a document of its own in a frame of that page; remote pictures
// routed under pictureKey in both.
QString FramedDocument(const TDocumentResult& result, const QString& pictureKey);

class TMessageDocument {
public:
    TMessageDocument(const TDocumentInput& input, TmsMessage& message, const TDocumentControl& control);
    ~TMessageDocument();

    // TDisplayThread.RenderMessage.
    TDocumentResult RenderMessage();

    // The parts of the document, public for their tests.
    void BuildMessageDocument();
    void RenderInlinePart(int index);

private:
    struct TState;
    std::unique_ptr<TState> d;
};

// The lines of the strip file the message names, when that file lies inside
// the data folder; its command links get this run's token.
QStringList MessageControlStrip(const TmsMessage& message, const QString& dataFolder);
// The built-in style block; bodyStyle, when not empty, replaces the body margins.
QStringList DocumentStyleBlock(const TDocumentSettings& settings, const QString& bodyStyle);
// The light border colour of a background: each hexadecimal digit moved by the fixed table.
QString LightBorderColour(TColor background);
// One command cell of the default control strip, its link tokened.
QString ControlStripCell(const QString& command, const QString& image, const QString& tip, const QString& label);
