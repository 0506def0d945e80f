/*
 * Builds an ordered list of column/value pairs that the bridge turns into INSERT and UPDATE
 * statements. Each adding method returns the list, so calls chain. columns and boundValues give
 * the two halves in the same order, and render gives a readable text form.
 */
#include "svbridge/svlist.h"

namespace zy::svnet {

SvList &SvList::text(const QString &column, const QString &value, int width)
{
    // An empty text is a text, never NULL.
    QString v = width < 0 ? value : value.left(width);
    if (v.isNull())
        v = QStringLiteral("");
    m_items.append({column, v});
    return *this;
}

SvList &SvList::yesNo(const QString &column, bool value)
{
    m_items.append({column, value});
    return *this;
}

SvList &SvList::number(const QString &column, qint64 value)
{
    m_items.append({column, value});
    return *this;
}

SvList &SvList::null(const QString &column)
{
    // A null entry is stored as a QVariant holding nullptr, which isNull reports as null.
    m_items.append({column, QVariant::fromValue(nullptr)});
    return *this;
}

SvList &SvList::value(const QString &column, const QVariant &value)
{
    // Invalid and null values both become a null entry.
    if (!value.isValid() || value.isNull())
        return null(column);
    m_items.append({column, value});
    return *this;
}

QStringList SvList::columns() const
{
    QStringList out;
    for (const Item &i : m_items)
        out << i.column;
    return out;
}

QVariantList SvList::boundValues() const
{
    QVariantList out;
    for (const Item &i : m_items) {
        // A null entry is bound as a null QString variant, and a bool as 1 or 0.
        if (i.value.isNull())
            out << QVariant(QMetaType(QMetaType::QString));
        else if (i.value.metaType().id() == QMetaType::Bool)
            out << (i.value.toBool() ? 1 : 0);
        else
            out << i.value;
    }
    return out;
}

QString SvList::render() const
{
    QStringList parts;
    for (const Item &i : m_items) {
        QString v;
        if (i.value.isNull())
            v = QStringLiteral("NULL");
        else if (i.value.metaType().id() == QMetaType::Bool)
            v = i.value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (i.value.metaType().id() == QMetaType::QString)
            v = QLatin1Char('\'') + i.value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        else
            v = i.value.toString();
        parts << i.column + QLatin1Char('=') + v;
    }
    // Pairs are joined by commas. For example, text("A","x").yesNo("B",true) renders as
    // A='x',B=True.
    return parts.join(QLatin1Char(','));
}

} // namespace zy::svnet
