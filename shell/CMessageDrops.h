// What happens to messages dropped on a folder: on a folder tab or on a
// shortcut row. The program's own drags carry these formats.
#pragma once

class TtwMailbox;

// A folder dragged from the folder tree: its relative path, UTF-8.
inline constexpr char kFolderDragFormat[] = "application/x-sorla-folder";
// Messages dragged from the message list; the list keeps the selection.
inline constexpr char kMessagesDragFormat[] = "application/x-sorla-messages";
// A contact dragged from the address list: the folder name it gives and its
// e-mail address, a line each, UTF-8.
inline constexpr char kContactDragFormat[] = "application/x-sorla-contact";

enum class TMessageDrop {
    Ignore,
    Refuse, // a balloon tells why
    Move,
    Copy,
    Delete, // dropped on Trash
};

// On a folder tab: a server-backed folder refuses, a virtual one ignores.
TMessageDrop TabMessageDrop(const TtwMailbox* folder, bool ctrl);
// On a shortcut row: a virtual folder or an IMAP one refuses; only local
// folders take messages.
TMessageDrop ShortcutMessageDrop(const TtwMailbox* folder, bool ctrl);
