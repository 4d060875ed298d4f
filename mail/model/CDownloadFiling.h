// A message fetched from a server for no mailbox of its own (the server
// folder keeps only its header) is filed by the store into the user's tree
// that IMailTreeHost names, under the account its "X-Account" header names
// among the store's accounts, else the default account.
#pragma once

class TIndexItem;
class TmsMessage;

// The entry made; none when there is no tree or nothing took it.
TIndexItem* FileDownloadedMessage(TmsMessage& message);
