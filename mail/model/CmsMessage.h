// One mail or news message in memory: parsed header fields, the raw header
// lines, the body lines and the attachment parts, with the MIME type of the
// whole computed from its parts and the charset state parser and composer share.
#pragma once
#include "mail/model/CmsAddress.h"
#include "mail/model/CmsAttachments.h"
#include "mail/model/CmsLibraryErrors.h"
#include "mail/model/CmsHeaders.h"

#include <QByteArrayList>
#include <QString>
#include <QStringList>

class QIODevice;

enum TmsMsgEncoding { meMIME, meUU };
enum TmsCharSet { csUSASCII, csISO8859, csISO2022jp };
enum TmsPriority { ptLow, ptNormal, ptHigh };

// A message that cannot be sent or posted; Id is the text's resource number.
class EMessageError : public EmsLibraryError {
public:
    EMessageError(int id, const QString& text) : EmsLibraryError(text), Id(id) {}
    int Id;
};

class TmsCustomMessage {
public:
    TmsCustomMessage();
    virtual ~TmsCustomMessage();
    TmsCustomMessage(const TmsCustomMessage&) = delete;
    TmsCustomMessage& operator=(const TmsCustomMessage&) = delete;

    TmsAttList& Attachments() { return FAttachments; }
    const TmsAttList& Attachments() const { return FAttachments; }
    // Copies of the items; the stored type becomes multipart/mixed or text/plain.
    void SetAttachments(const TmsAttList& items);

    // The MIME type of the whole message, computed from the parts and stored.
    QString ContentType();
    void SetContentType(const QString& type) { FContentType = type; }

    const QString& RealCharSet() const { return FRealCharSet; }
    // Also sets the code-page fields; "UTF-8" sets Utf8 for good.
    void SetRealCharSet(const QString& name);

    QString Version() const { return QStringLiteral("2.02"); }
    void SetVersion(const QString&) {}

    // Quoted-printable for text bodies: never for UTF-8.
    bool GetDoQP() const { return !Utf8 && DoQP; }
    QString GetBodyContentType();
    void SetBodyContentType(const QString& type) { BodyContentType = type; }

    void Assign(const TmsCustomMessage& source) { CopyFrom(source, false); }
    // As Assign, but every text, line and part copied gets its own data, so
    // that it shares none with source: for a copy handed to another thread
    // while the giver's copy goes on its own way.
    void AssignOwn(const TmsCustomMessage& source) { CopyFrom(source, true); }
    // Raises EMessageError when the message cannot be sent or posted.
    virtual void CheckValid() const;
    // Composes the message into stream from position 0.
    virtual void SaveToStream(QIODevice& stream) = 0;
    // Parses the stream into this message without clearing it first.
    virtual void LoadFromStream(QIODevice& stream) = 0;
    virtual void Clear();
    // Fills the parsed fields from raw header lines, then keeps them as Headers.
    void ParseHeaders(const QByteArrayList& lines) { ParseHeaders(lines, TmsHeaderIndex(lines)); }
    // The same through an index of those lines that the caller made already.
    virtual void ParseHeaders(const QByteArrayList& lines, const TmsHeaderIndex& headers) = 0;

    // File errors raise EInOutError.
    void SaveToFile(const QString& fileName);
    void LoadFromFile(const QString& fileName);
    // synced false: the caller syncs the folder's file system once for a run of them.
    void SaveAttachment(int index, const QString& folder, bool synced = true);

    TmsMsgEncoding Encoding = meMIME;
    TmsMailAddress Sender;
    QString Subject;
    TmsCharSet CharSet = csISO8859;
    TmsHeaders Headers;
    QByteArrayList Body;
    bool DoQP = true; // as stored; read through GetDoQP

    QString BodyContentType = QStringLiteral("text/plain"); // empty: same as ContentType
    QStringList TempFiles; // deleted with the message
    bool QPHeaders = false;
    bool Utf8 = false;
    qint16 WinCharset = 0;
    quint16 CodePage = 0;
    // The code page its texts are shown and quoted in (-1: UTF-8): JIS bodies
    // are kept in Shift_JIS, so they read through that, not through JIS.
    int DisplayCodePage() const;
    int Tag = 0;

protected:
    // The one list of the fields a copy takes; own as in AssignOwn.
    virtual void CopyFrom(const TmsCustomMessage& source, bool own);
    // The parsed fields common to mail and news.
    void ParseCommonHeaders(const TmsHeaderIndex& headers);

private:
    void DeleteTempFiles();

    TmsAttList FAttachments;
    QString FContentType = QStringLiteral("text/plain");
    QString FRealCharSet;
};

class TmsMessage : public TmsCustomMessage {
public:
    TmsMessage();

    void CheckValid() const override;
    void SaveToStream(QIODevice& stream) override;
    void LoadFromStream(QIODevice& stream) override;
    void Clear() override;
    using TmsCustomMessage::ParseHeaders;
    void ParseHeaders(const QByteArrayList& lines, const TmsHeaderIndex& headers) override;

    bool IsUtf8() const { return WinCharset == -1; }

    TmsAddressList Recipients;
    TmsAddressList CC;
    TmsAddressList BCC;
    bool ReturnReceipt = false;
    TmsPriority Priority = ptNormal;

protected:
    void CopyFrom(const TmsCustomMessage& source, bool own) override;
};

class TmsArticle : public TmsCustomMessage {
public:
    void CheckValid() const override;
    void SaveToStream(QIODevice& stream) override;
    void LoadFromStream(QIODevice& stream) override;
    void Clear() override;
    using TmsCustomMessage::ParseHeaders;
    void ParseHeaders(const QByteArrayList& lines, const TmsHeaderIndex& headers) override;

    QString NewsGroups;
    QString MessageId;
    QString NewsPath;

protected:
    void CopyFrom(const TmsCustomMessage& source, bool own) override;
};

// Composes only the header block of a mail message (what the index reads).
void EncodeMessageHeaders(TmsMessage& message, QIODevice& stream);
