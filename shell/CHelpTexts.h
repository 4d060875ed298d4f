// Texts of the floating help and the help pop-ups: which tip a control gets,
// how a "Title|text" tip becomes a pop-up page or the floating window's
// lines, and the query of the product's web page.
#pragma once
#include <QString>
#include <QStringList>

namespace HelpTexts {

// The tip for the control under the mouse. names holds the names of that
// control and of its parents, the control first (object and class names);
// empty when no tip fits.
QString GetHelpFlyTextFor(const QStringList& names);
// The floating window's text when no control has one.
QString DefaultHelpFlyText(const QString& productName);
// The quick tip of that name ("focus"); empty for others.
QString QuickTipText(const QString& name);

// A "Title|line 1\nline 2" tip as the lines of a pop-up page; a text without
// "|" comes back as it is.
QStringList HelpPopupLines(const QString& text);

// The floating window's title and wrapped lines.
struct THelpFlyText {
    QString Title;
    QStringList Lines;
    bool TitleBold = false;
    bool ShowCheckBox = false;
};
// general: the default text (wrapped at 38, indented, with the check box);
// else a control's tip (wrapped at 46, bold title).
THelpFlyText LayOutHelpFly(const QString& text, bool general);
// Word wrap at width characters; a longer word stands on a line of its own.
QStringList WrapWords(const QString& text, int width);

// "?version=…&b=…&prod=13&proc=…" for the product's web page.
QString GetURLParameters(const QString& version, const QString& name, const QString& value);
// The product's web page, without a query.
QString ProductPageAddress();
// The product's web page with the query above.
QString GetURL(const QString& version, const QString& name, const QString& value);

} // namespace HelpTexts
