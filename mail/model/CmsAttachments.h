// The non-body parts of a message: one attachment and the list of them.
#pragma once
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

// Transfer encodings of a part when composing.
enum TmsAttEncoding : quint8 {
    aeSevenBit = 0,
    aeBase64 = 1,
    aeQuotedPrintable = 2,
    aeEightBit = 3,
};

// "7bit", "Base64", "Quoted-Printable", "8bit": the Content-Transfer-Encoding text.
QString AttEncodingName(int encoding);
// The encoding of such a text in any case ("7 bit" of older messages too); -1 when unknown.
int AttEncodingFromName(const QString& name);

class TmsAttItem {
public:
    QByteArray Data;     // the decoded content
    QString FileName;    // may hold a path when added from a file
    QString ContentType; // without parameters
    quint8 Encoding = aeSevenBit;
    QString ContentID;   // of an embedded part, without angle brackets
    // Further Content-Type parameters as read ("charset=koi8-r; format=flowed"),
    // written back after the type; the name is always written from FileName.
    QString ContentParams;

    // Sets the name, the type by its extension (a message/rfc822 part keeps its
    // type) and the encoding by the type.
    void SetFileName(const QString& name);
    // own: the copy shares no data with source (see TmsCustomMessage::AssignOwn).
    void Assign(const TmsAttItem& source, bool own = false);
};

// Owns its items in the order added.
class TmsAttList {
public:
    TmsAttList() = default;
    TmsAttList(const TmsAttList& other) { Assign(other); }
    TmsAttList& operator=(const TmsAttList& other);

    int Count() const { return static_cast<int>(FItems.size()); }
    // Null at or beyond Count; a negative index raises EListError.
    TmsAttItem* Items(int index) const;
    TmsAttItem* operator[](int index) const { return Items(index); }

    int Add(TmsAttItem* item);
    // Raises EInOutError when the file cannot be read.
    void AddFile(const QString& path);
    // The whole stream from its start; returns the index.
    int AddStream(QIODevice& stream, const QString& name);
    int IndexOf(const TmsAttItem* item) const;
    void Delete(int index);
    void Clear();
    void Assign(const TmsAttList& source, bool own = false);

private:
    std::vector<std::unique_ptr<TmsAttItem>> FItems;
};
