/*
 * Holds small stateless rules for spin edits, link texts and glyph captions, each working from its
 * arguments alone.
 */
#include "calendar/views/CvdControlRules.h"

#include <QRegularExpression>

int SpinClampValue(int v, int min, int max)
{
    // Equal limits must be caught before std::clamp, which would force v to that one value.
    if (min == max)
        return v;
    return std::clamp(v, min, max);
}

int SpinReadValue(const QString& text, int min)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : min;
}

bool SpinIsValidChar(QChar c, bool editorEnabled, QChar decimalSeparator)
{
    if (!editorEnabled && (c == u'\b' || c.isPrint()))
        return false;
    if (c == u'\r' || c == u'\n')
        return false;
    return c == u'+' || c == u'-' || c.isDigit() || c == decimalSeparator || (c.unicode() < 32);
}

bool IsLinkText(const QString& text)
{
    return text.contains(QLatin1String("www."), Qt::CaseInsensitive);
}

std::optional<QString> LinkAddress(const QString& text)
{
    const QString t = text.trimmed();
    if (!IsLinkText(t) || t.startsWith(u'/') || t.startsWith(u'~') || t.startsWith(u'.') || t.startsWith(u'\\'))
        return std::nullopt;
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d)"));
    const QRegularExpressionMatch m = scheme.match(t);
    if (!m.hasMatch())
        return QStringLiteral("http://") + t;
    const QString name = m.captured(1).toLower();
    if (name == u"http" || name == u"https")
        return t;
    return std::nullopt;
}

QString GlyphPaddedCaption(const QString& caption, int glyphWidth, const std::function<int(const QString&)>& width)
{
    const QString trimmed = caption.trimmed();
    if (trimmed.isEmpty())
        return caption;
    // A caption of 4 characters and 28 pixels averages 7, so a 16 pixel glyph gets 16 / 7 = 2
    // blanks. The floor of 1 prevents a division by zero.
    const int average = std::max(1, width(trimmed) / int(trimmed.size()));
    return QString(glyphWidth / average, u' ') + trimmed;
}
