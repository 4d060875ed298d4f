/*
 * Paints and measures item rows whose captions may carry HTML. Both paint and sizeHint pass the
 * caption through RowHtml into a temporary text document with the same font and margin, so the
 * measured height matches what is drawn. The style still draws the rest of the row.
 */
#include "shell/forms/FHtmlRows.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>

QString THtmlRowDelegate::RowHtml(const QString& caption)
{
    // Plain text is escaped, so a caption such as "a < b" shows its signs instead of being parsed
    // as a tag.
    if (!caption.startsWith(QLatin1String("<html>"), Qt::CaseInsensitive))
        return caption.toHtmlEscaped();
    QString html = caption.mid(6);
    // Colour names of the old palette ("clNavy") as the rich-text engine knows them.
    static const QRegularExpression named(QStringLiteral("color=\"cl([A-Za-z]+)\""));
    // Drops the "cl" prefix: color="clNavy" becomes color="Navy".
    html.replace(named, QStringLiteral("color=\"\\1\""));
    return html;
}

namespace {

void Prepare(QTextDocument& doc, const QStyleOptionViewItem& option, const QString& caption)
{
    doc.setDefaultFont(option.font);
    doc.setDocumentMargin(1);
    doc.setHtml(THtmlRowDelegate::RowHtml(caption));
}

} // namespace

void THtmlRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString caption = opt.text;
    // With the text emptied, the style draws only background, selection and icon; otherwise the
    // raw tags would appear under the document.
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    QTextDocument doc;
    Prepare(doc, opt, caption);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    painter->save();
    // Centres the document vertically: 14 high in a row of 20 starts 3 down. A taller one starts
    // at the top, as the offset is never negative.
    painter->translate(textRect.left(), textRect.top() + std::max(0, (textRect.height() - int(doc.size().height())) / 2));
    painter->setClipRect(QRect(0, 0, textRect.width(), textRect.height()));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = opt.palette;
    context.palette.setColor(QPalette::Text, opt.state & QStyle::State_Selected
                                                 ? opt.palette.color(QPalette::HighlightedText)
                                                 : opt.palette.color(QPalette::Text));
    doc.documentLayout()->draw(painter, context);
    painter->restore();
}

QSize THtmlRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QTextDocument doc;
    Prepare(doc, opt, opt.text);
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    // The base hint is the lower limit. An ideal width of 100 with a 16-wide icon asks for 100 +
    // 16 + 8 = 124.
    return QSize(std::max(base.width(), int(doc.idealWidth()) + opt.decorationSize.width() + 8),
                 std::max(base.height(), int(doc.size().height())));
}
