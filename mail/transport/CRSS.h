// An RSS feed document: its channels with their items, and one item turned
// into a mail message for the feed account's check.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;
class TmsMessage;

struct TRSSImage {
    QString Title;
    QString Url;
    QString Link;
    QString Width;
    QString Height;
    QString Description;
};

struct TRSSItem {
    QString Title;
    QString Link;
    QString PubDate;
    QString Date;   // "date"
    QString DcDate; // "dc:date", ISO 8601
    QString Guid;
    // "creator", else "dc:creator", else "author".
    QString Creator;
    QString Comments;
    QString Description;
};

using TRSSItems = QList<TRSSItem>;

struct TRSSChannel {
    QString Title;
    QString Link;
    QString Description;
    QString Language;
    TRSSImage Image;
    TRSSItems Items;
};

class TRSS {
public:
    // Keeps the stream's whole content (from position 0) as the raw copy and
    // reads the channels; a document that is not well-formed RSS raises EmsError.
    void LoadFromStream(QIODevice& stream);

    QString Version() const { return FVersion; }
    int ChannelCount() const { return int(FChannels.size()); }
    const TRSSChannel& Channel(int index) const { return FChannels.at(index); }
    const QByteArray& Raw() const { return FRaw; }

    // Fills message from item n (1-based) of the first channel; false when
    // there is no such item or anything fails.
    bool ItemToMessage(int n, TmsMessage& message) const;

private:
    QByteArray FRaw;
    QString FVersion;
    QList<TRSSChannel> FChannels;
};
