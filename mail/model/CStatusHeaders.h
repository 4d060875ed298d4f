// Single letters of a parsed message's "Status" field: D delete from the server,
// G download, L leave on the server, U unread, R read. Each does nothing
// without a message; a rewritten field goes to the end of the header list.
#pragma once

class TmsMessage;

bool HasDeleteFlag(const TmsMessage* msg);
bool HasDownloadFlag(const TmsMessage* msg);
bool HasLeaveFlag(const TmsMessage* msg);
bool HasUnreadFlag(const TmsMessage* msg);

void SetDeleteFlag(TmsMessage* msg);
void SetDownloadFlag(TmsMessage* msg);
void SetLeaveFlag(TmsMessage* msg);

void MarkStatusUnread(TmsMessage* msg);
void MarkStatusRead(TmsMessage* msg);

void ClearDeleteFlag(TmsMessage* msg);
void ClearServerFlags(TmsMessage* msg);
void RemoveJunkScoreHeader(TmsMessage* msg);
