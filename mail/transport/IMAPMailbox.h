// One server mailbox of the IMAP model, in a tree under a nameless root.
#pragma once
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class TIMAPMailbox {
public:
    explicit TIMAPMailbox(TIMAPMailbox* parent = nullptr, const QByteArray& name = {}, char delimiter = 0);
    ~TIMAPMailbox();
    TIMAPMailbox(const TIMAPMailbox&) = delete;
    TIMAPMailbox& operator=(const TIMAPMailbox&) = delete;

    TIMAPMailbox* Parent() const { return FParent; }
    int Level() const { return FLevel; }
    // This level's name as the server spells it (modified UTF-7), and decoded.
    const QByteArray& Name() const { return FName; }
    const QString& DisplayName() const { return FDisplayName; }
    void SetName(const QByteArray& name);
    // The server's name of the whole path, joined by each level's delimiter.
    QByteArray FullName() const;

    int ChildCount() const { return int(FChildren.size()); }
    TIMAPMailbox* Child(int index) const { return FChildren[size_t(index)].get(); }

    TIMAPMailbox* FindOrAddChild(const QByteArray& name, char delimiter);
    TIMAPMailbox* FindOrCreatePath(const QByteArray& path, char delimiter);
    TIMAPMailbox* FindPath(const QByteArray& path) const;

    // Flag texts: every flag framed by byte 1.
    QByteArray PermanentFlags;
    QByteArray Flags;
    QByteArray Attributes;
    quint32 Unseen = 0;
    quint32 UIDValidity = 0;
    quint32 Messages = 0;
    quint32 UIDNext = 0;
    quint32 Recent = 0;
    bool Selectable = true;
    bool Subscribed = false;
    char Delimiter = 0;

private:
    TIMAPMailbox* TryPrefixAt(int index, const QByteArray& path) const;

    TIMAPMailbox* FParent;
    int FLevel;
    QByteArray FName;
    QString FDisplayName;
    // Sorted by name without regard to case, each name once.
    std::vector<std::unique_ptr<TIMAPMailbox>> FChildren;
};
