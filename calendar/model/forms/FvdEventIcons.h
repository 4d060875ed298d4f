// The small pictures of appointment boxes, drawn by our own code at 16x16:
// "VDREADONLY", "VDKEY", "VDALARM", "VDRECURREVENT", "VDRECURREVENTEXCEPT",
// "VDNOTES" and "VDSHARE". An unknown name gives an empty picture.
#pragma once
#include <QPixmap>
#include <QString>

QPixmap EventIcon(const QString& name);
