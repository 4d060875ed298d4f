// The small pictures of appointment boxes, drawn by our own code at 16x16:
// "VDREADONLY", "VDKEY", "VDALARM", "VDRECURREVENT", "VDRECURREVENTEXCEPT",
// "VDNOTES" and "VDSHARE", and the event types' "VDAPPT", "VDPHONE" and
// "VDTODO". An unknown name gives an empty picture.
#pragma once
#include <QPixmap>
#include <QString>
#include <QVariant>

class TvdCustomEvent;

QPixmap EventIcon(const QString& name);
// A picture the model holds opaquely: a pixmap as it is, a resource name drawn.
QPixmap EventPicture(const QVariant& picture);
// The item's own icon: by IconIndex from its grid's image list, else its IconImage.
QPixmap ItemIcon(const TvdCustomEvent& item);
