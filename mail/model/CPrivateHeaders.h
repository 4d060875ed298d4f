// Names of the header fields in which a stored message carries its local state,
// and the other private or shared fields the store reads. One place, so the
// writers, readers and the outgoing cleaner agree on the spelling.
#pragma once

namespace PrivateHeaders {

inline constexpr char kTavoStatus[] = "X-Tavo-Status";
inline constexpr char kStatus[] = "Status";
inline constexpr char kTavoUID[] = "X-Tavo-UID";
inline constexpr char kTavoAnnotation[] = "X-Tavo-Annotation";
inline constexpr char kMark[] = "X-Mark";
inline constexpr char kAccount[] = "X-Account";
inline constexpr char kPriority[] = "X-Priority";
inline constexpr char kDeliveryDate[] = "Delivery-Date";
inline constexpr char kTavoAttachment[] = "X-Tavo-Attachment";
// "kept name/name it came with" for a stored file kept under another name.
inline constexpr char kTavoAttachmentName[] = "X-Tavo-Attachment-Name";
inline constexpr char kTavoEncryptAuto[] = "X-Tavo-Encrypt-Auto";
inline constexpr char kEncryptedBy[] = "X-Encrypted-By";
inline constexpr char kTavoDecodeError[] = "X-Tavo-Decode-Error";
inline constexpr char kTavoServerUID[] = "X-Tavo-ServerUID";
inline constexpr char kTavoServerSize[] = "X-Tavo-ServerSize";
inline constexpr char kTavoServerStatus[] = "X-Tavo-ServerStatus";
inline constexpr char kTavoScore[] = "X-Tavo-Score";
inline constexpr char kTavoScored[] = "X-Tavo-Scored";
inline constexpr char kTavoScoreDetail[] = "X-Tavo-Score-Detail";
inline constexpr char kTavoScoreExceeds[] = "X-Tavo-Score-Exceeds";
inline constexpr char kTavoPgpEncrypt[] = "X-Tavo-PGP-Encrypt";
inline constexpr char kTavoPgpClearSign[] = "X-Tavo-PGP-ClearSign";
inline constexpr char kTavoPgpKey[] = "X-Tavo-PGP-Key";
inline constexpr char kTavoDownloadBusy[] = "X-Tavo-Download-Busy";
inline constexpr char kTavoDownloaded[] = "X-Tavo-Downloaded";
inline constexpr char kTavoDisplayCss[] = "X-Tavo-Display-CSS";
inline constexpr char kTavoDisplayControlStrip[] = "X-Tavo-Display-ControlStrip";
inline constexpr char kTavoImportFrom[] = "X-Tavo-Import-From";
inline constexpr char kFound[] = "X-Found";
inline constexpr char kRealTo[] = "X-Real-To";

// The fields removed before a message leaves the system.
inline constexpr const char* kStrippedOnSend[] = {
    kTavoStatus, kStatus, kTavoUID, kTavoAnnotation, kAccount, kTavoScored, kTavoScoreDetail,
    kTavoPgpEncrypt, kTavoPgpClearSign, kTavoPgpKey,
};

} // namespace PrivateHeaders
