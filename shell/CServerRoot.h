// The server root of an account: the mailbox under "Accounts" that its mail
// check records what it leaves on the server in and that its online folder
// builds the server tree on. One routine makes it, so both share one root
// and one ".dat".
#pragma once
#include "mail/model/CAccounts.h"

class IMailStore;
class TtwMailbox;

// The store type of an account's server mailboxes: the account type plus one.
int ServerStoreType(TAccountProtocol protocol);
// The folder-tree group of an account's root: 24 online accounts, 23
// newsgroups, 26 feeds.
int ServerGroupType(TAccountProtocol protocol);

// The last child of "Accounts" bound to the account, else the one named after
// it (its files kept from earlier runs), else a new one; bound to the account
// and its server (never its password) and a member of its group. None before
// the system tree is built.
TtwMailbox* BindServerRoot(IMailStore& store, TtwAccount& account);
// The same root bound but not yet a member of its group: whoever fills its
// sub-folders first joins it afterwards, so the folder tree, which adds a
// member's rows when it joins, shows them.
TtwMailbox* PrepareServerRoot(IMailStore& store, TtwAccount& account);
void JoinServerGroup(IMailStore& store, TtwMailbox& root);
