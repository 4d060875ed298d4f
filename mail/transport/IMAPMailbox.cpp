/*
 * Keeps the server's mailboxes as a tree in which each node owns its children, sorted without
 * regard to case. FindOrCreatePath splits a listed path at the delimiter and adds the levels that
 * do not exist yet; FullName joins them again. FindPath goes the other way, from a path to a node,
 * and searches differently at the root than below it, because first-level mailboxes may each have
 * their own delimiter.
 */
#include "IMAPMailbox.h"
#include "IMAPMailboxName.h"

#include <algorithm>

namespace {

int CompareNoCase(const QByteArray& a, const QByteArray& b)
{
    return qstricmp(a.constData(), b.constData());
}

} // namespace

TIMAPMailbox::TIMAPMailbox(TIMAPMailbox* parent, const QByteArray& name, char delimiter)
    : Delimiter(delimiter), FParent(parent), FLevel(parent ? parent->FLevel + 1 : 0)
{
    SetName(name);
}

TIMAPMailbox::~TIMAPMailbox() = default;

void TIMAPMailbox::SetName(const QByteArray& name)
{
    FName = name;
    FDisplayName = DecodeMailboxName(name);
}

QByteArray TIMAPMailbox::FullName() const
{
    // The root has no name to contribute, so recursion stops at its direct children.
    if (!FParent || !FParent->FParent)
        return FName;
    QByteArray head = FParent->FullName();
    // A path that began with the delimiter has the delimiter alone as its first level.
    if (FParent->Delimiter && head != QByteArray(1, FParent->Delimiter))
        head.append(FParent->Delimiter);
    return head + FName;
}

TIMAPMailbox* TIMAPMailbox::FindOrAddChild(const QByteArray& name, char delimiter)
{
    // The position found serves both the duplicate check and the insertion, which keeps the list
    // sorted. Nodes are held by pointer, so a returned mailbox stays valid when later siblings
    // shift the list.
    auto at = std::lower_bound(FChildren.begin(), FChildren.end(), name,
                               [](const auto& child, const QByteArray& n) { return CompareNoCase(child->FName, n) < 0; });
    if (at != FChildren.end() && CompareNoCase((*at)->FName, name) == 0) {
        // Listed again, maybe under another delimiter: one node, the newest delimiter.
        if (delimiter)
            (*at)->Delimiter = delimiter;
        return at->get();
    }
    return FChildren.insert(at, std::make_unique<TIMAPMailbox>(this, name, delimiter))->get();
}

TIMAPMailbox* TIMAPMailbox::FindOrCreatePath(const QByteArray& path, char delimiter)
{
    if (path.isEmpty())
        return nullptr;
    // With no delimiter there is no hierarchy, and the whole path becomes one child.
    if (!delimiter)
        return FindOrAddChild(path, 0);
    QByteArray head;
    QByteArray rest;
    // A leading delimiter becomes a level of its own: "/home/a" gives "/", then "home", then "a".
    if (path.at(0) == delimiter) {
        head = QByteArray(1, delimiter);
        rest = path.mid(1);
    } else {
        int cut = path.indexOf(delimiter);
        if (cut < 0)
            return FindOrAddChild(path, delimiter);
        head = path.left(cut);
        rest = path.mid(cut + 1);
    }
    TIMAPMailbox* node = FindOrAddChild(head, delimiter);
    TIMAPMailbox* below = node->FindOrCreatePath(rest, delimiter);
    // A path ending in the delimiter leaves an empty rest, for which the recursion returns null;
    // "INBOX/" therefore yields the INBOX node.
    return below ? below : node;
}

TIMAPMailbox* TIMAPMailbox::FindPath(const QByteArray& path) const
{
    if (path.isEmpty() || FChildren.empty())
        return nullptr;
    // The whole path is tried as a single name first, which also finds names that were stored
    // uncut.
    for (const auto& child : FChildren)
        if (CompareNoCase(child->FName, path) == 0)
            return child.get();
    if (FParent) {
        // Below the root, this node's own delimiter separates its children's names from what
        // follows.
        int cut = Delimiter ? path.indexOf(Delimiter) : -1;
        if (cut < 0)
            return nullptr;
        QByteArray head = path.left(cut);
        QByteArray rest = path.mid(cut + 1);
        for (const auto& child : FChildren)
            if (CompareNoCase(child->FName, head) == 0)
                return rest.isEmpty() ? child.get() : child->FindPath(rest);
        return nullptr;
    }
    // At the root: a binary search for where the path would sort, then the
    // children from there on that could be a prefix of it. Earlier children
    // are not tried.
    int lo = 0;
    int hi = ChildCount() - 1;
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        if (CompareNoCase(path, FChildren[size_t(mid)]->FName) < 0)
            hi = mid;
        else
            lo = mid;
    }
    int at = lo < hi ? lo : hi;
    if (at > 0 && FChildren[size_t(at)]->FName > path)
        --at;
    for (int i = at; i < ChildCount(); ++i)
        if (TIMAPMailbox* found = TryPrefixAt(i, path))
            return found;
    return nullptr;
}

TIMAPMailbox* TIMAPMailbox::TryPrefixAt(int index, const QByteArray& path) const
{
    const TIMAPMailbox& child = *FChildren[size_t(index)];
    if (!(child.FName < path) || !child.Delimiter)
        return nullptr;
    // The delimiter is part of the comparison, so "Work" does not match "Workshop/a".
    QByteArray prefix = child.FName + child.Delimiter;
    if (!path.startsWith(prefix))
        return nullptr;
    QByteArray rest = path.mid(prefix.size());
    return rest.isEmpty() ? const_cast<TIMAPMailbox*>(&child) : child.FindPath(rest);
}
